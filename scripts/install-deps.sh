#!/usr/bin/env bash
# Installs the Debian packages the suite needs to build, test and run, or,
# given package names, just those (the peers that scripts compare with).
# Does nothing when every package is already there.
# Usage: scripts/install-deps.sh [PACKAGE...]
set -euo pipefail

suite_packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-qpa-plugins qt6-translations-l10n
  libqcustomplot-dev libqcustomplot2.1-qt6
  libzip-dev zlib1g-dev libisal-dev libfast-float-dev libexpat1-dev libminizip-dev libxlsxwriter-dev libicu-dev libfmt-dev libssl-dev
  libcli11-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev libpoppler-cpp-dev poppler-utils
  clang-14 libfuzzer-14-dev libclang-rt-14-dev clang-format
  fonts-dejavu-core fonts-liberation fonts-noto-color-emoji xvfb xauth imagemagick openbox xdotool
  dpkg-dev desktop-file-utils time
)
if [ $# -gt 0 ]; then packages=("$@"); else packages=("${suite_packages[@]}"); fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"

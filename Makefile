# One-command set-up: every target installs what is missing, configures, builds, then acts.
BUILD      := build
BUILD_ASAN := build-asan
BUILD_PKG  := build-release
CMAKE_ARGS ?=

.PHONY: all deps build run test bench test-asan package guide format clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD)

run: build
	./$(BUILD)/src/suite/rwd-suite

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j2

bench: build
	bash bench/run.sh $(BUILD)

test-asan: deps
	cmake -S . -B $(BUILD_ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRWD_SANITIZE=ON -DRWD_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(BUILD_ASAN)
	ctest --test-dir $(BUILD_ASAN) --output-on-failure -j2

# The guide's screenshots, taken of the real windows under Xvfb (docs/guide/img/).
guide: build
	bash scripts/make-guide-shots.sh $(BUILD)

# The Debian package, from a Release build of the programs alone; the .deb lands here.
package: deps
	cmake -S . -B $(BUILD_PKG) -G Ninja -DCMAKE_BUILD_TYPE=Release -DRWD_TESTS=OFF -DRWD_BENCH=OFF $(CMAKE_ARGS)
	rm -f $(BUILD_PKG)/rwd-suite_*.deb
	cmake --build $(BUILD_PKG) --target package
	cp $(BUILD_PKG)/rwd-suite_*.deb .

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_PKG) build-nogui build-fuzz

#include "common/ui/last_folders.h"

#include <QDir>
#include <QSettings>
#include <QString>

namespace rwd {
namespace {

QString key_of(const std::string& kind) {
    return QStringLiteral("dialogs/last_folder/") + QString::fromStdString(kind);
}

// Named here rather than through the application's names, so that the place holds
// whichever program or test asks.
QSettings settings() {
    return QSettings(QStringLiteral("rwd-suite"), QStringLiteral("rwd-suite"));
}

}  // namespace

std::string last_folder(const std::string& kind) {
    const QString folder = settings().value(key_of(kind)).toString();
    if (folder.isEmpty() || !QDir(folder).exists())
        return {};
    return folder.toStdString();
}

void store_last_folder(const std::string& kind, const std::string& folder) {
    settings().setValue(key_of(kind), QString::fromStdString(folder));
}

}  // namespace rwd

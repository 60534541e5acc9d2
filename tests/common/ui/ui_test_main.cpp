#include <gtest/gtest.h>

#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

// Widgets need a QApplication; with no display the offscreen platform serves, also when
// CTest runs the binary to list its tests. Its screen is the commonest laptop screen and
// its windows have a frame, as under a window manager, rather than its default 800 × 600
// without one.
int main(int argc, char** argv) {
    const QString screen_file =
        QDir::temp().filePath(QStringLiteral("rwd_test_screen_%1.json").arg(::getpid()));
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        QFile file(screen_file);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(R"({"windowFrameMargins": true, "screens": [{"name": "laptop",
                "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96}]})");
            file.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screen_file.toLocal8Bit());
        } else {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    // Settings the windows keep (the last folders of the file dialogs) go to a folder of
    // this run, never to the user's own.
    const QString settings_folder =
        QDir::temp().filePath(QStringLiteral("rwd_test_settings_%1").arg(::getpid()));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_folder);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QFile::remove(screen_file);
    const int failed = RUN_ALL_TESTS();
    QDir(settings_folder).removeRecursively();
    return failed;
}

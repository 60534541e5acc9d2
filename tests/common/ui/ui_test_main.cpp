#include <gtest/gtest.h>

#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QFile>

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
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QFile::remove(screen_file);
    return RUN_ALL_TESTS();
}

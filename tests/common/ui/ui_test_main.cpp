#include <gtest/gtest.h>

#include <QApplication>

// Widgets need a QApplication; with no display the offscreen platform serves, also when
// CTest runs the binary to list its tests.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

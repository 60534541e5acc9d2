// The RWD Suite: the main window with its sidebar launcher and dashboard.

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "common/ui/theme.h"
#include "suite/launcher.h"
#include "suite/main_window.h"
#include "suite/suite_state.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Lets the desktop match the window with its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("rwd-suite"));
    // Qt's own dialog buttons and file dialogs speak Italian like the rest of the suite.
    QTranslator qt_italian;
    if (qt_italian.load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qt_italian);
    }
    rwd::apply_theme(app);
    // The state shared by the dashboard and the tools lives as long as the program.
    rwd::SuiteState state;
    rwd::MainWindow window(state, rwd::launcher_entries());
    window.show();
    return QApplication::exec();
}

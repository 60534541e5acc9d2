// The RWD Suite: the main window with its sidebar launcher and dashboard.

#include <QApplication>

#include "common/ui/theme.h"
#include "suite/launcher.h"
#include "suite/main_window.h"
#include "suite/suite_state.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    rwd::apply_theme(app);
    rwd::MainWindow window(rwd::suite_state(), rwd::launcher_entries());
    window.show();
    return QApplication::exec();
}

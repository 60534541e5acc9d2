#include <QGuiApplication>

#include <cstdlib>
#include <memory>

#include "cli/report_pdf.h"
#include "report/report_pdf_writer.h"

namespace rwd {
namespace {

// `rwd` speaks on its error stream only as "Title: text"; Qt's notes about the session it
// runs in (no runtime folder, no screen) are not the user's concern.
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

bool report_pdf_available() {
    return true;
}

void write_report_pdf_file(const ReportDocument& document, const std::string& path) {
    const QtMessageHandler previous = qInstallMessageHandler(quiet);
    // Painting text needs an application; `rwd` shows nothing, so it asks for no screen.
    std::unique_ptr<QGuiApplication> application;
    if (!QGuiApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "rwd";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QGuiApplication>(argc, argv);
    }
    try {
        write_report_pdf(document, path);
    } catch (...) {
        qInstallMessageHandler(previous);
        throw;
    }
    qInstallMessageHandler(previous);
}

}  // namespace rwd

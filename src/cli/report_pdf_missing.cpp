/*
 * Serves builds without windows: reports are unavailable, and writing one throws Error.
 */
#include "cli/report_pdf.h"

#include "common/data/error.h"

namespace rwd {

bool report_pdf_available() {
    return false;
}

void write_report_pdf_file(const ReportDocument&, const std::string&) {
    throw Error(kReportNeedsWindowsText);
}

}  // namespace rwd

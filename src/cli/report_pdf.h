#pragma once

#include <string>

#include "report/report_document.h"

namespace rwd {

// Whether this build of `rwd` writes PDF reports: only the build with windows paints them.
bool report_pdf_available();

// Why a build without windows cannot write a report.
inline constexpr const char* kReportNeedsWindowsText =
    "il comando report scrive il PDF con le librerie grafiche della suite: serve la versione "
    "di rwd compilata con le finestre (RWD_GUI=ON)";

// Paints the report to a PDF at `path` through a temporary file renamed over it only when
// complete. Throws Error with the reason.
void write_report_pdf_file(const ReportDocument& document, const std::string& path);

}  // namespace rwd

#pragma once

#include <string>

#include "report/report_document.h"

namespace rwd {

// Paints a report on A4 pages as a PDF with its fonts embedded and its charts as vectors,
// through a temporary file renamed over `path` only when complete. Needs a QGuiApplication.
// Throws Error with the reason.
void write_report_pdf(const ReportDocument& document, const std::string& path);

// The same pages into a PDF held in memory, for previews and tests.
std::string report_pdf_bytes(const ReportDocument& document);

}  // namespace rwd

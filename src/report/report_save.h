#pragma once

#include <functional>
#include <optional>
#include <string>

#include "report/window_reports.h"

class QPushButton;
class QWidget;

namespace rwd {

inline constexpr const char* kReportButtonText = "📄 Report PDF";

// Asks for the small-cell threshold ("Soglia celle piccole", 5 unless changed) and a PDF file
// through dialogs(), then writes the report under a busy cursor; a refusal or failure shows
// `error_title`'s box, a saved report an information box.
void save_window_report(QWidget* parent, const WindowReport& report,
                        const std::string& error_title);

// The window's "📄 Report PDF" button: on a click, `report` is asked for what to save (nothing
// while the window has no analysis to report).
QPushButton* report_button(QWidget* parent, std::function<std::optional<WindowReport>()> report,
                           const std::string& error_title);

}  // namespace rwd

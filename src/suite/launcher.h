#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/ui/tool_contract.h"
#include "suite/stats_direct.h"

class QWidget;

namespace rwd {

struct SuiteState;

// One tool button of the sidebar.
struct LauncherEntry {
    std::string section;
    std::string button_text;
    std::string window_title;
    bool use_universal_file;
    ToolFactory factory;
    // The guide's section on the tool, which its window's "?" opens.
    std::string guide_anchor;
};

// The five tools in sidebar order.
std::vector<LauncherEntry> launcher_entries();

// Opens one tool in a new tool window owned by `main_window`, handing it the
// working file when `use_universal_file` is set and a way to read the cycle length
// of `state`, which must outlive the tool window. A failure shows the
// "Errore Apertura" box and leaves the window open as far as it was built.
// Returns the tool window (null when it could not be created).
QWidget* open_app(QWidget* main_window, const SuiteState& state, const ToolFactory& app_class,
                  const std::string& title, bool use_universal_file = false);

// Starts StatsDirect from the first of `paths` that exists, or tells the user
// why it could not.
void launch_stats_direct(QWidget* parent, const std::vector<std::string>& paths);

}  // namespace rwd

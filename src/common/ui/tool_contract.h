#pragma once

#include <functional>
#include <optional>
#include <string>

class QObject;
class QWidget;

namespace rwd {

// A tool that can show its result for a workbook chosen elsewhere (the working file).
class FileLoadingTool {
  public:
    virtual ~FileLoadingTool() = default;
    // Reads the workbook at `path` as if the user had chosen it in the tool;
    // reports its own failures.
    virtual void load_file_from_path(const std::string& path) = 0;
};

// The cohort tool: it begins its analysis as soon as it is opened, on the
// given workbook or, without one, on a workbook it asks the user for.
class StartingTool {
  public:
    virtual ~StartingTool() = default;
    virtual void start(const std::optional<std::string>& file_path) = 0;
};

// Builds a tool on its tool window; the window owns the returned object.
using ToolFactory = std::function<QObject*(QWidget* tool_window)>;

template <typename App>
ToolFactory tool_factory() {
    return [](QWidget* tool_window) -> QObject* { return new App(tool_window); };
}

}  // namespace rwd

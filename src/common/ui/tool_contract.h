#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QObject;
class QWidget;

namespace rwd {

// What a tool may read of the suite's shared state, handed to it when it opens, so
// that no tool reaches into the suite. The working file comes through the operations
// below; the cycle length can change while a tool is open, so a tool reads it when
// it needs it.
struct ToolContext {
    // The suite's cycle length (days) at the moment of the call.
    std::function<std::int64_t()> cycle_length;
};

// A tool that can show its result for a working file chosen elsewhere.
class FileLoadingTool {
  public:
    virtual ~FileLoadingTool() = default;
    // Reads the working file at `paths` (one file, or several read as one) as if the user
    // had chosen them in the tool; reports its own failures.
    virtual void load_file_from_path(const std::vector<std::string>& paths) = 0;
};

// The cohort tool: it begins its analysis as soon as it is opened, on the
// given working file (one file or several) or, without one, on files it asks the user for.
class StartingTool {
  public:
    virtual ~StartingTool() = default;
    virtual void start(const std::vector<std::string>& file_paths) = 0;
};

// Builds a tool on its tool window; the window owns the returned object.
using ToolFactory = std::function<QObject*(QWidget* tool_window, const ToolContext& context)>;

// Tools that read nothing of the suite are built on their window alone.
template <typename App>
ToolFactory tool_factory() {
    return [](QWidget* tool_window, [[maybe_unused]] const ToolContext& context) -> QObject* {
        if constexpr (std::constructible_from<App, QWidget*, const ToolContext&>)
            return new App(tool_window, context);
        else
            return new App(tool_window);
    };
}

}  // namespace rwd

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rwd {

// True when both paths reach one existing file: the same device and inode, so
// "./x.xlsx", another spelling, a symbolic link and a hard link all count.
// A path that does not exist (yet) is no other file.
bool is_same_file(const std::string& a, const std::string& b);

// The first of `sources` (empty ones skipped) that writing `output` would
// replace, as the caller named it; nothing when the output replaces none.
std::optional<std::string> overwritten_source(const std::string& output,
                                              const std::vector<std::string>& sources);

// Why a save over a tool's source file is refused, naming the source.
std::string output_is_source_text(std::string_view source);

}  // namespace rwd

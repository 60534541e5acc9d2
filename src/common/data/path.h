#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rwd {

// The text after the last "/" of a path (all of it when there is none; empty
// when the path ends in "/"). A backslash is an ordinary character, as in Linux
// file names.
std::string base_name(std::string_view path);

// Why the folder a path names a file in cannot hold it: "la cartella \"out\"
// non esiste" or "\"out\" non è una cartella"; nothing when the folder is there.
std::optional<std::string> folder_problem(const std::string& path);

// "file non trovato: PATH" with the path as given, followed by the folder's
// problem in brackets when that is why.
std::string not_found_text(const std::string& path);

}  // namespace rwd

#pragma once

#include <string>

namespace rwd {

// The folder where a kind of file (file_kind) was last chosen, kept in the user's
// settings across sessions; empty when none is kept or the folder is gone.
std::string last_folder(const std::string& kind);
void store_last_folder(const std::string& kind, const std::string& folder);

}  // namespace rwd

#pragma once

#include <string>
#include <string_view>

#include "common/data/xlsx/regular_file.h"

namespace rwd {

// Opens an input file, refusing folders, pipes and devices before anything
// could block. A failure is a WorkbookError saying why in the user's words;
// `kind` names what was expected (".xlsx", ".csv").
xlsx::RegularFile open_input_file(const std::string& path, std::string_view kind);

}  // namespace rwd

#pragma once

#include <optional>
#include <string>

#include "common/data/cell.h"

namespace rwd {

// The form a code cell takes before it is keyed, so that the cells a person
// would call one code agree whoever saved the file:
// - a text loses its Unicode blanks (White_Space) at both ends and has ASCII
//   a-z upper-cased, nothing more; a text of blanks alone is no code;
// - an integer, or a real with a whole value within 64 bits, is its decimal
//   digits (7, 7.0 and " 7 " agree; the text "007" stays "007");
// - another real is its shortest round-trip text (7.5, 1e-05, 1e+20);
// - a date-time, rounded to the second (half up), is YYYY-MM-DD at midnight,
//   else YYYY-MM-DDTHH:MM:SS;
// - a boolean is TRUE or FALSE; a missing cell is no code.
std::optional<std::string> canonical_form(const CellView& cell);

}  // namespace rwd

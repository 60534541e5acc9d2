#pragma once

#include <map>
#include <string>
#include <string_view>

#include "common/data/error.h"

namespace rwd {

// Prescribed daily dose per drug, under the normalised key text.
using PddMapping = std::map<std::string, double>;

// A PDD text that cannot be read; what() is the message shown to the user.
class PddFormatError : public Error {
  public:
    using Error::Error;
};

// A key as typed, made comparable: lower-cased, every character that is not a
// letter, number or "_" turned into "_", "_" trimmed at both ends; unlike column
// names, inner runs of "_" stay ("A  B" → "a__b").
std::string normalize_pdd_key(std::string_view key_text);

// One "KEY: VALUE" per line, blank lines skipped, the value a decimal number with
// a point; a later key with the same normalised text wins. A line without ":" or
// with a value that is not a finite decimal number throws PddFormatError.
PddMapping _parse_pdd_mapping(std::string_view text);

}  // namespace rwd

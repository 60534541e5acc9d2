#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/data/csv/csv_dialect.h"

namespace rwd::csv {

// A field written as a number: an optional minus sign, decimal digits and
// optionally the dialect's decimal separator and more digits; no blanks, no
// thousands marks, no exponent. Digits alone are an integer when they fit in
// 64 bits (else the field is no number: a long code must not lose digits),
// any other number a real. `leading_zero` marks an integer part of more than
// one digit that starts with 0, as codes such as 007 are written.
struct CsvNumber {
    bool integer = true;
    std::int64_t integer_value = 0;
    double real_value = 0.0;
    bool leading_zero = false;
};
std::optional<CsvNumber> parse_csv_number(std::string_view field, char decimal);

// A field written as a date in `format`, with an optional time, as
// microseconds since 1970-01-01; day and month take one or two digits, the
// year four. No value for anything else, an impossible date among them.
std::optional<std::int64_t> parse_csv_date(std::string_view field, CsvDateFormat format);

}  // namespace rwd::csv

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "common/data/table.h"
#include "prep/aggregation_checks.h"

namespace rwd {

// The column that holds the patient codes, matched with exact letter case.
inline constexpr std::string_view kCodeColumn = "code";
inline constexpr std::string_view kOriginalCodeColumn = "code_originale";
inline constexpr std::string_view kNewCodeColumn = "code_trasformato";
inline constexpr std::string_view kDataSheet = "Dati";
inline constexpr std::string_view kDictionarySheet = "Dizionario_code";

// The progressive code of the i-th distinct code: "X{start + i}Y", exact for
// every start a 64-bit number can hold.
std::string progressive_code(std::int64_t start, std::size_t i);

// Whether the table has a column named exactly `code`.
bool has_code_column(const Table& table);

// The first check of either mode: a table with a `code` column is loaded.
std::optional<Refusal> check_code_column(const Table* table);

// The checks before a transform, in order: a table with a `code` column is
// loaded; the start number is a whole number (no lower bound).
std::variant<std::int64_t, Refusal> check_transform(const Table* table,
                                                    std::string_view start_text);

// Replaces every code by its progressive code, counting from `start` over the
// distinct non-missing codes in order of first appearance (numbers compare by
// value, texts exactly; a number and a text are two codes). Missing cells stay
// missing. A table with several columns named `code` has all of them replaced
// through one map, column after column, so no original code is left behind.
// Returns the dictionary: `code_originale` (the code as first met, its kind
// kept) and `code_trasformato`, one row per distinct code.
Table pseudonymise(Table& table, std::int64_t start);

// The exported workbook: the sheet "Dati" with the table, and "Dizionario_code"
// with the dictionary when there is one.
void write_pseudonymised(const std::string& path, const Table& table,
                         const std::optional<Table>& dictionary);

}  // namespace rwd

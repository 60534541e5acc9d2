/*
 * Reads the working files into one table and lower-cases its text headings before handing it over,
 * so callers can look columns up by lower-case names.
 */
#include "cohort/cohort_workbook.h"

#include "common/data/unicode_case.h"
#include "common/data/working_files.h"

namespace rwd {

void lower_case_names(Table& table) {
    for (std::size_t c = 0; c < table.column_count(); ++c) {
        if (table.name(c).kind() == Kind::Text)
            table.rename_column(c, Cell(lower_case(table.name(c).text())));
    }
}

Table read_cohort_workbook(const std::vector<std::string>& paths, const CsvChoices& choices) {
    Table table = read_working_files(paths, choices).table;
    lower_case_names(table);
    return table;
}

}  // namespace rwd

#include "cohort/cohort_workbook.h"

#include "common/data/unicode_case.h"
#include "common/data/workbook_reader.h"

namespace rwd {

void lower_case_names(Table& table) {
    for (std::size_t c = 0; c < table.column_count(); ++c) {
        if (table.name(c).kind() == Kind::Text)
            table.rename_column(c, Cell(lower_case(table.name(c).text())));
    }
}

Table read_cohort_workbook(const std::string& path) {
    Table table = read_workbook(path);
    lower_case_names(table);
    return table;
}

}  // namespace rwd

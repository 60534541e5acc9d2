#include "prep/date_like_columns.h"

#include "common/data/date_coercion.h"
#include "common/data/unicode_case.h"

namespace rwd {

bool is_date_like(std::string_view column_name) {
    const std::string lower = lower_case(column_name);
    for (const std::string_view part : {"date", "data", "ddn"}) {
        if (lower.find(part) != std::string::npos)
            return true;
    }
    return false;
}

Table _convert_date_like_columns(Table table) {
    for (std::size_t c = 0; c < table.column_count(); ++c) {
        if (is_date_like(table.name_text(c)))
            table.column(c) = coerce_dates(table.column(c));
    }
    return table;
}

}  // namespace rwd

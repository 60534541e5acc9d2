#include "cohort/patients_by_sex.h"

#include "common/data/aggregate.h"
#include "common/data/group_by.h"

namespace rwd {

std::int64_t count_codes(const Column& code) {
    return aggregate_column(code, Aggregate::DistinctCount).integer();
}

Table sesso_minimo(const Table& table, std::size_t code, std::size_t sex) {
    Table out = group_by(table, {code}, {{sex, Aggregate::Min, Cell("sex")}});
    out.rename_column(0, Cell("code"));
    return out;
}

std::int64_t count_sex(const Table& df_sesso_minimo, std::string_view sex) {
    const Column& column = df_sesso_minimo.column("sex");
    std::int64_t count = 0;
    for (std::size_t r = 0; r < column.size(); ++r) {
        if (column.kind(r) == Kind::Text && column.text(r) == sex)
            ++count;
    }
    return count;
}

}  // namespace rwd

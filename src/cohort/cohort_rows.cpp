/*
 * Groups the rows by code on a second thread while this one reads `dos` as dates; the result
 * refers to `table`, which must outlive it.
 */
#include "cohort/cohort_rows.h"

#include <future>

#include "common/data/date_coercion.h"
#include "common/data/group_by.h"

namespace rwd {

CohortRows cohort_rows(const Table& table, std::size_t code, std::optional<std::size_t> dos) {
    auto by_code = std::async(std::launch::async, [&] { return group_rows(table, {code}); });
    std::optional<Column> dos_dates;
    if (dos)
        dos_dates = coerce_dates(table.column(*dos));
    return {table, code, by_code.get(), std::move(dos_dates)};
}

}  // namespace rwd

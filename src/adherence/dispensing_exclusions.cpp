#include "adherence/dispensing_exclusions.h"

namespace rwd {
namespace {

std::optional<Exclusion> exclusion_of(std::size_t r, const Column& code, const Column* drug_id,
                                      const DispensingCells& cells,
                                      std::optional<std::int64_t> close_day) {
    if (code.is_missing(r))
        return Exclusion::CodeMissing;
    if (drug_id && drug_id->is_missing(r))
        return Exclusion::DrugIdMissing;
    const std::optional<std::int64_t> day = cells.day(r);
    if (!day)
        return Exclusion::DosMissing;
    if (close_day && *day > *close_day)
        return Exclusion::AfterClose;
    const std::optional<double> mg = cells.mg(r);
    if (!mg)
        return Exclusion::MgMissing;
    if (*mg == 0.0)
        return Exclusion::MgZero;
    const std::optional<double> pdd = cells.pdd(r);
    if (!pdd)
        return Exclusion::PddMissing;
    if (*pdd == 0.0)
        return Exclusion::PddZero;
    return std::nullopt;
}

}  // namespace

RowSelection select_dispensings(const Table& df, const DispensingCells& cells,
                                std::optional<std::int64_t> close_day, bool by_drug) {
    const Column& code = df.column("code");
    const Column* drug_id = by_drug ? &df.column("drug_id") : nullptr;
    RowSelection selection;
    selection.valid.assign(df.row_count(), false);
    for (std::size_t r = 0; r < df.row_count(); ++r) {
        if (const auto reason = exclusion_of(r, code, drug_id, cells, close_day))
            ++selection.excluded[static_cast<std::size_t>(*reason)];
        else
            selection.valid[r] = true;
    }
    return selection;
}

}  // namespace rwd

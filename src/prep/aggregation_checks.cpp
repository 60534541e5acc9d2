#include "prep/aggregation_checks.h"

#include "common/data/text_utils.h"
#include "prep/aggregator_texts.h"

namespace rwd {
namespace {

Refusal warning(std::string_view text) {
    return {false, std::string(kCheckTitle), std::string(text)};
}

}  // namespace

std::variant<AggregationParams, Refusal> check_run_choices(const RunChoices& choices) {
    if (!choices.table_loaded)
        return warning(kNoTableText);
    if (choices.group_cols.empty() || choices.max_cols.empty() || choices.sum_col.empty())
        return warning(kNoChoiceText);
    const std::optional<std::int64_t> start_id = parse_whole_number(choices.start_id_text);
    if (!start_id && whole_number_overflow(choices.start_id_text) > 0)
        return warning(kStartIdTooLargeText);
    if (!start_id || *start_id <= 0)
        return warning(kBadStartIdText);
    const std::string_view id_oper = trim_blanks(choices.id_oper_text);
    if (id_oper.empty())
        return warning(kEmptyIdOperText);

    AggregationParams params{choices.group_cols, choices.max_cols,     choices.sum_col,
                             *start_id,          std::string(id_oper), {}};
    try {
        params.pdd_mapping = _parse_pdd_mapping(trim_blanks(choices.pdd_text));
    } catch (const PddFormatError& e) {
        return Refusal{true, std::string(kPddFormatTitle), e.what()};
    }
    return params;
}

}  // namespace rwd

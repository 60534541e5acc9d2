#include "adherence/adherence_summary.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "common/data/aggregate.h"
#include "common/data/error.h"
#include "common/data/group_by.h"
#include "common/data/table_ops.h"

namespace rwd {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::array<std::string_view, 3> kRatios = {"MPR", "PDC", "PDCc"};

[[noreturn]] void refuse(const Column& values, std::string_view name, std::size_t r,
                         std::string_view what) {
    throw Error(fmt::format("La colonna '{}' contiene un valore {} alla riga {}: {}", name, what,
                            r + 2, cell_text(values.cell(r))));
}

// What another program's arithmetic may leave above a proportion of exactly 1.
constexpr double kProportionNoise = 1e-9;

// A number of the column that cannot be: days and ratios are never negative, and the
// proportions of days covered (PDC, PDCc) never exceed 1, while MPR may.
void check_range(double value, const Column& values, std::string_view name, std::size_t r) {
    if (!std::isfinite(value))
        refuse(values, name, r, "non numerico");
    if (value < 0.0)
        refuse(values, name, r, "negativo");
    if (value > 1.0 + kProportionNoise && (name == "PDC" || name == "PDCc"))
        refuse(values, name, r, "maggiore di 1");
}

// A factor of a row product: missing stays missing, a value that is no number or cannot be
// fails.
std::optional<double> factor(const Column& values, std::string_view name, std::size_t r) {
    double value = 0.0;
    switch (values.kind(r)) {
        case Kind::Missing:
            return std::nullopt;
        case Kind::Integer:
            value = static_cast<double>(values.integer(r));
            break;
        case Kind::Real:
            value = values.real(r);
            break;
        case Kind::Boolean:
            return values.boolean(r) ? 1.0 : 0.0;
        default:
            refuse(values, name, r, "non numerico");
    }
    check_range(value, values, name, r);
    return value;
}

// `ratio` × `pwp` for each row, missing when either is missing.
Column row_products(const Table& df, std::string_view ratio) {
    const Column& values = df.column(ratio);
    const Column& weights = df.column("pwp");
    Column products = df.new_column();
    products.reserve(df.row_count());
    for (std::size_t r = 0; r < df.row_count(); ++r) {
        const auto value = factor(values, ratio, r);
        const auto weight = factor(weights, "pwp", r);
        if (value && weight)
            products.push_real(*value * *weight);
        else
            products.push_missing();
    }
    return products;
}

// A mean of finite ratios is finite: one past the range of doubles has no value.
double mean_or_nan(double value) {
    return std::isfinite(value) ? value : kNaN;
}

// Σ ratio × pwp / Σ pwp. A weight sum of 0 gives no mean, and neither does a sum past the
// range of doubles (its quotient would be infinite or a wrong 0).
double weighted_mean(double products, double weights) {
    if (!std::isfinite(products) || !std::isfinite(weights) || weights == 0.0)
        return kNaN;
    return mean_or_nan(products / weights);
}

double number_or_nan(const Cell& cell) {
    return cell.is_missing() ? kNaN : mean_or_nan(cell.as_double());
}

double column_sum(const Table& table, std::string_view name) {
    return aggregate_column(table.column(name), Aggregate::Sum, name).as_double();
}

Column quotients(const Table& table, std::string_view numerator, std::string_view denominator) {
    Column out = table.new_column();
    for (std::size_t r = 0; r < table.row_count(); ++r) {
        const Cell top = table.cell(r, table.index_of(numerator));
        const Cell bottom = table.cell(r, table.index_of(denominator));
        // push_real turns NaN into missing.
        out.push_real(weighted_mean(top.as_double(), bottom.as_double()));
    }
    return out;
}

}  // namespace

void check_adherence_columns(const Table& df) {
    for (const char* name : {"code", "pwp", "MPR", "PDC", "PDCc"}) {
        if (!df.find(name))
            throw MissingColumnError(
                "Colonne mancanti. Servono: ['code', 'pwp', 'MPR', 'PDC', 'PDCc']");
    }
}

AdherenceSummary summarise_adherence(const Table& df) {
    check_adherence_columns(df);
    Table work = select_by_name(df, {"code", "pwp", "MPR", "PDC", "PDCc"});
    for (const std::string_view ratio : kRatios)
        work.add_column(Cell(fmt::format("prod_{}", ratio)), row_products(work, ratio));

    AdherenceSummary summary{};
    std::array<double, 3> global{};
    for (std::size_t i = 0; i < kRatios.size(); ++i)
        global[i] =
            number_or_nan(aggregate_column(work.column(kRatios[i]), Aggregate::Mean, kRatios[i]));
    summary.global_means = {global[0], global[1], global[2]};

    const auto col = [&](std::string_view name) { return work.index_of(name); };
    Table result = group_by(work, {col("code")},
                            {{col("MPR"), Aggregate::Mean, Cell("MPR")},
                             {col("PDC"), Aggregate::Mean, Cell("PDC")},
                             {col("PDCc"), Aggregate::Mean, Cell("PDCc")},
                             {col("pwp"), Aggregate::Sum, Cell("pers")},
                             {col("prod_MPR"), Aggregate::Sum, Cell("prod_MPR")},
                             {col("prod_PDC"), Aggregate::Sum, Cell("prod_PDC")},
                             {col("prod_PDCc"), Aggregate::Sum, Cell("prod_PDCc")}});
    for (const std::string_view ratio : kRatios)
        result.add_column(Cell(fmt::format("{}_pond", ratio)),
                          quotients(result, fmt::format("prod_{}", ratio), "pers"));
    Column months = result.new_column();
    for (std::size_t r = 0; r < result.row_count(); ++r)
        months.push_real(result.cell(r, result.index_of("pers")).as_double() /
                         kAdherenceDaysPerMonth);
    result.add_column(Cell("pers_mesi"), std::move(months));

    const double total_pers = column_sum(result, "pers");
    std::array<double, 3> weighted{};
    for (std::size_t i = 0; i < kRatios.size(); ++i)
        weighted[i] =
            weighted_mean(column_sum(result, fmt::format("prod_{}", kRatios[i])), total_pers);
    summary.weighted_means = {weighted[0], weighted[1], weighted[2]};
    summary.result_df = std::move(result);
    return summary;
}

std::string stats_text(const AdherenceSummary& summary) {
    const RatioMeans& g = summary.global_means;
    const RatioMeans& w = summary.weighted_means;
    return fmt::format(
        "Simple Avg:\n  MPR: {:.3f}\n  PDC: {:.3f}\n  PDCc:{:.3f}\n\n"
        "Weighted Avg:\n  MPR: {:.3f}\n  PDC: {:.3f}\n  PDCc:{:.3f}",
        g.MPR, g.PDC, g.PDCc, w.MPR, w.PDC, w.PDCc);
}

}  // namespace rwd

#include <fmt/format.h>

#include <cmath>

#include "report/report_sections.h"

namespace rwd {
namespace {

std::string ratio_text(double value, bool hidden) {
    if (hidden)
        return kHiddenFigure;
    return std::isnan(value) ? "nan" : fmt::format("{:.3f}", value);
}

}  // namespace

ReportSection adherence_section(const AdherenceSummary& summary, const AdherenceMeasures* measures,
                                const SmallCells& rule) {
    ReportSection section{"Aderenza", {}};
    if (measures) {
        section.blocks.push_back(ReportParagraph{
            fmt::format("Misure calcolate dalle dispensazioni per {}, episodi separati da più "
                        "di {} giorni senza copertura, chiusura {}.",
                        measures->by_drug ? "paziente e farmaco" : "paziente", measures->gap,
                        measures->close ? measures->close->format("%d/%m/%Y") : "N/D"),
            false, false});
    }
    const auto patients = static_cast<std::int64_t>(summary.result_df.row_count());
    const bool hidden = rule.is_small(patients);
    section.blocks.push_back(ReportParagraph{
        fmt::format("Pazienti con misure: {}", rule.count_text(patients)), hidden, false});
    ReportTable means{
        "Medie di aderenza", {"Misura", "Media semplice", "Media pesata (pwp)"}, {}, hidden};
    const auto add = [&](const char* name, double simple, double weighted) {
        means.rows.push_back({name, ratio_text(simple, hidden), ratio_text(weighted, hidden)});
    };
    add("MPR", summary.global_means.MPR, summary.weighted_means.MPR);
    add("PDC", summary.global_means.PDC, summary.weighted_means.PDC);
    add("PDCc", summary.global_means.PDCc, summary.weighted_means.PDCc);
    section.blocks.push_back(std::move(means));

    ReportFigure figure{{}, hidden};
    ReportChart& plot = figure.chart;
    plot.title = "Medie di aderenza";
    plot.categories = true;
    plot.x = {"", -0.6, 2.6, {0, 1, 2}, {"MPR", "PDC", "PDCc"}};
    plot.y = value_axis("", 0, 1.2, 6);
    ReportSeries simple{ReportSeries::Kind::Bars, "Media semplice", "#1f77b4", {}, {}, {}};
    ReportSeries weighted{ReportSeries::Kind::Bars, "Media pesata (pwp)", "#ff7f0e", {}, {}, {}};
    simple.width = weighted.width = 0.38;
    if (!hidden) {
        const double s[] = {summary.global_means.MPR, summary.global_means.PDC,
                            summary.global_means.PDCc};
        const double w[] = {summary.weighted_means.MPR, summary.weighted_means.PDC,
                            summary.weighted_means.PDCc};
        for (int i = 0; i < 3; ++i) {
            if (!std::isnan(s[i])) {
                simple.x.push_back(i - 0.2);
                simple.y.push_back(s[i]);
                simple.y2.push_back(0);
            }
            if (!std::isnan(w[i])) {
                weighted.x.push_back(i + 0.2);
                weighted.y.push_back(w[i]);
                weighted.y2.push_back(0);
            }
        }
    }
    plot.series = {std::move(simple), std::move(weighted)};
    section.blocks.push_back(std::move(figure));
    return section;
}

}  // namespace rwd

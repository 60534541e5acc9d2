#include <fmt/format.h>

#include <algorithm>

#include "cohort/cohort_charts.h"
#include "report/protected_tables.h"
#include "report/report_sections.h"

namespace rwd {
namespace {

constexpr const char* kPrevalentiColour = "#4CAF50";
constexpr const char* kIncidentiColour = "#81C784";
constexpr const char* kHiddenBarColour = "#bdbdbd";

std::string age_text(const std::optional<double>& age, bool hidden) {
    return hidden ? std::string(kHiddenFigure) : anni_text(age);
}

// Patients by sex, F and M and the others making up Nr_tratt, and their mean ages.
void add_sex_and_ages(ReportSection& section, const Risultati& r, const SmallCells& rule) {
    if (!r.Nr_tratt || !r.Nr_F || !r.Nr_M) {
        section.blocks.push_back(
            ReportParagraph{std::string("Pazienti per sesso: ") + kNonDisponibile, false, false});
        return;
    }
    const std::int64_t others = *r.Nr_tratt - *r.Nr_F - *r.Nr_M;
    const SexShown sex = sex_shown(*r.Nr_tratt, *r.Nr_F, *r.Nr_M, rule);
    const std::vector<CountShown>& shown = sex.parts;
    const bool all_small = sex.total_small;
    ReportTable table{"Pazienti per sesso ed età media al primo trattamento",
                      {"Gruppo", "Pazienti", "Età media"},
                      {},
                      all_small || hides_any(shown)};
    table.rows.push_back({"Femmine (F)", rule.text(*r.Nr_F, shown[0]),
                          age_text(r.Age_F, all_small || shown[0] != CountShown::Exact)});
    table.rows.push_back({"Maschi (M)", rule.text(*r.Nr_M, shown[1]),
                          age_text(r.Age_M_group, all_small || shown[1] != CountShown::Exact)});
    table.rows.push_back({"Altro o non indicato", rule.text(others, shown[2]), ""});
    table.rows.push_back(
        {"Totale (code unici)", rule.count_text(*r.Nr_tratt), age_text(r.Age_M, all_small)});
    section.blocks.push_back(std::move(table));
}

void add_dose_intensity(ReportSection& section, const Risultati& r, std::int64_t gciclo,
                        const SmallCells& rule) {
    const bool hidden = r.Nr_tratt && rule.is_small(*r.Nr_tratt);
    section.blocks.push_back(
        ReportParagraph{fmt::format("Intensità di dose media (DI, gciclo={}): {}", gciclo,
                                    hidden ? std::string(kHiddenFigure) : percent_text(r.DI)),
                        hidden, false});
}

double share_of(const Risultati& r, std::int64_t pddvar) {
    if (r.frequenza_pddvar_percent) {
        for (const PddShare& share : *r.frequenza_pddvar_percent) {
            if (share.PDDvar == pddvar)
                return share.percent;
        }
    }
    return 0.0;
}

void add_pdd_variability(ReportSection& section, const Risultati& r, const SmallCells& rule) {
    if (!r.PDD_Variability) {
        section.blocks.push_back(
            ReportParagraph{std::string("Variabilità PDD: ") + kNonDisponibile, false, false});
        return;
    }
    std::vector<std::int64_t> counts;
    std::int64_t total = 0;
    for (const PddCount& entry : *r.PDD_Variability) {
        counts.push_back(entry.count);
        total += entry.count;
    }
    const std::vector<CountShown> shown = rule.protect_line(counts);
    ReportTable table{"Variabilità PDD (PDD distinte per paziente)",
                      {"PDDvar", "Codici", "%"},
                      {},
                      hides_any(shown) || rule.is_small(total)};
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const std::int64_t pddvar = (*r.PDD_Variability)[i].PDDvar;
        const bool hidden = shown[i] != CountShown::Exact || rule.is_small(total);
        table.rows.push_back(
            {fmt::format("{}", pddvar), rule.text(counts[i], shown[i]),
             hidden ? std::string(kHiddenFigure) : fmt::format("{:.2f}%", share_of(r, pddvar))});
    }
    table.rows.push_back({"Totale", rule.count_text(total), ""});
    section.blocks.push_back(std::move(table));
}

void add_yearly_cases(ReportSection& section, const Risultati& r, const SmallCells& rule) {
    const std::optional<YearlyBars> bars = yearly_bars(r.df_casi_annuali);
    if (!bars) {
        section.blocks.push_back(
            ReportParagraph{std::string("Casi annuali: ") + kNonDisponibile, false, false});
        return;
    }
    const Table& yearly = *r.df_casi_annuali;
    const Column& totali = yearly.column("Totali");
    const Column& incidenti = yearly.column("Incidenti");
    const Column& prevalenti = yearly.column("Prevalenti");
    ReportTable table{"Pazienti incidenti e prevalenti per anno",
                      {"Anno", "Totali", "Incidenti", "Prevalenti"},
                      {},
                      false};
    ReportFigure figure{{}, false};
    ReportChart& plot = figure.chart;
    plot.title = "Casi annuali";
    plot.categories = true;
    ReportSeries prev{ReportSeries::Kind::Bars, "Prevalenti", kPrevalentiColour, {}, {}, {}};
    ReportSeries inc{ReportSeries::Kind::Bars, "Incidenti", kIncidentiColour, {}, {}, {}};
    ReportSeries whole{ReportSeries::Kind::Bars, "", kHiddenBarColour, {}, {}, {}};
    for (std::size_t row = 0; row < yearly.row_count(); ++row) {
        const std::int64_t total = totali.integer(row);
        const std::int64_t parts[] = {incidenti.integer(row), prevalenti.integer(row)};
        const std::vector<CountShown> shown = rule.protect_line(parts);
        const bool hides = hides_any(shown) || rule.is_small(total);
        table.hides = table.hides || hides;
        table.rows.push_back({bars->years[row], rule.count_text(total),
                              rule.text(parts[0], shown[0]), rule.text(parts[1], shown[1])});
        const double x = static_cast<double>(row);
        plot.x.ticks.push_back(x);
        plot.x.labels.push_back(bars->years[row]);
        // A bar of a hidden count would show it: such a year gets only its total, when that
        // is shown.
        if (!hides) {
            prev.x.push_back(x);
            prev.y.push_back(bars->prevalenti[row]);
            prev.y2.push_back(0);
            inc.x.push_back(x);
            inc.y.push_back(bars->stack_tops[row]);
            inc.y2.push_back(bars->prevalenti[row]);
        } else if (!rule.is_small(total)) {
            whole.x.push_back(x);
            whole.y.push_back(bars->stack_tops[row]);
            whole.y2.push_back(0);
        }
        figure.hides = figure.hides || hides;
        plot.texts.push_back({x, rule.is_small(total) ? 0.0 : bars->stack_tops[row],
                              rule.count_text(total), "#000000", false});
    }
    section.blocks.push_back(std::move(table));
    plot.x.title = "Anno";
    plot.x.lo = -0.6;
    plot.x.hi = static_cast<double>(yearly.row_count()) - 0.4;
    plot.y = value_axis("Pazienti", 0, bars->axis_top);
    plot.series = {std::move(prev), std::move(inc)};
    if (!whole.x.empty())
        plot.series.push_back(std::move(whole));
    section.blocks.push_back(std::move(figure));
}

}  // namespace

ReportSection cohort_section(const Risultati& risultati, std::int64_t gciclo,
                             const SmallCells& rule) {
    ReportSection section{"Popolazione", {}};
    add_sex_and_ages(section, risultati, rule);
    add_dose_intensity(section, risultati, gciclo, rule);
    add_pdd_variability(section, risultati, rule);
    add_yearly_cases(section, risultati, rule);
    return section;
}

}  // namespace rwd

/*
 * Computes the cohort's figures from one table, leaving out those whose columns are absent. The
 * rows grouped by code and the parsed dates are prepared once and shared by reference with five
 * numbered steps, which run in two lanes on two threads. The steps write to a single result, so
 * two that depend on each other have to sit in the same lane, in order. A lane hands its failure
 * back as a value, and the caller rethrows one after both have ended.
 */
#include "cohort/cohort_analysis.h"

#include <exception>
#include <functional>
#include <future>
#include <limits>
#include <vector>

#include "cohort/age_at_first_treatment.h"
#include "cohort/cohort_rows.h"
#include "cohort/dose_intensity.h"
#include "cohort/patients_by_sex.h"
#include "cohort/pdd_variability.h"
#include "cohort/yearly_cases.h"

namespace rwd {
namespace {

void patients_and_sex(const CohortRows& rows, Risultati& out) {
    out.Nr_tratt = static_cast<std::int64_t>(rows.by_code.count());
    if (const auto sex = rows.table.find("sex")) {
        out.df_sesso_minimo = sesso_minimo(rows, *sex);
        out.Nr_F = count_sex(*out.df_sesso_minimo, "F");
        out.Nr_M = count_sex(*out.df_sesso_minimo, "M");
    }
}

void pdd_figures(const CohortRows& rows, std::size_t pdd, Risultati& out) {
    out.df_pdd_var = pdd_var(rows, pdd);
    out.PDD_Variability = pdd_variability(*out.df_pdd_var);
    out.frequenza_pddvar_percent = pdd_shares(*out.PDD_Variability);
}

void ages(const CohortRows& rows, std::size_t ddn, Risultati& out) {
    out.df_eta_per_code = eta_per_code(rows, ddn);
    // No row had a code and both dates, so the means stay empty too.
    if (!out.df_eta_per_code)
        return;
    out.Age_M = mean_age(*out.df_eta_per_code);
    // Reads what patients_and_sex stored, so that step must come earlier in the same lane.
    if (out.df_sesso_minimo) {
        out.Age_F = mean_age_of_sex(*out.df_eta_per_code, *out.df_sesso_minimo, "F");
        out.Age_M_group = mean_age_of_sex(*out.df_eta_per_code, *out.df_sesso_minimo, "M");
    }
}

// `order` is the step's place in the usual sequence of all five, not its place in the lane.
struct Step {
    int order;
    std::function<void()> run;
};

struct Failure {
    // The highest int stands for no failure, so a lane that succeeded never wins the comparison
    // against one that failed.
    int order = std::numeric_limits<int>::max();
    std::exception_ptr error;
};

// The steps in turn, up to the first that fails.
Failure run_lane(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        try {
            step.run();
        } catch (...) {
            // Catches everything, so the other lane can finish before anything is rethrown.
            return {step.order, std::current_exception()};
        }
    }
    return {};
}

}  // namespace

Risultati calcola_risultati(const Table& table, std::int64_t gciclo) {
    Risultati out;
    const auto code = table.find("code");
    if (!code)
        return out;
    const auto pdd = table.find("pdd");
    const auto dos = table.find("dos");
    const auto ddn = table.find("ddn");
    const auto mg_del = table.find("mg_del");

    const CohortRows rows = cohort_rows(table, *code, dos);
    // Two lanes on two cores: the figures only read the table (no text is added to its
    // pool) and each writes its own members of `out`. The failure shown is the one the
    // figures in their usual order would meet first.
    const std::vector<Step> with_sex{{0, [&] { patients_and_sex(rows, out); }},
                                     {2, [&] {
                                          // With `dos` present, rows.dos_dates has a value, which
                                          // eta_per_code relies on.
                                          if (dos && ddn)
                                              ages(rows, *ddn, out);
                                      }}};
    const std::vector<Step> with_dates{
        {1,
         [&] {
             if (pdd)
                 pdd_figures(rows, *pdd, out);
         }},
        {3,
         [&] {
             if (dos && pdd && mg_del)
                 out.DI = dose_intensity(rows, {*pdd, *mg_del}, gciclo);
         }},
        {4, [&] {
             if (dos)
                 out.df_casi_annuali = casi_annuali(rows);
         }}};
    auto first_lane = std::async(std::launch::async, [&] { return run_lane(with_sex); });
    const Failure second = run_lane(with_dates);
    const Failure first = first_lane.get();
    // If steps 2 and 1 fail, 2 < 1 is false and step 1 is shown; with 2 and 3, step 2 is. If
    // neither fails, `error` is null.
    const Failure& shown = first.order < second.order ? first : second;
    if (shown.error)
        std::rethrow_exception(shown.error);
    return out;
}

}  // namespace rwd

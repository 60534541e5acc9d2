#include "cohort/cohort_analysis.h"

#include "cohort/age_at_first_treatment.h"
#include "cohort/dose_intensity.h"
#include "cohort/patients_by_sex.h"
#include "cohort/pdd_variability.h"
#include "cohort/yearly_cases.h"

namespace rwd {
namespace {

void patients_and_sex(const Table& table, std::size_t code, Risultati& out) {
    out.Nr_tratt = count_codes(table.column(code));
    if (const auto sex = table.find("sex")) {
        out.df_sesso_minimo = sesso_minimo(table, code, *sex);
        out.Nr_F = count_sex(*out.df_sesso_minimo, "F");
        out.Nr_M = count_sex(*out.df_sesso_minimo, "M");
    }
}

void pdd_figures(const Table& table, std::size_t code, std::size_t pdd, Risultati& out) {
    out.df_pdd_var = pdd_var(table, code, pdd);
    out.PDD_Variability = pdd_variability(*out.df_pdd_var);
    out.frequenza_pddvar_percent = pdd_shares(*out.PDD_Variability);
}

void ages(const Table& table, std::size_t code, std::size_t dos, std::size_t ddn, Risultati& out) {
    out.df_eta_per_code = eta_per_code(table, code, dos, ddn);
    if (!out.df_eta_per_code)
        return;
    out.Age_M = mean_age(*out.df_eta_per_code);
    if (out.df_sesso_minimo) {
        out.Age_F = mean_age_of_sex(*out.df_eta_per_code, *out.df_sesso_minimo, "F");
        out.Age_M_group = mean_age_of_sex(*out.df_eta_per_code, *out.df_sesso_minimo, "M");
    }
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

    patients_and_sex(table, *code, out);
    if (pdd)
        pdd_figures(table, *code, *pdd, out);
    if (dos && ddn)
        ages(table, *code, *dos, *ddn, out);
    if (dos && pdd && mg_del)
        out.DI = dose_intensity(table, {*code, *dos, *pdd, *mg_del}, gciclo);
    if (dos)
        out.df_casi_annuali = casi_annuali(table, *code, *dos);
    return out;
}

}  // namespace rwd

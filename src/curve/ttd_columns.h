#pragma once

// The column names of the TTD tables, as the exported workbooks and `rwd` show them.
namespace rwd::ttd_columns {

// The span table: one row per patient, its first and last dispensing.
inline constexpr const char* code = "code";
inline constexpr const char* dminT = "dminT";
inline constexpr const char* dmaxT = "dmaxT";
inline constexpr const char* diff_days = "diff_days";

// Appended to the span table by a TTD run (df_calc).
inline constexpr const char* dmaxTc = "dmaxTc";
inline constexpr const char* durata_mesi = "durata_mesi";
inline constexpr const char* fup = "fup";
inline constexpr const char* xKM = "xKM";

// The mark table (results_df): one row per month mark.
inline constexpr const char* Mese = "Mese";
inline constexpr const char* Totale = "Totale";
inline constexpr const char* Chiusi = "Chiusi";
inline constexpr const char* Pct_Chiusi = "Pct_Chiusi";
inline constexpr const char* Pct_Aperti = "Pct_Aperti";

}  // namespace rwd::ttd_columns

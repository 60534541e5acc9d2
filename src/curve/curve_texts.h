#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rwd {

// What the curve tool's windows say in boxes, prompts and changing labels, alike in
// `rwd span`, `rwd ttd` and `rwd km`.

// Loading a workbook.
inline constexpr std::string_view kCurveOpenTitle = "Seleziona file Excel";
inline constexpr std::string_view kCurveErrorTitle = "Errore";
// "Errore lettura file: {error}"
std::string curve_load_error_text(std::string_view error);
// "File caricato:\n{name}"
std::string curve_loaded_file_text(std::string_view name);
inline constexpr std::string_view kCurveStartInfo = "Carica un file per iniziare";

// The threshold of the enrollment curve.
inline constexpr std::string_view kThresholdTitle = "Imposta soglia";
inline constexpr std::string_view kThresholdPrompt = "Inserisci valore limite per X (giorni):";
// "Soglia X: {days} gg"
std::string threshold_label_text(std::int64_t days);
inline constexpr std::string_view kNoProjectionText = "Max DOS + Soglia: N/D";

// The hover of a pixel column that shows several patients at once:
// "Code: {first} … {last}\n{count} pazienti: ingrandire per i dettagli" (one patient:
// "Code: {first}\n1 paziente: ingrandire per i dettagli").
std::string reduced_hover_text(std::string_view first, std::string_view last, std::size_t count);

// A TTD run's prompts, in the order they are asked (the closing date between gap and cycle).
inline constexpr std::string_view kNoSpanTableTitle = "Attenzione";
inline constexpr std::string_view kNoSpanTableText = "Carica prima un file ed elabora i dati.";
inline constexpr std::string_view kGapTtdTitle = "Gap TTD";
inline constexpr std::string_view kGapTtdPrompt = "Inserisci gapTTD in giorni:";
inline constexpr std::string_view kCycleTitle = "Lunghezza ciclo";
inline constexpr std::string_view kCyclePrompt = "Inserisci lunghezza media ciclo in giorni:";

// The Kaplan–Meier window's gap sweep.
// "Errore sensibilità al gap: {error}"
std::string sweep_error_text(std::string_view error);

// Saving the xKaplanM and Kaplan–Meier workbooks.
inline constexpr std::string_view kCurveSaveErrorTitle = "Errore Salvataggio";
// "Errore durante l'esportazione: {error}"
std::string curve_export_error_text(std::string_view error);

}  // namespace rwd

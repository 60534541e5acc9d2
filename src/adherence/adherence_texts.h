#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "adherence/adherence_measures.h"

namespace rwd {

inline constexpr std::string_view kAdherenceErrorTitle = "Errore";
inline constexpr std::string_view kAdherenceSaveErrorTitle = "Errore Salvataggio";
inline constexpr std::string_view kAdherenceExportTitle = "Export";
inline constexpr std::string_view kAdherenceSheetName = "Sheet1";
inline constexpr std::string_view kMeasuresSheetName = "Misure";
inline constexpr std::string_view kParametersSheetName = "Parametri";

// "Errore elaborazione file:\n{error}"
std::string adherence_error_text(std::string_view error);
// "File salvato: {path}"
std::string adherence_saved_text(std::string_view path);
// "Errore calcolo aderenza:\n{error}"
std::string measures_error_text(std::string_view error);
// "Calcolato da: {name} ({excluded} righe escluse)", then a line per reason that excluded
// rows ("  pdd_missing: 63", the reasons named as `rwd adherence-measures` names them) and
// the close, "Chiusura: {DD-MM-YYYY}", followed by " (dispensazione più recente)" when
// no closing date was typed and the latest dispensing closed the run.
std::string measures_file_label(std::string_view name, const AdherenceMeasures& measures,
                                bool close_typed);

// The file label and the line under it when a workbook holds dispensings rather than
// measures: the measures are one button away.
inline constexpr std::string_view kNoMeasuresLabel = "Nessuna tabella di misure caricata";
// "{name} contiene dispensazioni, non misure di aderenza: «🧮 Calcola da dispensazioni» ne
// calcola le misure."
std::string dispensings_hint_text(std::string_view name);

}  // namespace rwd

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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
// "Calcolato da: {name} ({excluded} righe escluse)"
std::string measures_file_label(std::string_view name, std::size_t excluded);

}  // namespace rwd

#pragma once

#include <string>
#include <string_view>

namespace rwd {

inline constexpr std::string_view kAdherenceErrorTitle = "Errore";
inline constexpr std::string_view kAdherenceSaveErrorTitle = "Errore Salvataggio";
inline constexpr std::string_view kAdherenceExportTitle = "Export";
inline constexpr std::string_view kAdherenceSheetName = "Sheet1";

// "Errore elaborazione file:\n{error}"
std::string adherence_error_text(std::string_view error);
// "File salvato: {path}"
std::string adherence_saved_text(std::string_view path);

}  // namespace rwd

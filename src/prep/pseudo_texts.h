#pragma once

#include <string>
#include <string_view>

namespace rwd {

// What the pseudonymiser shows, alike in its window and in `rwd pseudo`.
inline constexpr std::string_view kPseudoWindowTitle = "Pseudoanonimizzazione";
inline constexpr std::string_view kPseudoLoadErrorTitle = "Errore";
inline constexpr std::string_view kNoCodeColumnTitle = "Attenzione";
inline constexpr std::string_view kNoCodeColumnText =
    "Nessun file caricato o colonna 'code' mancante.";
inline constexpr std::string_view kBadStartTitle = "Errore";
inline constexpr std::string_view kBadStartText = "Inserire un numero iniziale valido.";
inline constexpr std::string_view kTransformedTitle = "OK";
inline constexpr std::string_view kTransformedText =
    "Trasformazione completata. Pronto per l'export.";
inline constexpr std::string_view kExportedTitle = "Completato";
inline constexpr std::string_view kExportErrorTitle = "Errore Salvataggio";
inline constexpr std::string_view kDefaultStart = "1000";

std::string pseudo_load_error_text(std::string_view error);
std::string exported_text(std::string_view path);

}  // namespace rwd

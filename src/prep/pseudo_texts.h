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
inline constexpr std::string_view kStartTooLargeText =
    "Numero iniziale troppo grande: il massimo è 9223372036854775807.";
inline constexpr std::string_view kStartTooSmallText =
    "Numero iniziale troppo piccolo: il minimo è -9223372036854775807.";
inline constexpr std::string_view kTransformedTitle = "OK";
inline constexpr std::string_view kTransformedText =
    "Trasformazione completata. Pronto per l'export.";
inline constexpr std::string_view kExportedTitle = "Completato";
inline constexpr std::string_view kExportErrorTitle = "Errore Salvataggio";
inline constexpr std::string_view kDefaultStart = "1000";

inline constexpr std::string_view kExportBothText = "💾 Esporta Excel (Dati + Dizionario)";

std::string pseudo_load_error_text(std::string_view error);
std::string exported_text(std::string_view path);

// The keyed mode.
// Key failures and collisions.
inline constexpr std::string_view kKeyErrorTitle = "Errore";
inline constexpr std::string_view kKeyInvalidText =
    "File chiave non valido: servono 64 cifre esadecimali.";
inline constexpr std::string_view kKeyReadableTitle = "Attenzione";
inline constexpr std::string_view kKeyReadableText = "Il file chiave è leggibile da altri utenti.";
inline constexpr std::string_view kOutputIsKeyText = "Il file scelto è il file chiave.";
inline constexpr std::string_view kNoKeyTitle = "Attenzione";
inline constexpr std::string_view kNoKeyText = "Scegliere un file chiave.";
inline constexpr std::string_view kNoKeyLabel = "Nessuna chiave";
inline constexpr std::string_view kChooseKeyTitle = "Seleziona il file chiave";
inline constexpr std::string_view kNewKeyTitle = "Nuova chiave";
inline constexpr std::string_view kKeyFileExtension = ".key";
inline constexpr std::string_view kKeyCreatedTitle = "Chiave creata";
inline constexpr std::string_view kExportDataOnlyText = "💾 Esporta Excel (Dati)";

std::string key_unreadable_text(std::string_view description);
std::string key_not_created_text(std::string_view description);
std::string key_exists_text(std::string_view path);
std::string key_created_text(std::string_view path, std::string_view fingerprint);
std::string key_label_text(std::string_view file_name, std::string_view fingerprint);
std::string collision_text(std::string_view first, std::string_view second);

}  // namespace rwd

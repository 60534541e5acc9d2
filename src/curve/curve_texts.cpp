/*
 * Builds the Italian messages whose wording depends on an error, a file name, a day count or
 * patient codes; each function returns a new string and keeps no state.
 */
#include "curve/curve_texts.h"

namespace rwd {

std::string curve_load_error_text(std::string_view error) {
    return "Errore lettura file: " + std::string(error);
}

std::string curve_loaded_file_text(std::string_view name) {
    return "File caricato:\n" + std::string(name);
}

std::string threshold_label_text(std::int64_t days) {
    return "Soglia X: " + std::to_string(days) + " gg";
}

std::string sweep_error_text(std::string_view error) {
    return "Errore sensibilità al gap: " + std::string(error);
}

std::string curve_export_error_text(std::string_view error) {
    return "Errore durante l'esportazione: " + std::string(error);
}

std::string reduced_hover_text(std::string_view first, std::string_view last, std::size_t count) {
    // Exactly 1 names only `first` and ignores `last`; every other count, 0 included, takes the
    // plural form with both codes.
    if (count == 1)
        return "Code: " + std::string(first) + "\n1 paziente: ingrandire per i dettagli";
    return "Code: " + std::string(first) + " … " + std::string(last) + "\n" +
           std::to_string(count) + " pazienti: ingrandire per i dettagli";
}

}  // namespace rwd

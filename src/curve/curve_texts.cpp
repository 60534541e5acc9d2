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

}  // namespace rwd

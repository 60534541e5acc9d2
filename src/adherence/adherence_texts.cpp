#include "adherence/adherence_texts.h"

namespace rwd {

std::string adherence_error_text(std::string_view error) {
    return "Errore elaborazione file:\n" + std::string(error);
}

std::string adherence_saved_text(std::string_view path) {
    return "File salvato: " + std::string(path);
}

std::string measures_error_text(std::string_view error) {
    return "Errore calcolo aderenza:\n" + std::string(error);
}

std::string measures_file_label(std::string_view name, std::size_t excluded) {
    return "Calcolato da: " + std::string(name) + " (" + std::to_string(excluded) +
           " righe escluse)";
}

}  // namespace rwd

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

std::string measures_file_label(std::string_view name, const AdherenceMeasures& measures,
                                bool close_typed) {
    std::string text = "Calcolato da: " + std::string(name) + " (" +
                       std::to_string(excluded_rows(measures)) + " righe escluse)";
    for (std::size_t i = 0; i < kExclusionCount; ++i) {
        if (measures.excluded[i] > 0)
            text += "\n  " + std::string(kExclusionNames[i]) + ": " +
                    std::to_string(measures.excluded[i]);
    }
    if (measures.close) {
        text += "\nChiusura: " + measures.close->format("%d-%m-%Y");
        if (!close_typed)
            text += " (dispensazione più recente)";
    }
    return text;
}

std::string dispensings_hint_text(std::string_view name) {
    return std::string(name) +
           " contiene dispensazioni, non misure di aderenza: «🧮 Calcola da dispensazioni» ne "
           "calcola le misure.";
}

}  // namespace rwd

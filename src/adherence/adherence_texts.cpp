#include "adherence/adherence_texts.h"

namespace rwd {

std::string adherence_error_text(std::string_view error) {
    return "Errore elaborazione file:\n" + std::string(error);
}

std::string adherence_saved_text(std::string_view path) {
    return "File salvato: " + std::string(path);
}

}  // namespace rwd

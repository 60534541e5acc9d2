#include "prep/pseudo_texts.h"

namespace rwd {

std::string pseudo_load_error_text(std::string_view error) {
    return "Impossibile leggere il file.\n" + std::string(error);
}

std::string exported_text(std::string_view path) {
    return "File salvato: " + std::string(path);
}

}  // namespace rwd

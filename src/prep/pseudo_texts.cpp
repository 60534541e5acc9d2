#include "prep/pseudo_texts.h"

namespace rwd {

std::string pseudo_load_error_text(std::string_view error) {
    return "Impossibile leggere il file.\n" + std::string(error);
}

std::string exported_text(std::string_view path) {
    return "File salvato: " + std::string(path);
}

std::string key_unreadable_text(std::string_view description) {
    return "Impossibile leggere la chiave.\n" + std::string(description);
}

std::string key_not_created_text(std::string_view description) {
    return "Impossibile creare la chiave.\n" + std::string(description);
}

std::string key_exists_text(std::string_view path) {
    return "Il file esiste già: " + std::string(path);
}

std::string key_created_text(std::string_view path, std::string_view fingerprint) {
    return std::string(path) + "\nimpronta " + std::string(fingerprint) +
           "\n\nConservarla lontano dai dati e farne una copia.";
}

std::string key_label_text(std::string_view file_name, std::string_view fingerprint) {
    return std::string(file_name) + " · impronta " + std::string(fingerprint);
}

std::string collision_text(std::string_view first, std::string_view second) {
    return "Collisione di pseudonimi: " + std::string(first) + " e " + std::string(second) + ".";
}

}  // namespace rwd

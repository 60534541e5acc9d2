#pragma once

#include <string>

#include "prep/pseudonym_key.h"

namespace rwd {

// A key as read from its file.
struct KeyFile {
    PseudonymKey key;
    std::string fingerprint;
    // The file grants some access to its group or to other users.
    bool readable_by_others = false;
};

// Reads a key file. Throws Error with the text the user sees when the file
// cannot be read or does not hold a key.
KeyFile read_key_file(const std::string& path);

// Makes a new key and saves it at `path`, created with mode 0600 (never wider,
// not even for a moment) and never over an existing file; returns its
// fingerprint. Throws Error, leaving no file behind, when it cannot.
std::string create_key_file(const std::string& path);

// Throws Error when `output` names the key file itself, under whatever name
// (a link, another path), so that a save can never replace the key.
void refuse_output_onto_key_file(const std::string& output, const std::string& key_path);

}  // namespace rwd

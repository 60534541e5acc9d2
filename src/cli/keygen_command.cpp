/*
 * Registers the `keygen` subcommand, which has a key file created at the `--out` path and prints
 * the fingerprint it gets back as a one-member JSON object.
 */
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/command.h"
#include "prep/key_file.h"

namespace rwd::keygen_command {
namespace {

CommandAction setup(CLI::App& command) {
    // Shared with the action because the parser fills the string after `setup` has returned.
    auto out = std::make_shared<std::string>();
    command
        .add_option("--out", *out,
                    "File chiave da creare (mai sopra un file esistente), leggibile solo dal "
                    "proprietario")
        ->required()
        ->check(file_name());
    return [out] {
        // A failure is an rwd::Error, reported as "Errore".
        const std::string fingerprint = create_key_file(*out);
        // Reached only if create_key_file did not throw, so a printed fingerprint means that the
        // call succeeded.
        std::cout << nlohmann::ordered_json{{"fingerprint", fingerprint}}.dump() << '\n';
        return 0;
    };
}

[[maybe_unused]] const bool registered = register_command(
    {"keygen",
     "Crea una nuova chiave per gli pseudonimi con chiave (rwd pseudo --key): 32 byte casuali "
     "in 64 cifre esadecimali; scrive {\"fingerprint\"}.",
     setup});

}  // namespace
}  // namespace rwd::keygen_command

/*
 * Declares the options that force parts of a CSV or TXT file's dialect. Each goes through
 * add_choice, which pairs an option with a lookup function from typed text to value; an option
 * that is not given leaves its choice untouched.
 */
#include "cli/csv_options.h"

#include <string>

namespace rwd {
namespace {

// Turns the typed text into the choice, or refuses it naming the values allowed.
template <class Value>
CLI::Option* add_choice(CLI::App& command, const std::string& name, std::optional<Value>& choice,
                        std::optional<Value> (*named)(std::string_view), const std::string& allowed,
                        const std::string& description) {
    // The callback runs at parse time, after this function has returned. It copies `name` and
    // `allowed`, which may refer to temporaries, but keeps a reference to `choice`, so the
    // caller's CsvChoices must outlive parsing.
    return command
        .add_option_function<std::string>(
            name,
            [&choice, named, name, allowed](const std::string& text) {
                choice = named(text);
                if (!choice)
                    throw CLI::ValidationError(name, "\"" + text + "\": valori ammessi " + allowed);
            },
            description)
        ->type_name("TEXT");
}

}  // namespace

void add_csv_options(CLI::App& command, CsvChoices& choices) {
    // The four options share this group name, so the help lists them under one heading.
    const std::string group = "File CSV o TXT (riconosciuti dal file se non indicati)";
    add_choice(command, "--sep", choices.separator, &separator_named, "; , | tab",
               "Separatore dei campi")
        ->group(group);
    add_choice(command, "--decimal", choices.decimal, &decimal_named, ", .",
               "Separatore dei decimali")
        ->group(group);
    add_choice(command, "--date-format", choices.date_format, &date_format_named,
               "dd/mm/yyyy dd-mm-yyyy yyyy-mm-dd none",
               "Forma delle date (con ora facoltativa); none le lascia come testi")
        ->group(group);
    add_choice(command, "--encoding", choices.encoding, &encoding_named, "utf-8 windows-1252",
               "Codifica dei caratteri")
        ->group(group);
}

}  // namespace rwd

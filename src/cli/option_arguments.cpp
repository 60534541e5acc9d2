/*
 * Rewrites the raw arguments before CLI11 parses them, so that each option is paired with its
 * value here. Arguments pass unchanged until a subcommand name is met; from then on the options of
 * that subcommand decide which arguments expect a value. Everything from "--" on is copied as it
 * stands.
 */
#include "cli/option_arguments.h"

namespace rwd {
namespace {

bool starts_with_dashes(const std::string& argument) {
    return argument.rfind("--", 0) == 0;
}

// Options of `scope` that take a value; flags and positionals do not.
bool takes_value(const CLI::App& scope, const std::string& name) {
    const CLI::Option* option = scope.get_option_no_throw(name);
    return option != nullptr && option->nonpositional() && option->get_items_expected_max() > 0;
}

// Any long form (a misspelt option must not become a file name) and "--", or a short
// option that `scope` knows.
bool is_option(const CLI::App& scope, const std::string& argument) {
    if (starts_with_dashes(argument))
        return true;
    // Only the first two characters are looked up, so "-hx" counts as an option where -h is known,
    // while a lone "-" is a value.
    return argument.size() > 1 && argument.front() == '-' &&
           scope.get_option_no_throw(argument.substr(0, 2)) != nullptr;
}

const CLI::App* subcommand_named(const CLI::App& app, const std::string& name) {
    const auto found =
        app.get_subcommands([&name](const CLI::App* sub) { return sub->check_name(name); });
    return found.empty() ? nullptr : found.front();
}

}  // namespace

std::vector<std::string> option_arguments(const CLI::App& app, int argc, const char* const* argv) {
    // Needs argc of at least 1, since the range starts after the program name.
    const std::vector<std::string> given(argv + 1, argv + argc);
    std::vector<std::string> arguments;
    const CLI::App* scope = &app;
    for (std::size_t i = 0; i < given.size(); ++i) {
        const std::string& argument = given[i];
        if (argument == "--") {
            arguments.insert(arguments.end(), given.begin() + static_cast<std::ptrdiff_t>(i),
                             given.end());
            break;
        }
        if (scope == &app) {
            if (const CLI::App* sub = subcommand_named(app, argument))
                scope = sub;
            arguments.push_back(argument);
            continue;
        }
        const std::size_t equals = argument.find('=');
        // "--out=" has its first '=' as last character, so it becomes "--out" and an empty string;
        // "--out=a" falls through and stays one argument.
        if (starts_with_dashes(argument) && equals == argument.size() - 1 &&
            takes_value(*scope, argument.substr(0, equals))) {
            arguments.push_back(argument.substr(0, equals));
            arguments.emplace_back();
            continue;
        }
        arguments.push_back(argument);
        // An argument with '=' already carries its value, and an option at the very end has
        // nothing to take: both go on to CLI11 as they are.
        if (equals != std::string::npos || argument.size() < 2 || argument.front() != '-' ||
            !takes_value(*scope, argument) || i + 1 == given.size())
            continue;
        // Advancing the index consumes the value, so it is not examined again as an argument of
        // its own.
        const std::string& value = given[++i];
        if (is_option(*scope, value)) {
            throw CLI::ArgumentMismatch(argument + ": manca il valore, " + value +
                                        " è un'opzione (un valore che inizia con '-' si scrive " +
                                        argument + "=VALORE)");
        }
        arguments.push_back(value);
    }
    return arguments;
}

}  // namespace rwd

// rwd: the suite's tools from the command line. Figures go to standard output
// as JSON, failures to the error stream as "Title: text" with exit code 1,
// wrong usage exits with 2.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/failure.h"
#include "cli/option_arguments.h"
#include "common/data/error.h"
#include "suite/guide_location.h"

int main(int argc, char** argv) {
    CLI::App app("RWD Suite: strumenti per i dati di dispensazione da riga di comando.", "rwd");
    app.require_subcommand(1);
    // Subcommands copy the help flag as it is when they are added.
    app.set_help_flag("-h,--help", "Mostra questo aiuto ed esce");
    app.set_version_flag("--version", "rwd " RWD_VERSION, "Mostra la versione ed esce");

    rwd::CommandAction action;
    for (const rwd::Command& command : rwd::registered_commands()) {
        CLI::App* subcommand = app.add_subcommand(command.name, command.description);
        subcommand->final_callback([&action, run = command.setup(*subcommand)] { action = run; });
    }
    // Set once the subcommands are added, so that their own help stays as it is.
    app.footer(rwd::guide_help_line(
        rwd::find_guide_dir(rwd::running_executable(), rwd::built_guide_places())));

    try {
        std::vector<std::string> arguments = rwd::option_arguments(app, argc, argv);
        // CLI11 reads its vector from the back.
        std::reverse(arguments.begin(), arguments.end());
        app.parse(std::move(arguments));
    } catch (const CLI::ParseError& e) {
        // CLI11 has its own exit codes; here help is a success, any other error wrong usage.
        return app.exit(e) == static_cast<int>(CLI::ExitCodes::Success) ? 0 : rwd::kExitUsage;
    }

    try {
        return action();
    } catch (const rwd::Error& e) {
        return rwd::report_failure("Errore", e.what());
    } catch (const std::bad_alloc&) {
        return rwd::report_failure("Errore", "memoria insufficiente");
    } catch (const std::exception& e) {
        // A fault of the program itself: still a message and an exit code, never a crash.
        return rwd::report_failure("Errore interno", e.what());
    }
}

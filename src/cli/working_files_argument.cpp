/*
 * Declares the FILE argument of the commands that read working files and resolves what was typed
 * there into the list of input files.
 */
#include "cli/working_files_argument.h"

#include "common/data/error.h"
#include "common/data/working_files.h"

namespace rwd {

void add_working_files_argument(CLI::App& command, std::vector<std::string>& files,
                                const std::string& description) {
    command
        .add_option("FILE", files,
                    description +
                        "; più file o una cartella (i suoi .xlsx, .csv e .txt in ordine di "
                        "nome) sono letti come un file solo, righe nell'ordine dato")
        ->required();
}

std::vector<std::string> working_file_sources(const std::vector<std::string>& files) {
    try {
        return working_file_paths(files);
    } catch (const Error&) {
        // Only Error is absorbed here; an exception of another type still reaches the caller.
        return files;
    }
}

}  // namespace rwd

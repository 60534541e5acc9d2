#include "common/data/table_file.h"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

#include "common/data/csv/csv_writer.h"
#include "common/data/same_file.h"
#include "common/data/text_utils.h"

namespace rwd {
namespace {

// The files already beside a CSV name that a save of several sheets would replace: the sheets
// a save holds are not known before it is computed, so every name of that shape counts.
std::vector<std::string> companions_present(const std::string& output) {
    namespace fs = std::filesystem;
    const fs::path chosen(output);
    const std::string prefix = chosen.stem().string() + '_';
    const std::string extension = chosen.extension().string();
    const fs::path folder = chosen.has_parent_path() ? chosen.parent_path() : fs::path(".");
    std::vector<std::string> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() > prefix.size() + extension.size() && name.starts_with(prefix) &&
            name.ends_with(extension))
            found.push_back((chosen.has_parent_path() ? it->path() : fs::path(name)).string());
    }
    return found;
}

}  // namespace

bool is_csv_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    // A leading dot names a hidden file; it does not start an extension.
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= name_start)
        return false;
    return ascii_lower(path.substr(dot)) == ".csv";
}

void write_table_file(const std::string& path, const std::vector<SheetToWrite>& sheets) {
    if (is_csv_name(path))
        write_csv(path, sheets);
    else
        write_workbook(path, sheets);
}

void write_table_file(const std::string& path, const Table& table, const std::string& sheet_name) {
    write_table_file(path, {SheetToWrite{sheet_name, table}});
}

std::optional<std::string> output_over_source_refusal(const std::string& output,
                                                      const std::vector<std::string>& sources) {
    if (const auto source = overwritten_source(output, sources))
        return output_is_source_text(*source);
    if (!is_csv_name(output))
        return std::nullopt;
    for (const std::string& companion : companions_present(output)) {
        if (const auto source = overwritten_source(companion, sources)) {
            return fmt::format(
                "Un CSV di più fogli scrive anche \"{}\", che è il file di origine \"{}\" e "
                "verrebbe sovrascritto: scegliere un altro nome.",
                companion, *source);
        }
    }
    return std::nullopt;
}

}  // namespace rwd

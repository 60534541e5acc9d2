#include "bench_data.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "common/data/synthetic_dispensings.h"
#include "common/data/workbook_writer.h"

namespace rwd {

constexpr int kSamplePatients = 50'000;
constexpr std::uint64_t kSampleSeed = 1;

const Table& sample_table() {
    static const Table table = make_synthetic_dispensings(kSamplePatients, kSampleSeed);
    return table;
}

const std::string& sample_workbook() {
    static const std::string path = [] {
        const std::filesystem::path folder(RWD_BENCH_DATA_DIR);
        const std::filesystem::path file = folder / "sample_1m.xlsx";
        if (!std::filesystem::exists(file)) {
            std::cerr << "Writing " << file.string() << " once for the benchmarks...\n";
            std::filesystem::create_directories(folder);
            write_workbook(file.string(), sample_table());
        }
        return file.string();
    }();
    return path;
}

namespace {

// One cell as a spreadsheet in Italian writes it to CSV.
void write_csv_cell(std::ostream& out, const CellView& cell) {
    switch (cell.kind) {
        case Kind::Missing:
            return;
        case Kind::Integer:
            out << cell.integer;
            return;
        case Kind::Real:
            // Whole reals keep their ",0", so that they read back as reals.
            for (const char c : real_text(cell.real))
                out << (c == '.' ? ',' : c);
            return;
        case Kind::DateTime:
            out << cell.datetime().format(cell.datetime().has_time_of_day() ? "%d/%m/%Y %H:%M:%S"
                                                                            : "%d/%m/%Y");
            return;
        case Kind::Boolean:
            out << (cell.integer != 0 ? "VERO" : "FALSO");
            return;
        case Kind::Text: {
            const std::string_view text = cell.text;
            if (text.find_first_of(";\"\r\n") == std::string_view::npos) {
                out << text;
                return;
            }
            out << '"';
            for (const char c : text)
                out << (c == '"' ? "\"\"" : std::string(1, c));
            out << '"';
            return;
        }
    }
}

}  // namespace

const std::string& sample_csv() {
    static const std::string path = [] {
        const std::filesystem::path folder(RWD_BENCH_DATA_DIR);
        const std::filesystem::path file = folder / "sample_1m.csv";
        if (!std::filesystem::exists(file)) {
            std::cerr << "Writing " << file.string() << " once for the benchmarks...\n";
            std::filesystem::create_directories(folder);
            const Table& table = sample_table();
            std::ofstream out(file, std::ios::binary);
            out << "\xEF\xBB\xBF";
            for (std::size_t c = 0; c < table.column_count(); ++c)
                out << (c ? ";" : "") << table.name_text(c);
            out << "\r\n";
            for (std::size_t r = 0; r < table.row_count(); ++r) {
                for (std::size_t c = 0; c < table.column_count(); ++c) {
                    if (c)
                        out << ';';
                    write_csv_cell(out, table.view(r, c));
                }
                out << "\r\n";
            }
        }
        return file.string();
    }();
    return path;
}

}  // namespace rwd

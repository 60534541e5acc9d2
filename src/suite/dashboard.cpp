/*
 * Loads working files into the shared SuiteState and keeps the dashboard's labels, preview and
 * date figures in step with them. Both load methods set the paths and the name, then pass a
 * reading function to show_read, which stores the table in DF_GLOBAL and derives the rest from it.
 * recalculate_dates depends on that table and on GLOBAL_GCICLO, so it runs after a read and after
 * a change of cycle length. Failures do not leave these methods as exceptions: they end up as text
 * in the preview, in a label or through the printer.
 */
#include "suite/dashboard.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "common/data/cycle_length.h"
#include "common/data/date_coercion.h"
#include "common/data/error.h"
#include "common/data/frequency.h"
#include "common/data/path.h"
#include "common/data/sort.h"
#include "common/data/table_ops.h"
#include "common/data/table_text.h"
#include "common/data/text_utils.h"
#include "common/data/working_files.h"
#include "common/data/xlsx/text_checks.h"

namespace rwd {
namespace {

constexpr std::size_t kPreviewRows = 10;
constexpr double kDaysPerMonth = 30.44;
constexpr double kDaysPerYear = 365.25;

// Returns the matches in table order, since names that differ only in case can occur more than
// once. The result may be empty, so callers check before taking the first.
std::vector<std::size_t> columns_named(const Table& table, std::string_view name) {
    std::vector<std::size_t> found;
    for (std::size_t c = 0; c < table.column_count(); ++c) {
        if (equals_ignoring_case(table.name_text(c), name))
            found.push_back(c);
    }
    return found;
}

bool is_any_of(const std::string& name, std::initializer_list<std::string_view> wanted) {
    return std::any_of(wanted.begin(), wanted.end(),
                       [&](std::string_view w) { return equals_ignoring_case(name, w); });
}

std::string date_label(DateTime d) {
    return d.format("%d/%m/%Y");
}

// The hospital, drug and PDD columns (all columns when none is there), first
// rows only, with the first drug column cleaned.
Table build_preview(const Table& table) {
    // The picked columns keep the table's own order, and columns that share one of the names are
    // all kept.
    std::vector<std::size_t> picked;
    for (std::size_t c = 0; c < table.column_count(); ++c) {
        if (is_any_of(table.name_text(c), {"hospital", "drug_id", "pdd"}))
            picked.push_back(c);
    }
    if (picked.empty()) {
        for (std::size_t c = 0; c < table.column_count(); ++c)
            picked.push_back(c);
    }
    // Row numbers 0 to 9, or fewer for a short table: 3 rows give 0, 1, 2, and an empty table
    // gives none.
    std::vector<std::size_t> first_rows(std::min(kPreviewRows, table.row_count()));
    std::iota(first_rows.begin(), first_rows.end(), std::size_t{0});
    // Rows first: selecting every column of the whole table would copy it.
    Table preview = select(take_rows(table, first_rows), picked);
    for (std::size_t c = 0; c < preview.column_count(); ++c) {
        if (!equals_ignoring_case(preview.name_text(c), "drug_id"))
            continue;
        // A new column is filled and swapped in, because the cleaned ids are texts whatever kind
        // the original cells had.
        Column cleaned = preview.new_column();
        for (std::size_t r = 0; r < preview.row_count(); ++r)
            cleaned.push_text(clean_id(preview.view(r, c)));
        preview.column(c) = std::move(cleaned);
        break;
    }
    return preview;
}

}  // namespace

Dashboard::Dashboard(SuiteState& state, Printer print) : state_(state), print_(std::move(print)) {}

void Dashboard::load_universal_file(const std::optional<std::string>& path,
                                    const CsvChoices& choices) {
    lbl_file_format.text.clear();
    if (!path) {
        cancel_choice();
        return;
    }
    state_.LOADED_FILE_PATHS = {*path};
    show_name(base_name(*path));
    show_read([&] { return read_working_file(*path, choices); });
}

void Dashboard::load_universal_files(const std::vector<std::string>& paths,
                                     const CsvChoices& choices) {
    // Used for the count shown and to spot a single file; the read below resolves paths by itself.
    // If resolving throws, the list stays empty.
    std::vector<std::string> files;
    try {
        files = working_file_paths(paths);
    } catch (const std::exception&) {
        // The read below says why.
    }
    // Only one path that resolves to itself counts as a single file. A path that resolves to
    // something else goes on as a set, even when it yields just one file.
    if (files.size() == 1 && paths.size() == 1 && files.front() == paths.front()) {
        load_universal_file(paths.front(), choices);
        return;
    }
    lbl_file_format.text.clear();
    state_.LOADED_FILE_PATHS = paths;
    const std::string counted = fmt::format("{} file", files.size());
    show_name(counted);
    // The name is shown a second time because the row count is known only after the read. A true
    // result means DF_GLOBAL has just been set, so it can be dereferenced.
    if (show_read([&] { return read_working_files(paths, choices); }))
        show_name(
            fmt::format("{} · {} righe", counted, xlsx::grouped(state_.DF_GLOBAL->row_count())));
}

void Dashboard::show_name(const std::string& name) {
    lbl_loaded_file = {"📁 " + name, ColorRole::Success};
    lbl_dashboard_file = {"File Attivo: " + name, ColorRole::Success};
}

// The table is stored first, since the dates, preview and lists below all read DF_GLOBAL. If
// read_file throws, DF_GLOBAL keeps its former value. Date errors are caught inside
// recalculate_dates and so do not stop the preview. The result tells load_universal_files whether
// it may add the row count to the name.
bool Dashboard::show_read(const std::function<WorkingFile()>& read_file) {
    try {
        WorkingFile read = read_file();
        state_.DF_GLOBAL = std::move(read.table);
        lbl_file_format.text = read.csv ? dialect_text(*read.csv) : "";
        recalculate_dates();
        txt_dashboard_preview = table_text(build_preview(*state_.DF_GLOBAL));
        lbl_unique_hospitals = {"Hospital: " + get_unique_list(*state_.DF_GLOBAL, "hospital"),
                                ColorRole::Info};
        lbl_unique_drugs = {"Drug ID: " + get_unique_list(*state_.DF_GLOBAL, "drug_id"),
                            ColorRole::Info};
        lbl_unique_pdds = {"PDD: " + get_unique_list(*state_.DF_GLOBAL, "pdd"), ColorRole::Info};
        return true;
    } catch (const std::exception& e) {
        txt_dashboard_preview = std::string("Errore nell'anteprima: ") + e.what();
        return false;
    }
}

// The file format label is not touched here, because load_universal_file clears it before calling.
void Dashboard::cancel_choice() {
    state_.LOADED_FILE_PATHS.clear();
    lbl_loaded_file = {"Nessun file selezionato", ColorRole::Danger};
    lbl_dashboard_file = {"Nessun file selezionato", ColorRole::Danger};
    txt_dashboard_preview.clear();
    lbl_unique_hospitals = {"Hospital: N/D", ColorRole::Secondary};
    lbl_unique_drugs = {"Drug ID: N/D", ColorRole::Secondary};
    lbl_unique_pdds = {"PDD: N/D", ColorRole::Secondary};
}

void Dashboard::recalculate_dates() {
    if (!state_.DF_GLOBAL || state_.DF_GLOBAL->empty())
        return;
    const Table& table = *state_.DF_GLOBAL;
    try {
        // "dos" wins; without it, the first of the other date columns.
        std::optional<std::size_t> main_column;
        if (const auto dos = columns_named(table, "dos"); !dos.empty())
            main_column = dos.front();
        // Here the table's order decides, not the order of the names: if "data" stands before
        // "dmint", "data" is used. The loop condition stops at the first match and skips the
        // search when "dos" was found.
        for (std::size_t c = 0; c < table.column_count() && !main_column; ++c) {
            if (is_any_of(table.name_text(c), {"dmint", "dmaxt", "data"}))
                main_column = c;
        }
        if (!main_column)
            return;

        const Column& column = table.column(*main_column);
        std::optional<DateTime> earliest, latest;
        // Both ends come from the one chosen column in a single pass. Cells that cannot be read as
        // dates are skipped, and earliest and latest are set together by the first one that can.
        for (std::size_t r = 0; r < column.size(); ++r) {
            const std::optional<DateTime> date = try_to_datetime(column.view(r));
            if (!date)
                continue;
            const DateTime d = *date;
            if (!earliest || d < *earliest)
                earliest = d;
            if (!latest || d > *latest)
                latest = d;
        }
        if (!earliest)
            return;

        // From 01/01/2023 to 31/12/2023 with a cycle of 28 days, the projected date is 28/01/2024
        // and the span 392 days, shown as "Diff: 12.9 mesi (1.07 anni)". The span runs to the
        // projected date, not to the latest one.
        const std::optional<DateTime> projected =
            latest->plus_days(static_cast<double>(state_.GLOBAL_GCICLO));
        const std::int64_t span = projected ? floor_days_between(*earliest, *projected) : 0;
        const double months = static_cast<double>(span) / kDaysPerMonth;
        const double years = static_cast<double>(span) / kDaysPerYear;

        lbl_date_min.text = "Min dminT: " + date_label(*earliest);
        lbl_date_max.text = "Max dmaxT: " + date_label(*latest);
        // An empty projection means the sum is out of the range of dates. The minimum and maximum
        // are written before this test because they are valid all the same; the throw goes to the
        // catch below, which prints the reason.
        if (!projected) {
            throw Error("data proiettata fuori dall'intervallo rappresentabile (" +
                        date_label(*latest) + " + " + std::to_string(state_.GLOBAL_GCICLO) +
                        " giorni)");
        }
        lbl_date_proj.text = "Max dmaxT + GCiclo: " + date_label(*projected);
        lbl_date_diff.text = fmt::format("Diff: {:.1f} mesi ({:.2f} anni)", months, years);
    } catch (const std::exception& e) {
        print_(std::string("Errore ricalcolo date: ") + e.what());
    }
}

// Text that is not a valid length only changes the status label, and the former cycle stays in
// use. A valid one must be stored before recalculate_dates, which reads it from the state.
void Dashboard::update_global_gciclo(const std::string& entry_text) {
    const std::optional<std::int64_t> days = read_cycle_days(entry_text);
    if (!days) {
        lbl_gciclo_status = {"Err", ColorRole::Danger};
        return;
    }
    state_.GLOBAL_GCICLO = *days;
    lbl_gciclo_status = {cycle_status_text(*days), ColorRole::Success};
    recalculate_dates();
}

std::string cycle_status_text(std::int64_t days) {
    return "OK (" + std::to_string(days) + " gg)";
}

// Gives one id the same text however its cell was stored: integer 12, real 12.0 and text that
// parse_decimal reads as 12 all become "12". Decimals are cut, not rounded, so 12.7 also gives
// "12". Dates, texts that are not numbers and non-finite values fall through to their trimmed cell
// text, and a missing cell gives an empty string.
std::string clean_id(const CellView& value) {
    std::optional<double> number;
    switch (value.kind) {
        case Kind::Missing:
            return "";
        case Kind::Integer:
            return std::to_string(value.integer);
        case Kind::Boolean:
            return value.integer != 0 ? "1" : "0";
        case Kind::Real:
            number = value.real;
            break;
        case Kind::Text:
            number = parse_decimal(value.text);
            break;
        case Kind::DateTime:
            break;
    }
    if (number && std::isfinite(*number)) {
        const double whole = std::trunc(*number);
        // Cutting -0.4 leaves a negative zero, which would print as "-0", so zero is written by
        // hand.
        return whole == 0 ? "0" : fmt::format("{:.0f}", whole);
    }
    return std::string(trim_blanks(cell_text(value.to_cell())));
}

std::string get_unique_list(const Table& table, std::string_view name) {
    const std::vector<std::size_t> found = columns_named(table, name);
    if (found.empty())
        return "N/D";
    const Column& column = table.column(found.front());
    const bool is_drug = equals_ignoring_case(name, "drug_id");

    // Drug ids are made distinct twice: "12" and "12.0" differ as stored, but both clean to "12"
    // and must be listed once. Sorting comes last, so that it orders the cleaned texts, which are
    // the ones shown.
    Column unique = distinct(column);
    if (is_drug) {
        // Equal values clean alike, so only the distinct ones are cleaned.
        Column cleaned = table.new_column();
        cleaned.reserve(unique.size());
        for (std::size_t i = 0; i < unique.size(); ++i)
            cleaned.push_text(clean_id(unique.view(i)));
        unique = distinct(cleaned);
    }
    unique = sorted(unique);
    std::string joined;
    for (std::size_t i = 0; i < unique.size(); ++i) {
        if (i > 0)
            joined += ", ";
        joined += cell_text(unique.cell(i));
    }
    return joined;
}

}  // namespace rwd

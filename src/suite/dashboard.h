#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/data/csv/csv_dialect.h"
#include "common/data/cycle_length.h"
#include "common/data/table.h"
#include "common/data/working_file.h"
#include "common/ui/color_role.h"
#include "suite/suite_state.h"

namespace rwd {

// What the status label beside the cycle entry shows for an accepted length.
std::string cycle_status_text(std::int64_t days);

struct LabelState {
    std::string text;
    ColorRole role = ColorRole::None;
    friend bool operator==(const LabelState&, const LabelState&) = default;
};

// The working file, the global cycle length and what the dashboard shows of
// them, without any widget: the main window mirrors this state, and `rwd info`
// prints it, so the two never disagree.
class Dashboard {
  public:
    // Where the dashboard's own messages go (standard output in the suite).
    using Printer = std::function<void(const std::string&)>;

    Dashboard(SuiteState& state, Printer print);

    const SuiteState& state() const { return state_; }

    // What the dashboard widgets show.
    LabelState lbl_loaded_file{"Nessun file selezionato", ColorRole::Danger};
    LabelState lbl_dashboard_file{"Nessun file caricato", ColorRole::None};
    LabelState lbl_gciclo_status{cycle_status_text(kDefaultCycleDays), ColorRole::Success};
    LabelState lbl_date_min{"Min dminT: N/D", ColorRole::Info};
    LabelState lbl_date_max{"Max dmaxT: N/D", ColorRole::Info};
    LabelState lbl_date_proj{"Max + GCiclo: N/D", ColorRole::Success};
    LabelState lbl_date_diff{"Diff: N/D", ColorRole::Warning};
    LabelState lbl_unique_hospitals{"Hospital: N/D", ColorRole::None};
    LabelState lbl_unique_drugs{"Drug ID: N/D", ColorRole::None};
    LabelState lbl_unique_pdds{"PDD: N/D", ColorRole::None};
    std::string txt_dashboard_preview;
    // How the CSV or TXT working file was read; empty for a workbook, a failed
    // read or no choice.
    LabelState lbl_file_format{"", ColorRole::Info};

    // The user chose `path` in the file dialog, or cancelled it (no value);
    // `choices` fix what of a CSV or TXT file's dialect the user forced.
    void load_universal_file(const std::optional<std::string>& path,
                             const CsvChoices& choices = {});
    // As load_universal_file, for several files or folders read as one (read_working_files);
    // one file is shown as load_universal_file shows it.
    void load_universal_files(const std::vector<std::string>& paths,
                              const CsvChoices& choices = {});
    // The cycle-length entry now reads `entry_text`.
    void update_global_gciclo(const std::string& entry_text);
    void recalculate_dates();

  private:
    void cancel_choice();
    // Names the working file in both labels.
    void show_name(const std::string& name);
    // Reads the working file with `read_file` and shows it, or the failure in the preview;
    // whether it was read.
    bool show_read(const std::function<WorkingFile()>& read_file);
    SuiteState& state_;
    Printer print_;
};

// Drug identifier as a text: numbers cut to their integer part, other values trimmed.
std::string clean_id(const CellView& value);

// Sorted distinct values of the first column named `name` (letter case
// ignored), as ", "-joined cell texts; "N/D" without such a column. Throws
// OrderError when the values cannot be sorted.
std::string get_unique_list(const Table& table, std::string_view name);

}  // namespace rwd

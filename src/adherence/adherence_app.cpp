/*
 * Runs the adherence window: it takes in a table, shows its averages and chart, and exports
 * results, measures or a PDF report. A table comes either straight from files or from measures
 * computed out of dispensings; both ways put it in df_ and call process_data, which fills
 * result_df_, the stats label and the chart. The export handlers work from that stored state and
 * do nothing while it is empty. Computed measures outlive a later file load, so the paths kept
 * beside them tell which input they came from.
 */
#include "adherence/adherence_app.h"

#include <QFrame>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <utility>

#include "adherence/adherence_export.h"
#include "adherence/adherence_plot.h"
#include "adherence/adherence_texts.h"
#include "adherence/measures_workbook.h"
#include "common/data/closing_date.h"
#include "common/data/error.h"
#include "common/data/working_files.h"
#include "common/ui/chart_area.h"
#include "common/ui/date_dialog.h"
#include "common/ui/dialogs.h"
#include "common/ui/file_filter.h"
#include "common/ui/handlers.h"
#include "common/ui/key_shortcuts.h"
#include "common/ui/qt_text.h"
#include "common/ui/save_with_dialog.h"
#include "common/ui/theme.h"
#include "common/ui/tool_layout.h"
#include "report/report_save.h"

namespace rwd {
namespace {

constexpr int kButtonChars = 25;
constexpr int kFileWrapPixels = 200;
constexpr double kFigureWidthInches = 10;
constexpr double kFigureHeightInches = 8;

QPushButton* add_button(QVBoxLayout* column, const QString& text, ColorRole role,
                        ButtonLook look = ButtonLook::Solid) {
    return add_column_button(column, text, role, kButtonChars, look);
}

}  // namespace

// Being a QObject child of root, this object is deleted with it. Both panels must be built before
// they can be laid out side by side.
AdherenceApp::AdherenceApp(QWidget* root) : QObject(root), root(root) {
    build_left_panel();
    build_right_panel();
    lay_out_beside(root, left_panel, right_panel);
}

void AdherenceApp::build_left_panel() {
    left_panel = new QFrame;
    QVBoxLayout* column = new_control_column(left_panel, QStringLiteral("left_panel"));
    add_heading_with_guide(column, QStringLiteral("Opzioni"), 16, "aderenze");

    QPushButton* load =
        add_button(column, QStringLiteral("📂 Carica Dati Excel"), ColorRole::Primary);
    connect(load, &QPushButton::clicked, this, guarded_slot([this] { load_file(); }));
    press_on_keys(root, QKeySequence::Open, load);
    QPushButton* compute = add_button(column, QStringLiteral("🧮 Calcola da dispensazioni"),
                                      ColorRole::Primary, ButtonLook::Outline);
    connect(compute, &QPushButton::clicked, this,
            guarded_slot([this] { compute_from_dispensings(); }));

    lbl_file = new QLabel(QStringLiteral("Nessun file caricato"));
    set_inverse_role(lbl_file, ColorRole::Light);
    lbl_file->setWordWrap(true);
    // The fixed width makes a long list of file names wrap instead of widening the column.
    lbl_file->setFixedWidth(kFileWrapPixels);
    lbl_file->setMargin(4);
    column->addWidget(lbl_file, 0, Qt::AlignHCenter);
    lbl_hint = new QLabel;
    set_role(lbl_hint, ColorRole::Warning);
    lbl_hint->setWordWrap(true);
    lbl_hint->setFixedWidth(kFileWrapPixels);
    // Hidden until point_to_measures shows it; a load or a computation that succeeds hides it
    // again.
    lbl_hint->hide();
    column->addWidget(lbl_hint, 0, Qt::AlignHCenter);

    add_separator(column);

    QPushButton* save =
        add_button(column, QStringLiteral("💾 Esporta Risultati"), ColorRole::Success);
    connect(save, &QPushButton::clicked, this, guarded_slot([this] { export_results(); }));
    QPushButton* save_measures = add_button(column, QStringLiteral("💾 Esporta Misure"),
                                            ColorRole::Success, ButtonLook::Outline);
    connect(save_measures, &QPushButton::clicked, this,
            guarded_slot([this] { export_measures(); }));
    report_pdf_button = add_button(column, QString::fromUtf8(kReportButtonText), ColorRole::Info,
                                   ButtonLook::Outline);
    connect(report_pdf_button, &QPushButton::clicked, this, guarded_slot([this] {
                if (!df_ || !result_df_)
                    return;
                // Measures go into the report only if they came from the files now shown. Computed
                // from A and followed by a load of B, measures_paths_ is A and data_paths_ is B,
                // so the report gets none.
                const bool computed = measures_ && measures_paths_ == data_paths_;
                save_window_report(root,
                                   adherence_window_report(data_paths_, summarise_adherence(*df_),
                                                           computed ? measures_ : std::nullopt),
                                   std::string(kAdherenceSaveErrorTitle));
            }));

    stats_frame = new QGroupBox(QStringLiteral("Medie Globali"));
    style_titled_frame(stats_frame, ColorRole::Info);
    auto* stats_layout = new QVBoxLayout(stats_frame);
    lbl_stats = new QLabel(QStringLiteral("..."));
    lbl_stats->setFont(theme_font(FontFamily::Consolas, 10));
    lbl_stats->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    stats_layout->addWidget(lbl_stats);
    column->addWidget(stats_frame);
    column->addStretch(1);
}

void AdherenceApp::build_right_panel() {
    right_panel = new QFrame;
    right_panel->setObjectName(QStringLiteral("right_panel"));
    canvas = fill_with_chart(right_panel, kFigureWidthInches, kFigureHeightInches, true);
    // The plot and its two value axes are borrowed from the canvas, so these pointers are valid
    // only as long as it lives.
    fig = canvas->plot();
    ax1 = fig->yAxis;
    ax2 = fig->yAxis2;
    show_empty_adherence_axes(*fig);
    fig->replot();
}

void AdherenceApp::load_file() {
    const std::vector<std::string> paths =
        dialogs().open_files(root, "", table_file_filters({"Excel files", "*.xlsx *.xls"}));
    if (!paths.empty())
        load_file_from_path(paths);
}

void AdherenceApp::load_file_from_path(const std::vector<std::string>& paths) {
    // Declared outside the try so that it survives the exception: the hint is set after the error
    // box, not instead of it.
    bool dispensings = false;
    try {
        const BusyCursor busy;
        df_ = read_working_files(paths).table;
        data_paths_ = paths;
        lbl_hint->hide();
        lbl_file->setText(qt_text("File: " + working_files_label(paths)));
        try {
            check_adherence_columns(*df_);
        } catch (const MissingColumnError&) {
            dispensings = has_dispensing_columns(*df_);
            // Rethrown so that the outer handler reports the missing columns like any other
            // failure. The busy cursor object is already destroyed when that handler runs.
            throw;
        }
        process_data();
    } catch (const std::exception& e) {
        dialogs().error(root, std::string(kAdherenceErrorTitle), adherence_error_text(e.what()));
    }
    if (dispensings)
        point_to_measures(working_files_label(paths));
}

void AdherenceApp::point_to_measures(const std::string& name) {
    // Replaces the "File: ..." text that the load had set before it found the columns missing.
    lbl_file->setText(qt_text(kNoMeasuresLabel));
    lbl_hint->setText(qt_text(dispensings_hint_text(name)));
    lbl_hint->show();
}

// Needs a table in df_, which both callers set just before. An exception is left to them to
// report.
void AdherenceApp::process_data() {
    // Computed whole first: a table that cannot be summarised leaves the previous
    // results, stats text and chart as they were.
    AdherenceSummary summary = summarise_adherence(*df_);
    // Must come before draw_plot, which reads result_df_. Moving this one member out leaves the
    // averages in the summary usable below.
    result_df_ = std::move(summary.result_df);
    lbl_stats->setText(qt_text(stats_text(summary)));
    draw_plot(summary.global_means);
}

void AdherenceApp::draw_plot(const RatioMeans& global_means) {
    show_adherence_chart(*fig, adherence_chart(*result_df_, global_means));
    fig->replot();
    // Called after the new chart is in place, so that it meets the new axes and not the previous
    // ones.
    canvas->remember_home();
}

SaveRequest AdherenceApp::save_request() const {
    std::vector<std::string> sources = data_paths_;
    // The inputs of the table shown are followed by those of the last computed measures: {B, A}
    // after computing from A and loading B. Right after a computation the two lists are equal and
    // each path appears twice.
    sources.insert(sources.end(), measures_paths_.begin(), measures_paths_.end());
    return {"", {{"Excel files", "*.xlsx"}}, std::string(kAdherenceSaveErrorTitle), {}, sources};
}

void AdherenceApp::show_saved(const SaveResult& saved) {
    if (saved.cancelled)
        return;
    if (saved.saved) {
        // Reached only when a file was written. A save that neither succeeded nor was cancelled
        // gets no box here, just the focus back.
        dialogs().information(root, std::string(kAdherenceExportTitle),
                              adherence_saved_text(*saved.saved));
    }
    force_focus(root);
}

void AdherenceApp::export_results() {
    if (!result_df_)
        return;
    SaveRequest request = save_request();
    // Besides the error stream, a box: the user pressed the button and waits for an answer.
    request.failure_to_error_stream = true;
    const SaveResult saved = save_with_dialog(root, request, [this](const std::string& out) {
        write_adherence_export(out, *result_df_);
    });
    show_saved(saved);
}

// Asks for the files, the gap, the closing date and the grouping in turn. Nothing is stored until
// all are answered, so cancelling at any question leaves the window as it was.
void AdherenceApp::compute_from_dispensings() {
    const std::vector<std::string> paths =
        dialogs().open_files(root, "", table_file_filters({"Excel files", "*.xlsx"}));
    if (paths.empty())
        return;
    const std::optional<long long> gap =
        dialogs().ask_integer(root, "Gap (giorni)", "Gap (giorni)", 0, kDefaultEpisodeGap);
    // Tests whether an answer was given, not its value: a gap of 0 goes on.
    if (!gap)
        return;
    // Left empty, the run closes at the latest dispensing, as the command line does.
    const ClosingDateAnswer closing = DateDialog::ask_closing_date_or_blank(root);
    // No date and not blank means the dialog was cancelled; blank is a valid answer that leaves
    // close empty.
    if (!closing.date && !closing.blank)
        return;
    const std::optional<bool> by_drug =
        dialogs().ask_yes_no(root, "Calcola da dispensazioni", "Calcolare per paziente e farmaco?");
    // Here too only a missing answer stops the run. "No" is a present false and is passed on as
    // by_drug.
    if (!by_drug)
        return;
    std::optional<DateTime> close;
    if (closing.date) {
        close = read_closing_date(*closing.date);
        // An unreadable date ends the run, as going on with close empty would silently compute to
        // the latest dispensing instead.
        if (!close) {
            refuse_closing_date(root);
            return;
        }
    }
    try {
        const BusyCursor busy;
        AdherenceMeasures computed =
            compute_adherence_measures(read_working_files(paths).table, {*gap, close, *by_drug});
        // process_data replaces nothing when it fails, so only df needs putting back.
        std::optional<Table> previous = std::exchange(df_, computed.rows);
        // df_ now holds a copy of the computed rows, since computed is still needed whole for the
        // label and for measures_.
        try {
            process_data();
        } catch (...) {
            df_ = std::move(previous);
            throw;
        }
        // Paths and label change only once the chart is drawn, so a failure above leaves them
        // describing the earlier table. Equal path lists are what lets the report include these
        // measures.
        data_paths_ = paths;
        measures_paths_ = paths;
        lbl_hint->hide();
        lbl_file->setText(
            qt_text(measures_file_label(working_files_label(paths), computed, close.has_value())));
        // Moved last, because the label text above still reads computed.
        measures_ = std::move(computed);
    } catch (const std::exception& e) {
        dialogs().error(root, std::string(kAdherenceErrorTitle), measures_error_text(e.what()));
    }
    force_focus(root);
}

void AdherenceApp::export_measures() {
    if (!measures_)
        return;
    // Saves the last computed measures even if another file has been loaded since, hence the name
    // taken from measures_paths_ and not from data_paths_.
    show_saved(save_with_dialog(root, save_request(), [this](const std::string& out) {
        write_measures_workbook(out, *measures_, working_files_name(measures_paths_));
    }));
}

}  // namespace rwd

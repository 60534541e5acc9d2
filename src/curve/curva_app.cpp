/*
 * Runs the window of an enrollment chart: it builds the controls, reads files, reduces the table
 * to spans per patient, draws, and computes a TTD run from the reduced table. Loading goes from
 * df_ through process_data to agg_df_ and patients_, and then to draw_plot; changing the threshold
 * repeats only the drawing. A TTD run reads agg_df_ and not the chart, so the threshold has no
 * part in it.
 */
#include "curve/curva_app.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <memory>
#include <utility>

#include "common/data/closing_date.h"
#include "common/data/error.h"
#include "common/data/local_time.h"
#include "common/data/working_files.h"
#include "common/ui/chart_area.h"
#include "common/ui/date_dialog.h"
#include "common/ui/dialogs.h"
#include "common/ui/file_filter.h"
#include "common/ui/handlers.h"
#include "common/ui/key_shortcuts.h"
#include "common/ui/qt_text.h"
#include "common/ui/theme.h"
#include "common/ui/tool_layout.h"
#include "curve/chart_ticks.h"
#include "curve/curve_texts.h"
#include "curve/enrollment_chart.h"
#include "curve/enrollment_plot.h"
#include "curve/enrollment_view.h"
#include "curve/segment_hover.h"
#include "curve/span_table.h"
#include "curve/ttd.h"
#include "curve/ttd_results.h"
#include "curve/wrapping_label.h"

namespace rwd {
namespace {

constexpr int kButtonChars = 20;
constexpr int kInfoWrapPixels = 180;
constexpr double kFigureWidthInches = 10;
constexpr double kFigureHeightInches = 8;

QPushButton* add_button(QVBoxLayout* column, const QString& text, ColorRole role) {
    return add_column_button(column, text, role, kButtonChars);
}

}  // namespace

// Both panels must exist before they are laid side by side. codes_ starts as a fresh pool, so
// codes() has a column to return before the first load.
CurvaApp::CurvaApp(QWidget* root, ToolContext context)
    : QObject(root),
      root(root),
      context_(std::move(context)),
      codes_(std::make_shared<StringPool>()) {
    build_sidebar();
    build_main_area();
    lay_out_beside(root, sidebar, main_area);
}

void CurvaApp::build_sidebar() {
    sidebar = new QFrame;
    QVBoxLayout* column = new_control_column(sidebar, QStringLiteral("sidebar"));

    add_heading_with_guide(column, QStringLiteral("Controlli"), 14, "curve-ttd");
    QPushButton* load = add_button(column, QStringLiteral("📂 Carica Excel"), ColorRole::Primary);
    connect(load, &QPushButton::clicked, this, guarded_slot([this] { load_file(); }));
    press_on_keys(root, QKeySequence::Open, load);

    lbl_threshold = new QLabel;
    column->addWidget(lbl_threshold, 0, Qt::AlignHCenter);
    // Fills the label just made; called any earlier it would go through a null pointer.
    show_threshold();
    lbl_projection = new QLabel(qt_text(kNoProjectionText));
    lbl_projection->setAlignment(Qt::AlignCenter);
    set_role(lbl_projection, ColorRole::Info);
    column->addWidget(lbl_projection, 0, Qt::AlignHCenter);

    QPushButton* threshold =
        add_button(column, QStringLiteral("Imposta Soglia"), ColorRole::Secondary);
    connect(threshold, &QPushButton::clicked, this, guarded_slot([this] { set_threshold(); }));

    add_separator(column);

    add_heading(column, QStringLiteral("Analisi TTD"), 12);
    QPushButton* ttd = add_button(column, QStringLiteral("Prepara per TTD"), ColorRole::Success);
    connect(ttd, &QPushButton::clicked, this, guarded_slot([this] { prepara_per_TTD(); }));

    column->addStretch(1);
    lbl_info = new WrappingLabel(qt_text(kCurveStartInfo));
    set_inverse_role(lbl_info, ColorRole::Light);
    lbl_info->setWordWrap(true);
    lbl_info->setFixedWidth(kInfoWrapPixels);
    lbl_info->setMargin(4);
    column->addWidget(lbl_info, 0, Qt::AlignHCenter);
}

void CurvaApp::build_main_area() {
    main_area = new QFrame;
    main_area->setObjectName(QStringLiteral("main_area"));
    canvas = fill_with_chart(main_area, kFigureWidthInches, kFigureHeightInches, true);
    fig = canvas->plot();
    ax1 = fig->axisRect();
    ax2 = fig->yAxis2;
    show_empty_axes(*fig);
    fig->replot();
}

void CurvaApp::show_threshold() {
    lbl_threshold->setText(qt_text(threshold_label_text(threshold_)));
}

void CurvaApp::load_file() {
    const std::vector<std::string> paths = dialogs().open_files(
        root, std::string(kCurveOpenTitle), table_file_filters({"Excel files", "*.xlsx *.xls"}));
    if (!paths.empty())
        load_file_from_path(paths);
}

void CurvaApp::load_file_from_path(const std::vector<std::string>& paths) {
    try {
        const BusyCursor busy;
        df_ = read_working_files(paths).table;
        // The old order belongs to the replaced table. Dropping it at once means that if a later
        // step throws, draw_plot refuses instead of drawing the new rows in the old patients'
        // order.
        patients_.reset();
        convert_dos_strict(*df_);
        lbl_info->setText(qt_text(curve_loaded_file_text(working_files_label(paths))));
        process_data();
        // Set once agg_df_ exists but before drawing, so the names still match the reduced table
        // when either the reduction or the drawing fails.
        agg_files_ = paths;
        draw_plot();
    } catch (const std::exception& e) {
        dialogs().error(root, std::string(kCurveErrorTitle), curve_load_error_text(e.what()));
    }
}

// Needs df_ to be set. Both results are built in locals and stored at the end, so a failure in the
// reduction keeps the previous agg_df_ and codes_. The codes are read before the table is moved
// away.
void CurvaApp::process_data() {
    SpanOrder patients = span_order(*df_);
    Table reduced = span_table(*df_, patients);
    codes_ = reduced.column("code");
    agg_df_ = std::move(reduced);
    patients_ = std::move(patients);
}

void CurvaApp::draw_plot() {
    if (!agg_df_ || !patients_)
        throw Error("nessuna tabella dei periodi da disegnare: caricare di nuovo il file");
    const BusyCursor busy;
    // Computed whole before anything on screen changes: a chart that cannot be drawn
    // leaves the previous one as it was.
    EnrollmentChart chart = enrollment_chart(*df_, *patients_, threshold_);
    lbl_projection->setText(qt_text(chart.projection));
    // The guarded pointer turns null on delete, so view() does not return the old view even if
    // building the new one throws. The hover handler is then taken from the new view.
    delete view_;
    view_ = new EnrollmentView(fig, std::move(chart));
    cursor_ = view_->hover();
    fig->replot();
    canvas->remember_home();
}

void CurvaApp::set_threshold() {
    const std::optional<long long> value = dialogs().ask_integer(
        root, std::string(kThresholdTitle), std::string(kThresholdPrompt), 1, threshold_);
    if (!value)
        return;
    threshold_ = *value;
    show_threshold();
    if (df_)
        draw_plot();
}

// Asks its questions one after another; a cancelled or refused one ends the run before anything is
// computed, with the chart unchanged.
void CurvaApp::prepara_per_TTD() {
    if (!agg_df_) {
        dialogs().warning(root, std::string(kNoSpanTableTitle), std::string(kNoSpanTableText));
        return;
    }
    const std::optional<long long> gap =
        dialogs().ask_integer(root, std::string(kGapTtdTitle), std::string(kGapTtdPrompt), 0);
    // This tests whether an answer was given, not its value, so a gap of 0 goes on.
    if (!gap)
        return;
    const std::optional<std::string> closing = DateDialog::ask_closing_date(root);
    if (!closing)
        return;
    const std::optional<double> cycle =
        dialogs().ask_real(root, std::string(kCycleTitle), std::string(kCyclePrompt), 0,
                           static_cast<double>(context_.cycle_length()));
    if (!cycle)
        return;
    // The date arrives as text and is parsed only after the last question. An unreadable one is
    // refused here, and a readable one is then checked against the span table.
    const std::optional<DateTime> dchius = read_closing_date(*closing);
    if (!dchius) {
        refuse_closing_date(root);
        return;
    }
    if (const auto refusal = ttd_closing_date_refusal(*agg_df_, *dchius)) {
        dialogs().error(root, "Errore Data", *refusal);
        return;
    }
    // Named as `rwd km` names its FILE arguments.
    const TtdRunSource source{fmt::format("{}", fmt::join(agg_files_, ", ")),
                              {*gap, *dchius, *cycle},
                              local_now(),
                              agg_files_};
    TtdRun run;
    {
        const BusyCursor busy;
        // The same inputs go to the calculation and to the results window, so the window describes
        // the run it shows.
        run = compute_ttd(*agg_df_, source.inputs);
    }
    show_ttd_results(run.results_df, std::move(run.df_calc), source);
    // Only df_calc was moved out of run, so puntoxKM can still be read. It is converted to days
    // since 1970 because that is the chart's unit.
    add_xkm_line(*fig, chart_days(run.puntoxKM));
    fig->replot();
}

TtdResultsWindow* CurvaApp::show_ttd_results(const Table& results_df, Table df_calc,
                                             TtdRunSource source) {
    auto* window = new TtdResultsWindow(root, results_df, std::move(df_calc), std::move(source));
    window->show();
    return window;
}

}  // namespace rwd

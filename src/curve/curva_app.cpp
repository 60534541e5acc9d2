#include "curve/curva_app.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <exception>
#include <memory>

#include "common/data/error.h"
#include "common/data/local_time.h"
#include "common/data/path.h"
#include "common/data/workbook_reader.h"
#include "common/ui/chart_area.h"
#include "common/ui/dialogs.h"
#include "common/ui/handlers.h"
#include "common/ui/qt_text.h"
#include "common/ui/theme.h"
#include "curve/chart_ticks.h"
#include "curve/closing_date.h"
#include "curve/date_dialog.h"
#include "curve/enrollment_chart.h"
#include "curve/enrollment_plot.h"
#include "curve/segment_hover.h"
#include "curve/span_table.h"
#include "curve/ttd.h"
#include "curve/ttd_results.h"
#include "curve/wrapping_label.h"
#include "suite/suite_state.h"

namespace rwd {
namespace {

constexpr int kButtonChars = 20;
constexpr int kInfoWrapPixels = 180;
constexpr double kFigureWidthInches = 10;
constexpr double kFigureHeightInches = 8;

QPushButton* add_button(QVBoxLayout* column, const QString& text, ColorRole role) {
    return add_column_button(column, text, role, kButtonChars);
}

QLabel* add_heading(QVBoxLayout* column, const QString& text, int points) {
    auto* heading = new QLabel(text);
    heading->setFont(theme_font(FontFamily::Helvetica, points, true));
    column->addWidget(heading, 0, Qt::AlignHCenter);
    return heading;
}

}  // namespace

CurvaApp::CurvaApp(QWidget* root)
    : QObject(root), root(root), codes_(std::make_shared<StringPool>()) {
    auto* split = new QHBoxLayout(root);
    split->setContentsMargins(0, 0, 0, 0);
    split->setSpacing(0);
    build_sidebar();
    build_main_area();
    split->addWidget(sidebar);
    split->addWidget(main_area, 1);
    // The window opens at the size of its contents (the figure's inches), as far as the
    // screen allows; Qt alone would open it at two thirds of the screen.
    root->resize(root->sizeHint().boundedTo(root->screen()->availableGeometry().size()));
}

void CurvaApp::build_sidebar() {
    sidebar = new QFrame;
    sidebar->setObjectName(QStringLiteral("sidebar"));
    set_role(sidebar, ColorRole::Light);
    auto* column = new QVBoxLayout(sidebar);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);

    add_heading(column, QStringLiteral("Controlli"), 14);
    QPushButton* load = add_button(column, QStringLiteral("📂 Carica Excel"), ColorRole::Primary);
    connect(load, &QPushButton::clicked, this, guarded_slot([this] { load_file(); }));

    lbl_threshold = new QLabel;
    column->addWidget(lbl_threshold, 0, Qt::AlignHCenter);
    show_threshold();
    lbl_projection = new QLabel(QStringLiteral("Max DOS + Soglia: N/D"));
    lbl_projection->setAlignment(Qt::AlignCenter);
    set_role(lbl_projection, ColorRole::Info);
    column->addWidget(lbl_projection, 0, Qt::AlignHCenter);

    QPushButton* threshold =
        add_button(column, QStringLiteral("Imposta Soglia"), ColorRole::Secondary);
    connect(threshold, &QPushButton::clicked, this, guarded_slot([this] { set_threshold(); }));

    auto* separator = new QFrame;
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    column->addWidget(separator);

    add_heading(column, QStringLiteral("Analisi TTD"), 12);
    QPushButton* ttd = add_button(column, QStringLiteral("Prepara per TTD"), ColorRole::Success);
    connect(ttd, &QPushButton::clicked, this, guarded_slot([this] { prepara_per_TTD(); }));

    column->addStretch(1);
    lbl_info = new WrappingLabel(QStringLiteral("Carica un file per iniziare"));
    set_inverse_role(lbl_info, ColorRole::Light);
    lbl_info->setWordWrap(true);
    lbl_info->setFixedWidth(kInfoWrapPixels);
    lbl_info->setMargin(4);
    column->addWidget(lbl_info, 0, Qt::AlignHCenter);
}

void CurvaApp::build_main_area() {
    main_area = new QFrame;
    main_area->setObjectName(QStringLiteral("main_area"));
    auto* layout = new QVBoxLayout(main_area);
    layout->setContentsMargins(0, 0, 0, 0);
    canvas = new ChartArea(kFigureWidthInches, kFigureHeightInches, true, main_area);
    layout->addWidget(canvas, 1);
    fig = canvas->plot();
    ax1 = fig->axisRect();
    ax2 = fig->yAxis2;
    show_empty_axes(*fig);
    fig->replot();
}

void CurvaApp::show_threshold() {
    lbl_threshold->setText(QStringLiteral("Soglia X: %1 gg").arg(threshold_));
}

void CurvaApp::load_file() {
    const std::optional<std::string> path =
        dialogs().open_file(root, "Seleziona file Excel", {{"Excel files", "*.xlsx *.xls"}});
    if (path)
        load_file_from_path(*path);
}

void CurvaApp::load_file_from_path(const std::string& path) {
    try {
        const BusyCursor busy;
        df_ = read_workbook(path);
        convert_dos_strict(*df_);
        lbl_info->setText(qt_text("File caricato:\n" + base_name(path)));
        process_data();
        agg_file_ = path;
        draw_plot();
    } catch (const std::exception& e) {
        dialogs().error(root, "Errore", std::string("Errore lettura file: ") + e.what());
    }
}

void CurvaApp::process_data() {
    Table reduced = span_table(*df_);
    codes_ = reduced.column("code");
    agg_df_ = std::move(reduced);
}

void CurvaApp::draw_plot() {
    if (!agg_df_)
        throw Error("nessuna tabella dei periodi da disegnare: caricare di nuovo il file");
    const BusyCursor busy;
    // Computed whole before anything on screen changes: a chart that cannot be drawn
    // leaves the previous one as it was.
    EnrollmentChart chart = enrollment_chart(*df_, *agg_df_, threshold_);
    lbl_projection->setText(qt_text(chart.projection));
    delete cursor_;
    show_enrollment_chart(*fig, chart);
    cursor_ = new SegmentHover(fig, std::move(chart.hover));
    fig->replot();
    canvas->remember_home();
}

void CurvaApp::set_threshold() {
    const std::optional<long long> value = dialogs().ask_integer(
        root, "Imposta soglia", "Inserisci valore limite per X (giorni):", 1, threshold_);
    if (!value)
        return;
    threshold_ = *value;
    show_threshold();
    if (df_)
        draw_plot();
}

void CurvaApp::prepara_per_TTD() {
    if (!agg_df_) {
        dialogs().warning(root, "Attenzione", "Carica prima un file ed elabora i dati.");
        return;
    }
    const std::optional<long long> gap =
        dialogs().ask_integer(root, "Gap TTD", "Inserisci gapTTD in giorni:", 0);
    if (!gap)
        return;
    const std::optional<std::string> closing =
        DateDialog::ask(root, QStringLiteral("Chiusura analisi"),
                        QStringLiteral("Inserisci data chiusura GG-MM-AAAA:"));
    if (!closing)
        return;
    const std::optional<double> cycle =
        dialogs().ask_real(root, "Lunghezza ciclo", "Inserisci lunghezza media ciclo in giorni:", 0,
                           static_cast<double>(suite_state().GLOBAL_GCICLO));
    if (!cycle)
        return;
    const std::optional<DateTime> dchius = read_closing_date(*closing);
    if (!dchius) {
        dialogs().error(root, "Errore Data", "Formato data non valido.");
        return;
    }
    if (const auto refusal = ttd_closing_date_refusal(*agg_df_, *dchius)) {
        dialogs().error(root, "Errore Data", *refusal);
        return;
    }
    const TtdRunSource source{agg_file_, {*gap, *dchius, *cycle}, local_now()};
    TtdRun run;
    {
        const BusyCursor busy;
        run = compute_ttd(*agg_df_, source.inputs);
    }
    show_ttd_results(run.results_df, std::move(run.df_calc), source);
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

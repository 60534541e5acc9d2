/*
 * Shows the figures of one TTD run as a table and a chart, and offers the export, the Kaplan–Meier
 * window and the PDF report. The constructor builds everything once from results_df, which it
 * doesn't keep; ttd_view supplies the cell texts and chart points. The per-patient table and the
 * run's source stay in members, because the buttons read them when pressed, long after
 * construction.
 */
#include "curve/ttd_results.h"
#include "curve/curve_texts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/ui/chart_area.h"
#include "common/ui/dialogs.h"
#include "common/ui/handlers.h"
#include "common/ui/key_shortcuts.h"
#include "common/ui/placed_labels.h"
#include "common/ui/qt_text.h"
#include "common/ui/save_with_dialog.h"
#include "common/ui/theme.h"
#include "common/ui/tool_layout.h"
#include "curve/km_window.h"
#include "curve/ttd.h"
#include "curve/ttd_view.h"
#include "report/report_save.h"
#include "report/window_reports.h"

namespace rwd {
namespace {

constexpr int kColumnPixels = 120;
constexpr double kFigureWidthInches = 8;
constexpr double kFigureHeightInches = 4;
// Red stands for the closed share and green for the open one, in the curves and in their labels
// alike.
const QColor kRed(0xff, 0x00, 0x00);
const QColor kGreen(0x00, 0x80, 0x00);

QVector<double> values(const std::vector<double>& v) {
    return QVector<double>(v.begin(), v.end());
}

QCPGraph* add_line(QCustomPlot* plot, const TtdChart& chart, const std::vector<double>& pct,
                   const QColor& colour, Qt::PenStyle style, QCPScatterStyle::ScatterShape shape,
                   const QString& name) {
    QCPGraph* graph = plot->addGraph();
    graph->setName(name);
    // The last argument tells QCustomPlot that the months are already in rising order, so it skips
    // sorting. This holds because ttd_marks writes its rows in the order of MONTH_THRESHOLDS and
    // ttd_chart keeps that order.
    graph->setData(values(chart.months), values(pct), true);
    graph->setPen(QPen(colour, 2, style));
    graph->setScatterStyle(QCPScatterStyle(shape, colour, colour, 7));
    return graph;
}

// Closed labels like to stand above and left of their point, open ones below and right of
// theirs; where that is taken, the other sides in turn.
std::vector<PointLabel> mark_labels(const TtdChart& chart) {
    using enum LabelSide;
    // The two side lists are exact opposites, entry by entry. At 50% closed both points of a mark
    // coincide, and the opposite first choices still send their labels apart.
    std::vector<PointLabel> labels;
    for (std::size_t i = 0; i < chart.months.size(); ++i) {
        labels.push_back(
            {{chart.months[i], chart.pct_closed[i]},
             qt_text(chart.closed_labels[i]),
             kRed,
             {AboveLeft, AboveRight, Left, Above, BelowLeft, Right, Below, BelowRight}});
        labels.push_back(
            {{chart.months[i], chart.pct_open[i]},
             qt_text(chart.open_labels[i]),
             kGreen,
             {BelowRight, BelowLeft, Right, Below, AboveRight, Left, Above, AboveLeft}});
    }
    return labels;
}

}  // namespace

TtdResultsWindow::TtdResultsWindow(QWidget* owner, const Table& results_df, Table df_calc,
                                   TtdRunSource source)
    : QWidget(owner, Qt::Window), df_calc_(std::move(df_calc)), source_(std::move(source)) {
    setWindowTitle(QStringLiteral("Risultati TTD"));
    // Qt deletes the window when it closes, so it has to be created with new, and a pointer to it
    // must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);

    heading = add_heading_with_guide(
        layout, QString::fromStdString(ttd_heading(source_.inputs.gapTTD)), 16, "risultati-ttd");
    set_role(heading, ColorRole::Primary);

    // build_table and build_chart create the widgets that table and canvas point to, so each has
    // to run before its addWidget. Neither member has a layout place until then.
    build_table(results_df);
    layout->addWidget(table);
    build_chart(results_df);
    // The stretch of 1 gives the chart the spare height; the table above has a fixed one.
    layout->addWidget(canvas, 1);

    export_button = new QPushButton(QStringLiteral("💾 Esporta Tabella xKaplanM"));
    style_button(export_button, ColorRole::Info, ButtonLook::Solid);
    connect(export_button, &QPushButton::clicked, this, guarded_slot([this] { export_xkm(); }));
    press_on_keys(this, QKeySequence::Save, export_button);
    close_on_escape(this);
    km_button = new QPushButton(QStringLiteral("📉 Kaplan–Meier"));
    style_button(km_button, ColorRole::Info, ButtonLook::Solid);
    connect(km_button, &QPushButton::clicked, this, guarded_slot([this] { open_kaplan_meier(); }));
    // The report is made from the members at the time the function is called, so it covers the
    // same run as the window.
    report_pdf_button = report_button(
        this, [this] { return ttd_window_report(source_, df_calc_); },
        std::string(kCurveSaveErrorTitle));
    auto* buttons = new QHBoxLayout;
    // Equal stretches on both ends keep the buttons centred.
    buttons->addStretch(1);
    buttons->addWidget(export_button);
    buttons->addWidget(km_button);
    buttons->addWidget(report_pdf_button);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    fit_on_screen(this, {900, 700}, owner);
}

void TtdResultsWindow::build_table(const Table& results_df) {
    const auto rows = ttd_table_rows(results_df);
    // The 5 here and in the cell loop below matches the five texts of each row and the entries of
    // kTtdTableHeadings; they change together.
    table = new QTableWidget(static_cast<int>(rows.size()), 5);
    set_role(table, ColorRole::Success);
    QStringList headings;
    for (const char* heading : kTtdTableHeadings)
        headings << QString::fromLatin1(heading);
    table->setHorizontalHeaderLabels(headings);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    table->horizontalHeader()->setDefaultSectionSize(kColumnPixels);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(rows[r][c]));
            item->setTextAlignment(Qt::AlignCenter);
            // The table takes ownership of the item.
            table->setItem(r, c, item);
        }
    }
    // Eight rows tall, no scrolling needed.
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Adds the header, eight rows and the frame at top and bottom: with a header of 25, rows of 30
    // and a frame of 1 that is 25 + 240 + 2 = 267 pixels. The 8 equals the number of
    // MONTH_THRESHOLDS and must follow it, since the scroll bar is off.
    table->setFixedHeight(table->horizontalHeader()->sizeHint().height() +
                          8 * table->verticalHeader()->defaultSectionSize() +
                          2 * table->frameWidth());
}

void TtdResultsWindow::build_chart(const Table& results_df) {
    const TtdChart chart = ttd_chart(results_df);
    canvas = new ChartArea(kFigureWidthInches, kFigureHeightInches, false, this);
    QCustomPlot* plot = canvas->plot();
    // The new row pushes the axes down by one and leaves cell 0, 0 free for the title.
    plot->plotLayout()->insertRow(0);
    plot->plotLayout()->addElement(
        0, 0,
        new QCPTextElement(plot, QStringLiteral("Curve di Trattamento"),
                           QFont(plot->font().family(), 12, QFont::Bold)));
    QCPGraph* closed = add_line(plot, chart, chart.pct_closed, kRed, Qt::SolidLine,
                                QCPScatterStyle::ssCircle, QStringLiteral("% Chiusi"));
    // Dashes and squares keep this curve distinct from the closed one without relying on colour.
    QCPGraph* open = add_line(plot, chart, chart.pct_open, kGreen, Qt::DashLine,
                              QCPScatterStyle::ssSquare, QStringLiteral("% Aperti"));
    QFont font = plot->font();
    font.setPointSizeF(8);
    // The item is given both graphs along with the labels, so it comes after the two add_line
    // calls.
    auto* labels = new PlacedLabelsItem(plot, mark_labels(chart), font, {closed, open});
    // Room at the ends of the axes, so a label beside the first or last point fits inside.
    const QSizeF label = labels->largest();
    // Half the marker plus 2 pixels: with the size 7 set in add_line this is 5.5, so a label 70
    // wide asks for 75.5 at each end of the month axis.
    const double gap = closed->scatterStyle().size() / 2 + 2;
    keep_room(plot->xAxis, {chart.month_range.first, chart.month_range.second}, label.width() + gap,
              label.width() + gap);
    // Up and down the label's height counts, not its width.
    keep_room(plot->yAxis, {chart.pct_range.first, chart.pct_range.second}, label.height() + gap,
              label.height() + gap);
    plot->xAxis->grid()->setVisible(true);
    plot->yAxis->grid()->setVisible(true);
    plot->legend->setVisible(true);
    plot->replot();
}

void TtdResultsWindow::export_xkm() {
    // The run's input files go along in the request, as no output of the run may be saved over
    // them.
    const SaveRequest request{
        "Salva tabella xKaplanM",
        {{"Excel", "*.xlsx"}},
        std::string(kCurveSaveErrorTitle),
        [](const std::string& description) { return curve_export_error_text(description); },
        source_.files};
    // The success box depends on saved, so it doesn't appear when no file was written.
    if (save_with_dialog(this, request, [this](const std::string& path) {
            write_xkm(path, df_calc_);
        }).saved) {
        dialogs().information(this, "Saved",
                              "Tabella xKaplanM salvata con formattazione (Giallo + Bold).");
    }
}

KaplanMeierWindow* TtdResultsWindow::open_kaplan_meier() {
    // Lives until the function returns, so it spans both building the window and showing it.
    const BusyCursor busy;
    auto* window = new KaplanMeierWindow(this, df_calc_, source_);
    window->show();
    return window;
}

}  // namespace rwd

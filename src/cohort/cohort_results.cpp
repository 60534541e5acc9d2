// The results window of CohortApp: key figures and pies, yearly table and bars.
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "cohort/cohort_app.h"
#include "cohort/cohort_charts.h"
#include "cohort/key_figures.h"
#include "cohort/pie_chart_view.h"
#include "common/data/table_text.h"
#include "common/ui/chart_area.h"
#include "common/ui/guide_link.h"
#include "common/ui/qt_text.h"
#include "common/ui/theme.h"
#include "common/ui/tool_layout.h"
#include "report/report_save.h"

namespace rwd {
namespace {

constexpr int kSpaceAboveHeading = 12;
constexpr double kPieWidthIn = 4.0;
constexpr double kPieHeightIn = 3.0;
constexpr double kBarsWidthIn = 8.0;
constexpr double kBarsHeightIn = 4.0;
// Text lines visible in the yearly table before it has to scroll.
constexpr int kTableLines = 8;

QGroupBox* titled_frame(const char* title, ColorRole role, QWidget* parent) {
    auto* frame = new QGroupBox(QString::fromUtf8(title), parent);
    style_titled_frame(frame, role);
    return frame;
}

QLabel* key_figure_label(const KeyFigureLine& line, QWidget* parent) {
    auto* label = new QLabel(qt_text(line.text), parent);
    switch (line.style) {
        case KeyFigureStyle::Heading:
            label->setFont(theme_font(FontFamily::Helvetica, 11, true));
            label->setContentsMargins(4, 2, 4, 2);
            set_inverse_role(label, ColorRole::Info);
            break;
        case KeyFigureStyle::DoseIntensity:
            label->setFont(theme_font(FontFamily::Helvetica, 12, true));
            set_role(label, ColorRole::Warning);
            break;
        // Plain values keep the label's default font and colour.
        case KeyFigureStyle::Value:
            break;
    }
    return label;
}

QWidget* key_figures_frame(const Risultati& risultati, std::int64_t gciclo, QWidget* parent) {
    QGroupBox* frame = titled_frame("Statistiche Chiave", ColorRole::Info, parent);
    auto* lines = new QVBoxLayout(frame);
    // Stays true until the first heading has been passed, so the space goes above the second
    // heading and later ones but not at the top of the frame.
    bool first_heading = true;
    for (const KeyFigureLine& line : statistiche_chiave(risultati, gciclo)) {
        if (line.style == KeyFigureStyle::Heading && !first_heading)
            lines->addSpacing(kSpaceAboveHeading);
        first_heading = first_heading && line.style != KeyFigureStyle::Heading;
        lines->addWidget(key_figure_label(line, frame));
    }
    // The stretch takes up the spare height and keeps the lines together at the top.
    lines->addStretch(1);
    return frame;
}

QWidget* general_tab(const Risultati& risultati, std::int64_t gciclo) {
    // Created without a parent; the tab widget takes ownership when the page is added.
    auto* tab = new QWidget();
    auto* layout = new QHBoxLayout(tab);
    // Stretch 0 here against 1 for the charts: extra window width goes to the pies.
    layout->addWidget(key_figures_frame(risultati, gciclo, tab), 0);

    QGroupBox* charts = titled_frame("Grafici di Distribuzione", ColorRole::Primary, tab);
    layout->addWidget(charts, 1);
    // The pies share the frame's whole height and width.
    auto* pies = new QHBoxLayout(charts);
    for (const auto& pie : {sex_pie(risultati), pdd_pie(risultati)}) {
        // A pie without data gets no placeholder, and the other then fills the frame.
        if (pie)
            pies->addWidget(new PieChartView(*pie, kPieWidthIn, kPieHeightIn, charts), 1);
    }
    return tab;
}

QWidget* yearly_table_frame(const std::optional<Table>& df_casi_annuali, QWidget* parent) {
    QGroupBox* frame = titled_frame("Dati Annuali (Tabella)", ColorRole::None, parent);
    auto* layout = new QVBoxLayout(frame);
    if (df_casi_annuali && df_casi_annuali->row_count() > 0) {
        auto* text = new QPlainTextEdit(qt_text(table_text(*df_casi_annuali)), frame);
        text->setFont(theme_font(FontFamily::Consolas, 9));
        // Wrapped rows would break the columns, which line up only because the font is monospaced.
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        style_round_scroll_bars(text);
        const QMargins margins = text->contentsMargins();
        // Eight text lines plus the document margin above and below and the widget's own margins.
        // With a line spacing of 14, a document margin of 4 and margins of 1 and 1, that is 112 +
        // 8 + 2 = 122 pixels. The font must be set before this, as the line spacing is taken from
        // it.
        text->setFixedHeight(text->fontMetrics().lineSpacing() * kTableLines +
                             static_cast<int>(2 * text->document()->documentMargin()) +
                             margins.top() + margins.bottom());
        layout->addWidget(text);
    } else {
        auto* label =
            new QLabel(QStringLiteral("Non è stato possibile calcolare i casi annuali."), frame);
        set_role(label, ColorRole::Danger);
        layout->addWidget(label);
    }
    return frame;
}

}  // namespace

// Builds the whole window anew inside `root`, so it can be called again with other results.
// `gciclo` must already have a value, and `analysed_paths` must name the files behind `risultati`.
void CohortApp::mostra_maschera_risultati(const Risultati& risultati) {
    root->setWindowTitle(QStringLiteral("Risultati dell'Analisi Finale"));
    fit_on_screen(root, {1100, 800}, root->parentWidget());
    root->show();
    // The search returns a list of its own, so deleting while looping over it is fine. It matches
    // widgets only: this object is also a child of `root`, but is no QWidget and survives.
    for (QWidget* child : root->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete child;
    // A layout is not a widget, so the loop leaves it in place. Qt does not install a second
    // layout on a widget that has one, so the old one must go first; deleting null is harmless on
    // the first call.
    delete root->layout();

    auto* layout = new QVBoxLayout(root);
    auto* tabs = new QTabWidget(root);
    set_role(tabs, ColorRole::Info);
    tabs->setCornerWidget(new_guide_button("popolazione"), Qt::TopRightCorner);
    layout->addWidget(tabs);

    tabs->addTab(general_tab(risultati, *gciclo), QStringLiteral("Dati Generali e PDD"));

    auto* yearly = new QWidget();
    auto* yearly_layout = new QVBoxLayout(yearly);
    // The table keeps its own height and the chart below takes the rest.
    yearly_layout->addWidget(yearly_table_frame(risultati.df_casi_annuali, yearly), 0);
    QGroupBox* chart_frame = titled_frame("Istogramma Casistica Annuale", ColorRole::None, yearly);
    yearly_layout->addWidget(chart_frame, 1);
    tabs->addTab(yearly, QStringLiteral("Analisi Annuale"));
    // The frame must still be without a layout here, because the call gives it one.
    genera_grafico_casistica_annuale(risultati.df_casi_annuali, chart_frame);
    tabs->setCurrentIndex(0);
    // The report is built now and kept by value in the lambda, so a later click saves the figures
    // this window shows, whatever happens to `risultati` or `analysed_paths` afterwards.
    layout->addWidget(report_button(
                          root,
                          [report = cohort_window_report(analysed_paths, risultati, *gciclo)] {
                              return std::optional<WindowReport>(report);
                          },
                          "Errore Salvataggio"),
                      0, Qt::AlignHCenter);
}

// Fills `master_frame` with either a notice or the stacked chart. The bars stand at positions 0,
// 1, 2 and so on, with the years as tick texts, so rows for 2019 and 2021 would be drawn side by
// side without a gap.
void CohortApp::genera_grafico_casistica_annuale(const std::optional<Table>& df_analisi_annuale,
                                                 QWidget* master_frame) {
    auto* layout = new QVBoxLayout(master_frame);
    const std::optional<YearlyBars> bars = yearly_bars(df_analisi_annuale);
    if (!bars) {
        auto* label = new QLabel(
            QStringLiteral("Dati annuali non disponibili o insufficienti per il grafico."),
            master_frame);
        label->setContentsMargins(4, 2, 4, 2);
        set_inverse_role(label, ColorRole::Secondary);
        // Aligned to the top so that the coloured label does not stretch over the whole frame.
        layout->addWidget(label, 0, Qt::AlignTop);
        return;
    }

    auto* area = new ChartArea(kBarsWidthIn, kBarsHeightIn, false, master_frame);
    layout->addWidget(area);
    QCustomPlot* plot = area->plot();

    QVector<double> keys;
    QSharedPointer<QCPAxisTickerText> ticker(new QCPAxisTickerText);
    for (std::size_t i = 0; i < bars->years.size(); ++i) {
        keys.push_back(static_cast<double>(i));
        ticker->addTick(keys.back(), qt_text(bars->years[i]));
    }
    const auto bar_set = [&](const char* name, const char* colour,
                             const std::vector<double>& values) {
        // The plot owns the bars from their construction on, so nothing here deletes them.
        auto* set = new QCPBars(plot->xAxis, plot->yAxis);
        set->setName(QString::fromUtf8(name));
        set->setBrush(QColor(colour));
        set->setPen(Qt::NoPen);
        // In key units: neighbouring bars, 1 apart, leave a gap of 0.2.
        set->setWidth(0.8);
        // The final `true` promises sorted keys, which holds because they were appended as 0, 1, 2
        // and so on.
        set->setData(keys, QVector<double>(values.begin(), values.end()), true);
        return set;
    };
    QCPBars* prevalenti = bar_set("Prevalenti", "#4CAF50", bars->prevalenti);
    QCPBars* incidenti = bar_set("Incidenti", "#81C784", bars->incidenti);
    // Stacks by drawing these bars from the top of the others, so their values are passed as they
    // are and not added up beforehand.
    incidenti->moveAbove(prevalenti);

    for (std::size_t i = 0; i < bars->totals.size(); ++i) {
        auto* total = new QCPItemText(plot);
        total->setObjectName(QStringLiteral("totale"));
        total->position->setCoords(keys[static_cast<int>(i)], bars->stack_tops[i]);
        // The anchor is the bottom centre of the text, so the total sits just above its stack.
        total->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        total->setText(qt_text(bars->totals[i]));
        total->setFont(theme_font(FontFamily::Helvetica, 8));
    }

    plot->xAxis->setTicker(ticker);
    plot->xAxis->grid()->setVisible(false);
    // With three years the keys are 0 to 2 and the range is -0.6 to 2.6: the outer bars reach 0.4
    // from their centres, which leaves 0.2 free on each side.
    plot->xAxis->setRange(-0.6, static_cast<double>(keys.size()) - 0.4);
    plot->yAxis->setRange(0.0, bars->axis_top);
    plot->yAxis->setLabel(QStringLiteral("Conteggio Code"));
    plot->yAxis->grid()->setPen(QPen(QColor("#d3d3d3"), 0, Qt::DashLine));
    // The plot's axis rectangle starts in the first row; the inserted row pushes it down and frees
    // cell (0, 0) for the title.
    plot->plotLayout()->insertRow(0);
    plot->plotLayout()->addElement(
        0, 0,
        new QCPTextElement(plot,
                           QStringLiteral("Casistica Annuale (Incidenti + Prevalenti = Totali)"),
                           theme_font(FontFamily::Helvetica, 12, true)));
    plot->legend->setVisible(true);
    // Inset 0 is the legend, the one element QCustomPlot places inside the default axis rectangle.
    plot->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);
    plot->replot();
    area->remember_home();
}

}  // namespace rwd

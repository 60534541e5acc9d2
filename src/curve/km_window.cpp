#include "curve/km_window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <exception>

#include "common/ui/chart_area.h"
#include "common/ui/dialogs.h"
#include "common/ui/handlers.h"
#include "common/ui/key_shortcuts.h"
#include "common/ui/qt_text.h"
#include "common/ui/save_with_dialog.h"
#include "common/ui/theme.h"
#include "common/ui/tool_layout.h"
#include "curve/curve_texts.h"
#include "curve/km_export.h"
#include "curve/km_plot.h"
#include "curve/km_view.h"
#include "report/report_save.h"

namespace rwd {
namespace {

constexpr double kFigureWidthInches = 9;
constexpr double kFigureHeightInches = 5;

}  // namespace

KaplanMeierWindow::KaplanMeierWindow(QWidget* owner, Table df_calc, TtdRunSource source)
    : QWidget(owner, Qt::Window),
      df_calc_(std::move(df_calc)),
      source_(std::move(source)),
      km_(kaplan_meier(df_calc_)) {
    setWindowTitle(qt_text(km_title(source_.inputs.gapTTD)));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);

    counts_label = add_heading_with_guide(layout, qt_text(km_counts_line(km_)), 12, "kaplan-meier");
    note_label = new QLabel;
    set_role(note_label, ColorRole::Warning);
    note_label->setWordWrap(true);
    note_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(note_label);
    if (const auto note = km_none_censored_note(km_))
        note_label->setText(qt_text(*note));
    else
        note_label->hide();
    median_label = add_heading(layout, qt_text(km_median_line(km_.median)), 12);
    set_role(median_label, ColorRole::Info);

    canvas = new ChartArea(kFigureWidthInches, kFigureHeightInches, true, this);
    at_risk_axis = draw_km_chart(*canvas->plot(), km_chart(km_));
    canvas->remember_home();
    layout->addWidget(canvas, 1);

    layout->addWidget(build_sweep_frame());
    export_button = new QPushButton(QStringLiteral("💾 Esporta Kaplan–Meier"));
    style_button(export_button, ColorRole::Info, ButtonLook::Solid);
    connect(export_button, &QPushButton::clicked, this, guarded_slot([this] { export_km(); }));
    press_on_keys(this, QKeySequence::Save, export_button);
    close_on_escape(this);
    report_pdf_button = report_button(
        this, [this] { return km_window_report(source_, km_, sweep_); },
        std::string(kCurveSaveErrorTitle));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(export_button);
    buttons->addWidget(report_pdf_button);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    const auto gaps = sweep_gaps(*read_gap_list(kDefaultSweepGaps).value, source_.inputs.gapTTD);
    sweep_ = gap_sweep(df_calc_, source_.inputs, gaps);
    show_sweep();
    fit_on_screen(this, {1000, 950}, owner);
}

QWidget* KaplanMeierWindow::build_sweep_frame() {
    auto* frame = new QGroupBox(QStringLiteral("Sensibilità al gap"));
    style_titled_frame(frame, ColorRole::Info);
    auto* column = new QVBoxLayout(frame);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Gap (giorni):")));
    gap_field = new QLineEdit(QString::fromUtf8(kDefaultSweepGaps));
    row->addWidget(gap_field, 1);
    update_button = new QPushButton(QStringLiteral("Aggiorna"));
    style_button(update_button, ColorRole::Primary, ButtonLook::Solid);
    connect(update_button, &QPushButton::clicked, this, guarded_slot([this] { update_sweep(); }));
    connect(gap_field, &QLineEdit::returnPressed, this, guarded_slot([this] { update_sweep(); }));
    row->addWidget(update_button);
    column->addLayout(row);

    sweep_view = new QTableWidget(0, static_cast<int>(kSweepHeadings.size()));
    QStringList headings;
    for (const char* heading : kSweepHeadings)
        headings << QString::fromUtf8(heading);
    sweep_view->setHorizontalHeaderLabels(headings);
    sweep_view->verticalHeader()->setVisible(false);
    sweep_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    sweep_view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    sweep_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sweep_view->setFixedHeight(sweep_view->horizontalHeader()->sizeHint().height() +
                               7 * sweep_view->verticalHeader()->defaultSectionSize() +
                               2 * sweep_view->frameWidth());
    column->addWidget(sweep_view);
    return frame;
}

void KaplanMeierWindow::show_sweep() {
    const auto rows = sweep_rows_text(sweep_);
    sweep_view->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
            auto* item = new QTableWidgetItem(qt_text(rows[r][c]));
            item->setTextAlignment(Qt::AlignCenter);
            sweep_view->setItem(r, c, item);
        }
    }
}

void KaplanMeierWindow::update_sweep() {
    const PromptCheck<std::vector<long long>> listed =
        read_gap_list(gap_field->text().toStdString());
    if (!listed.value) {
        dialogs().warning(this, listed.refusal_title, listed.refusal_text);
        return;
    }
    try {
        const BusyCursor busy;
        sweep_ =
            gap_sweep(df_calc_, source_.inputs, sweep_gaps(*listed.value, source_.inputs.gapTTD));
    } catch (const std::exception& e) {
        dialogs().error(this, std::string(kCurveErrorTitle), sweep_error_text(e.what()));
        return;
    }
    show_sweep();
}

void KaplanMeierWindow::export_km() {
    const SaveRequest request{
        "Salva Kaplan–Meier",
        {{"Excel", "*.xlsx"}},
        std::string(kCurveSaveErrorTitle),
        [](const std::string& description) { return curve_export_error_text(description); },
        source_.files};
    if (save_with_dialog(this, request, [this](const std::string& path) {
            write_km_workbook(path, km_, sweep_, source_);
        }).saved) {
        dialogs().information(this, "Salvato", "Analisi Kaplan–Meier salvata.");
    }
}

}  // namespace rwd

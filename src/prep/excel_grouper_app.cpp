#include "prep/excel_grouper_app.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "common/data/table_file.h"
#include "common/data/working_files.h"
#include "common/ui/dialogs.h"
#include "common/ui/file_filter.h"
#include "common/ui/guide_link.h"
#include "common/ui/handlers.h"
#include "common/ui/key_shortcuts.h"
#include "common/ui/qt_text.h"
#include "common/ui/save_with_dialog.h"
#include "common/ui/theme.h"
#include "common/ui/tool_layout.h"
#include "prep/aggregation.h"
#include "prep/aggregator_texts.h"
#include "prep/column_names.h"

namespace rwd {
namespace {

constexpr int kSelectionHeight = 200;
constexpr int kPreviewChars = 80;
constexpr int kPreviewLines = 10;
constexpr int kSmallestPreviewLines = 4;

std::string s(const QString& text) {
    return text.toStdString();
}

int lines_high(const QPlainTextEdit* text, int lines) {
    return text->fontMetrics().lineSpacing() * lines + 2 * text->frameWidth() + 8;
}

// Removes every check box of a frame and lists one unticked box per column.
void fill_frame(QGroupBox* frame, ColorRole role, const Table& table,
                ExcelGrouperApp::CheckVars& vars) {
    for (const auto& [name, box] : vars)
        delete box;
    vars.clear();
    auto* layout = static_cast<QVBoxLayout*>(frame->layout());
    for (std::size_t c = 0; c < table.column_count(); ++c) {
        const std::string name = table.name_text(c);
        auto* box = new QCheckBox(qt_text(name));
        set_role(box, role);
        // Before the stretch that keeps the boxes at the top.
        layout->insertWidget(layout->count() - 1, box);
        vars.emplace_back(name, box);
    }
}

std::vector<std::string> ticked(const ExcelGrouperApp::CheckVars& vars) {
    std::vector<std::string> names;
    for (const auto& [name, box] : vars) {
        if (box->isChecked())
            names.push_back(name);
    }
    return names;
}

QGroupBox* check_frame(const char* title, ColorRole role) {
    auto* frame = new QGroupBox(QString::fromUtf8(title));
    style_titled_frame(frame, role);
    auto* layout = new QVBoxLayout(frame);
    layout->addStretch(1);
    return frame;
}

}  // namespace

ExcelGrouperApp::ExcelGrouperApp(QWidget* root) : QObject(root), root(root) {
    auto* main_frame = new QVBoxLayout(root);
    main_frame->addWidget(build_input_frame());
    main_frame->addWidget(build_params_frame());
    main_frame->addWidget(build_preview_frame(), 1);
    // On a tool window already shown, new frames count for its size only once shown
    // themselves.
    for (int i = 0; i < main_frame->count(); ++i)
        main_frame->itemAt(i)->widget()->show();
    // No set size: the window takes what its content asks for, the preview
    // asking for 80 characters of width and 10 lines of height as a text area does;
    // on a short screen, or later by the user's hand, it may be smaller.
    text_preview->setMinimumSize(width_in_chars(text_preview, kPreviewChars),
                                 lines_high(text_preview, kPreviewLines));
    // The preview frame's cached size would otherwise count until the next layout pass.
    text_preview->parentWidget()->updateGeometry();
    const QSize wanted = root->sizeHint();
    text_preview->setMinimumSize(0, lines_high(text_preview, kSmallestPreviewLines));
    text_preview->parentWidget()->updateGeometry();
    fit_on_screen(root, wanted, root->parentWidget());
}

QWidget* ExcelGrouperApp::build_input_frame() {
    auto* input_frame = new QGroupBox(QStringLiteral("Caricamento e Selezione"));
    auto* layout = new QVBoxLayout(input_frame);

    auto* load = new QPushButton(QStringLiteral("📂 Carica file Excel"));
    style_button(load, ColorRole::Primary, ButtonLook::Solid);
    load->setFixedWidth(width_in_chars(load, 30));
    connect(load, &QPushButton::clicked, this, guarded_slot([this] { load_excel(); }));
    press_on_keys(root, QKeySequence::Open, load);
    add_with_guide_button(layout, load, "aggregatore");

    file_label = new QLabel(QStringLiteral("Nessun file caricato"));
    file_label->setAlignment(Qt::AlignCenter);
    set_role(file_label, ColorRole::Secondary);
    layout->addWidget(file_label);

    scroll_canvas = new QScrollArea;
    scroll_canvas->setFixedHeight(kSelectionHeight);
    scroll_canvas->setFrameShape(QFrame::NoFrame);
    // Only a column name wider than the window needs it.
    scroll_canvas->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_canvas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The embedded frame follows the area's width, so both frames share it.
    scroll_canvas->setWidgetResizable(true);
    scrollable_frame = new QWidget;
    auto* columns = new QHBoxLayout(scrollable_frame);
    frame_group = check_frame("Raggruppa per (es. code, dos)", ColorRole::Info);
    frame_max = check_frame("Prendi Massimo di (es. ddn, sex)", ColorRole::Warning);
    columns->addWidget(frame_group, 1, Qt::AlignTop);
    columns->addWidget(frame_max, 1, Qt::AlignTop);
    scroll_canvas->setWidget(scrollable_frame);
    layout->addWidget(scroll_canvas);

    auto* sum_label = new QLabel(QStringLiteral("Σ Campo da sommare (es. mg):"));
    set_role(sum_label, ColorRole::Success);
    layout->addWidget(sum_label, 0, Qt::AlignLeft);
    sum_var = new QComboBox;
    set_role(sum_var, ColorRole::Success);
    layout->addWidget(sum_var);

    auto* run = new QPushButton(QStringLiteral("▶ Esegui Elaborazione e Salva"));
    style_button(run, ColorRole::Success, ButtonLook::Solid);
    run->setFixedWidth(width_in_chars(run, 40));
    connect(run, &QPushButton::clicked, this, guarded_slot([this] { process_data(); }));
    press_on_keys(root, QKeySequence::Save, run);
    layout->addWidget(run, 0, Qt::AlignHCenter);
    return input_frame;
}

QWidget* ExcelGrouperApp::build_params_frame() {
    auto* params_frame = new QGroupBox(QStringLiteral("Parametri Aggiuntivi"));
    auto* grid = new QGridLayout(params_frame);
    grid->setColumnStretch(1, 1);

    start_id_entry = new QLineEdit(QStringLiteral("1"));
    grid->addWidget(new QLabel(QStringLiteral("ID Iniziale (num):")), 0, 0);
    grid->addWidget(start_id_entry, 0, 1);
    id_oper_entry = new QLineEdit(QStringLiteral("OP_001"));
    grid->addWidget(new QLabel(QStringLiteral("ID Operazione (str):")), 1, 0);
    grid->addWidget(id_oper_entry, 1, 1);

    grid->addWidget(new QLabel(QStringLiteral("Mappatura PDD:")), 2, 0,
                    Qt::AlignTop | Qt::AlignLeft);
    auto* mapping = new QVBoxLayout;
    auto* hint = new QLabel(QStringLiteral("(DRUG_ID: VALORE)"));
    hint->setFont(theme_font(FontFamily::Helvetica, 8, false, true));
    style_hint(hint);
    mapping->addWidget(hint);
    pdd_mapping_text = new QPlainTextEdit(QStringLiteral("DRUG_A: 0.5\nDRUG_B: 1.0"));
    pdd_mapping_text->setFont(theme_font(FontFamily::Consolas, 9));
    pdd_mapping_text->setFixedHeight(lines_high(pdd_mapping_text, 4));
    mapping->addWidget(pdd_mapping_text);
    grid->addLayout(mapping, 2, 1);
    return params_frame;
}

QWidget* ExcelGrouperApp::build_preview_frame() {
    auto* preview_frame = new QGroupBox(QStringLiteral("Anteprima Dati"));
    auto* layout = new QVBoxLayout(preview_frame);
    text_preview = new QPlainTextEdit;
    text_preview->setFont(theme_font(FontFamily::Consolas, 9));
    text_preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(text_preview);
    return preview_frame;
}

void ExcelGrouperApp::load_excel() {
    const std::vector<std::string> paths =
        dialogs().open_files(root, "", table_file_filters({"Excel files", "*.xlsx *.xls"}));
    if (paths.empty())
        return;
    text_preview->clear();
    try {
        // Nothing of the window changes until the workbook is read and its names
        // normalised, so a failed load leaves the previous one whole.
        Table loaded;
        {
            BusyCursor busy;
            loaded = normalize_columns(read_working_files(paths).table);
        }
        df = std::move(loaded);
        loaded_paths = paths;
        show_loaded(paths);
    } catch (const std::exception& e) {
        dialogs().error(root, std::string(kLoadErrorTitle), load_error_text(e.what()));
    }
    force_focus(root);
}

void ExcelGrouperApp::show_loaded(const std::vector<std::string>& paths) {
    file_label->setText(qt_text("File caricato: " + working_files_label(paths)));
    set_role(file_label, ColorRole::Success);
    set_sum_values();
    rebuild_check_boxes();
    text_preview->setPlainText(qt_text(raw_preview_text(*df)));
}

void ExcelGrouperApp::set_sum_values() {
    const std::string choice = sum_choice();
    sum_var->clear();
    for (std::size_t c = 0; c < df->column_count(); ++c)
        sum_var->addItem(qt_text(df->name_text(c)));
    // A choice that names no column of the new table stays shown, as the
    // placeholder, until the user picks another.
    sum_var->setCurrentIndex(choice.empty() ? -1 : sum_var->findText(qt_text(choice)));
    sum_var->setPlaceholderText(qt_text(choice));
}

void ExcelGrouperApp::rebuild_check_boxes() {
    fill_frame(frame_group, ColorRole::Info, *df, check_vars_group);
    fill_frame(frame_max, ColorRole::Warning, *df, check_vars_max);
}

std::string ExcelGrouperApp::sum_choice() const {
    return s(sum_var->currentIndex() >= 0 ? sum_var->currentText() : sum_var->placeholderText());
}

RunChoices ExcelGrouperApp::run_choices() const {
    return {df.has_value(),
            ticked(check_vars_group),
            ticked(check_vars_max),
            sum_choice(),
            s(start_id_entry->text()),
            s(id_oper_entry->text()),
            s(pdd_mapping_text->toPlainText())};
}

void ExcelGrouperApp::process_data() {
    const auto checked = check_run_choices(run_choices());
    if (const auto* refusal = std::get_if<Refusal>(&checked)) {
        if (refusal->is_error) {
            dialogs().error(root, refusal->title, refusal->text);
        } else {
            dialogs().warning(root, refusal->title, refusal->text);
        }
        return;
    }
    try {
        run(std::get<AggregationParams>(checked));
    } catch (const std::exception& e) {
        dialogs().error(root, std::string(kProcessingErrorTitle), processing_error_text(e.what()));
        force_focus(root);
    }
}

void ExcelGrouperApp::run(const AggregationParams& params) {
    std::optional<GroupedRows> grouped;
    {
        BusyCursor busy;
        grouped = group_with_pdd(*df, params);
    }
    if (!grouped) {
        dialogs().error(root, std::string(kNoDrugIdTitle), std::string(kNoDrugIdText));
        return;
    }
    if (!grouped->missing_pdd_ids.empty()) {
        dialogs().warning(root, std::string(kMissingPddTitle),
                          missing_pdd_text(grouped->missing_pdd_ids));
    }
    Table result;
    {
        BusyCursor busy;
        result = finish_result(grouped->table);
    }
    text_preview->setPlainText(qt_text(result_preview_text(result)));

    const SaveRequest request{
        std::string(kSaveDialogTitle),
        {{"Excel files", "*.xlsx"}},
        std::string(kProcessingErrorTitle),
        [](const std::string& description) { return processing_error_text(description); },
        loaded_paths};
    const SaveResult saved = save_with_dialog(root, request, [&result](const std::string& out) {
        write_table_file(out, result, std::string(kResultSheetName));
    });
    if (saved.saved)
        dialogs().information(root, std::string(kSavedTitle), saved_text(*saved.saved));
    force_focus(root);
}

}  // namespace rwd

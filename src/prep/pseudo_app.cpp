#include "prep/pseudo_app.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>
#include <variant>

#include "common/data/path.h"
#include "common/data/table_ops.h"
#include "common/data/working_files.h"
#include "common/ui/dialogs.h"
#include "common/ui/file_filter.h"
#include "common/ui/handlers.h"
#include "common/ui/key_shortcuts.h"
#include "common/ui/qt_text.h"
#include "common/ui/save_with_dialog.h"
#include "common/ui/theme.h"
#include "common/ui/tool_layout.h"
#include "prep/key_file.h"
#include "prep/keyed_pseudonymisation.h"
#include "prep/preview_rows.h"
#include "prep/pseudo_texts.h"
#include "prep/pseudonymisation.h"

namespace rwd {
namespace {

constexpr std::size_t kLoadedPreviewRows = 5;
constexpr std::size_t kTransformedPreviewRows = 10;
constexpr int kPreviewRowsHigh = 8;
// Room for a key file's usual name and its fingerprint.
constexpr int kKeyLabelChars = 34;

std::vector<FileFilter> key_filters() {
    return {{"File chiave", "*.key"}, {"Tutti i file", "*"}};
}

}  // namespace

PseudoApp::PseudoApp(QWidget* root) : QObject(root), root(root) {
    auto* root_layout = new QVBoxLayout(root);
    main_frame = new QWidget;
    root_layout->addWidget(main_frame);
    auto* layout = new QVBoxLayout(main_frame);

    add_heading_with_guide(layout, QStringLiteral("Pseudoanonimizzazione Dati"), 18,
                           "pseudoanonimizza");

    auto* load = new QPushButton(QStringLiteral("📂 Scegli File Excel"));
    style_button(load, ColorRole::Primary, ButtonLook::Solid);
    load->setFixedWidth(width_in_chars(load, 30));
    connect(load, &QPushButton::clicked, this, guarded_slot([this] { load_file(); }));
    press_on_keys(root, QKeySequence::Open, load);
    layout->addWidget(load, 0, Qt::AlignHCenter);

    lbl_file = new QLabel(QStringLiteral("Nessun file caricato"));
    set_inverse_role(lbl_file, ColorRole::Light);
    layout->addWidget(lbl_file, 0, Qt::AlignHCenter);

    build_param_frame();
    layout->addWidget(param_frame);

    auto* caption = new QLabel(QStringLiteral("Anteprima Dati Trasformati:"));
    set_role(caption, ColorRole::Secondary);
    layout->addWidget(caption, 0, Qt::AlignLeft);

    build_preview();
    layout->addWidget(preview_tree, 1);

    btn_export = new QPushButton(qt_text(kExportBothText));
    style_button(btn_export, ColorRole::Warning, ButtonLook::Solid);
    btn_export->setFixedWidth(width_in_chars(btn_export, 40));
    connect(btn_export, &QPushButton::clicked, this, guarded_slot([this] { export_file(); }));
    press_on_keys(root, QKeySequence::Save, btn_export);
    layout->addWidget(btn_export, 0, Qt::AlignHCenter);
    keep_place_when_hidden(btn_export);
    btn_export->hide();

    // No set size: the window takes what its content asks for.
    main_frame->show();
    fit_on_screen(root, root->sizeHint(), root->parentWidget());
}

void PseudoApp::build_param_frame() {
    param_frame = new QGroupBox(QStringLiteral("Parametri"));
    style_titled_frame(param_frame, ColorRole::Info);
    auto* rows = new QVBoxLayout(param_frame);

    auto* mode_row = new QHBoxLayout;
    auto* mode_label = new QLabel(QStringLiteral("Modalità:"));
    set_role(mode_label, ColorRole::Info);
    mode_row->addWidget(mode_label);
    radio_sequential = new QRadioButton(QStringLiteral("Progressivo"));
    radio_keyed = new QRadioButton(QStringLiteral("Con chiave"));
    for (QRadioButton* radio : {radio_sequential, radio_keyed}) {
        set_role(radio, ColorRole::Info);
        mode_row->addWidget(radio);
    }
    radio_sequential->setChecked(true);
    mode_row->addStretch(1);
    rows->addLayout(mode_row);
    connect(radio_keyed, &QRadioButton::toggled, this, guarded_slot([this] { show_mode(); }));

    auto* row = new QHBoxLayout;
    rows->addLayout(row);
    // The two modes' fields take turns in one place as wide as the wider, so a switch
    // moves nothing else in the row.
    mode_fields = new QStackedWidget;
    auto* start_fields = new QWidget;
    auto* start_row = new QHBoxLayout(start_fields);
    start_row->setContentsMargins(0, 0, 0, 0);
    lbl_start = new QLabel(QStringLiteral("Numero progressivo iniziale:"));
    set_role(lbl_start, ColorRole::Info);
    start_row->addWidget(lbl_start);
    entry_start = new QLineEdit(qt_text(kDefaultStart));
    entry_start->setFixedWidth(width_in_chars(entry_start, 15));
    start_row->addWidget(entry_start);
    start_row->addStretch(1);
    mode_fields->addWidget(start_fields);
    mode_fields->addWidget(build_key_frame());
    row->addWidget(mode_fields);
    row->addStretch(1);
    btn_process = new QPushButton(QStringLiteral("⚙️ Esegui Trasformazione"));
    style_button(btn_process, ColorRole::Success, ButtonLook::Solid);
    connect(btn_process, &QPushButton::clicked, this, guarded_slot([this] { process_codes(); }));
    row->addWidget(btn_process);
    keep_place_when_hidden(btn_process);
    btn_process->hide();
}

QWidget* PseudoApp::build_key_frame() {
    key_frame = new QWidget;
    auto* row = new QHBoxLayout(key_frame);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("Chiave:"));
    set_role(label, ColorRole::Info);
    row->addWidget(label);
    lbl_key = new QLabel;
    set_inverse_role(lbl_key, ColorRole::Light);
    // Fixed, so that choosing a key never moves the buttons beside it.
    lbl_key->setFixedWidth(width_in_chars(lbl_key, kKeyLabelChars));
    set_elided_text(lbl_key, qt_text(kNoKeyLabel));
    row->addWidget(lbl_key);
    btn_choose_key = new QPushButton(QStringLiteral("🔑 Scegli chiave…"));
    style_button(btn_choose_key, ColorRole::Primary, ButtonLook::Outline);
    connect(btn_choose_key, &QPushButton::clicked, this, guarded_slot([this] { choose_key(); }));
    row->addWidget(btn_choose_key);
    btn_new_key = new QPushButton(QStringLiteral("🔑 Nuova chiave…"));
    style_button(btn_new_key, ColorRole::Secondary, ButtonLook::Outline);
    connect(btn_new_key, &QPushButton::clicked, this, guarded_slot([this] { create_key(); }));
    row->addWidget(btn_new_key);
    chk_dictionary = new QCheckBox(QStringLiteral("Salva anche il dizionario"));
    set_role(chk_dictionary, ColorRole::Info);
    connect(chk_dictionary, &QCheckBox::toggled, this,
            guarded_slot([this] { update_export_text(); }));
    row->addWidget(chk_dictionary);
    return key_frame;
}

void PseudoApp::show_mode() {
    // The export stays: it writes what the last transform made, whichever mode shows now.
    if (radio_keyed->isChecked())
        mode_fields->setCurrentWidget(key_frame);
    else
        mode_fields->setCurrentIndex(0);
}

void PseudoApp::take_key(const std::string& path, const std::string& fingerprint) {
    key_path = path;
    key_fp = fingerprint;
    set_elided_text(lbl_key, qt_text(key_label_text(base_name(path), fingerprint)));
    btn_export->hide();
}

void PseudoApp::choose_key() {
    const std::optional<std::string> path =
        dialogs().open_file(root, std::string(kChooseKeyTitle), key_filters());
    if (!path)
        return;
    try {
        bool readable_by_others = false;
        {
            // Only its fingerprint is kept; the key is wiped before any box shows.
            const KeyFile key = read_key_file(*path);
            take_key(*path, key.fingerprint);
            readable_by_others = key.readable_by_others;
        }
        if (readable_by_others)
            dialogs().warning(root, std::string(kKeyReadableTitle), std::string(kKeyReadableText));
    } catch (const std::exception& e) {
        dialogs().error(root, std::string(kKeyErrorTitle), e.what());
    }
    force_focus(root);
}

void PseudoApp::create_key() {
    const std::optional<std::string> path = dialogs().save_file(
        root, std::string(kNewKeyTitle), key_filters(), std::string(kKeyFileExtension));
    if (!path)
        return;
    try {
        const std::string fingerprint = create_key_file(*path);
        take_key(*path, fingerprint);
        dialogs().information(root, std::string(kKeyCreatedTitle),
                              key_created_text(*path, fingerprint));
    } catch (const std::exception& e) {
        dialogs().error(root, std::string(kKeyErrorTitle), e.what());
    }
    force_focus(root);
}

void PseudoApp::update_export_text() {
    const bool data_only = df_key_info && !chk_dictionary->isChecked();
    btn_export->setText(qt_text(data_only ? kExportDataOnlyText : kExportBothText));
}

void PseudoApp::build_preview() {
    preview_tree = new QTreeWidget;
    set_role(preview_tree, ColorRole::Info);
    preview_tree->setRootIsDecorated(false);
    preview_tree->setColumnCount(0);
    preview_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    preview_tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int row_height = preview_tree->fontMetrics().height() + 6;
    preview_tree->setMinimumHeight(row_height * (kPreviewRowsHigh + 1) +
                                   2 * preview_tree->frameWidth());
}

void PseudoApp::load_file() {
    const std::vector<std::string> paths = dialogs().open_files(
        root, "Seleziona il file Excel", table_file_filters({"Excel Files", "*.xlsx *.xls"}));
    if (paths.empty())
        return;
    try {
        // Nothing of the window changes until the workbook is read, so a failed
        // load leaves the previous one whole.
        Table loaded;
        {
            BusyCursor busy;
            loaded = read_working_files(paths).table;
        }
        df = std::move(loaded);
        loaded_paths = paths;
        lbl_file->setText(qt_text(working_files_label(paths)));
        show_preview(head(*df, kLoadedPreviewRows));
        btn_process->show();
        btn_export->hide();
    } catch (const std::exception& e) {
        dialogs().error(root, std::string(kPseudoLoadErrorTitle), pseudo_load_error_text(e.what()));
    }
    force_focus(root);
}

void PseudoApp::show_preview(const Table& table) {
    const PreviewRows preview = preview_rows(table);
    preview_tree->clear();
    preview_tree->setColumnCount(static_cast<int>(preview.headings.size()));
    QStringList headings;
    for (const std::string& heading : preview.headings)
        headings << qt_text(heading);
    preview_tree->setHeaderLabels(headings);
    preview_tree->setHeaderHidden(false);
    QList<QTreeWidgetItem*> items;
    for (const auto& row : preview.rows) {
        QStringList cells;
        for (const std::string& cell : row)
            cells << qt_text(cell);
        auto* item = new QTreeWidgetItem(cells);
        // A text the screen's width still cuts can be read whole under the pointer.
        for (int c = 0; c < cells.size(); ++c)
            item->setToolTip(c, cells[c]);
        items << item;
    }
    preview_tree->addTopLevelItems(items);
    // Columns as wide as their texts, pseudonyms whole.
    preview_tree->header()->resizeSections(QHeaderView::ResizeToContents);
    fit_preview_width();
}

void PseudoApp::fit_preview_width() {
    // Without a scroll bar, columns past the window's edge could not be reached:
    // the window grows to show them all, within the screen.
    const int missing =
        preview_tree->header()->length() + 2 * preview_tree->frameWidth() - preview_tree->width();
    if (missing <= 0)
        return;
    fit_on_screen(root, QSize(root->width() + missing, root->height()), root);
}

void PseudoApp::process_codes() {
    if (radio_keyed->isChecked()) {
        process_keyed();
        return;
    }
    const auto checked = check_transform(df ? &*df : nullptr, entry_start->text().toStdString());
    if (const auto* refusal = std::get_if<Refusal>(&checked)) {
        dialogs().warning(root, refusal->title, refusal->text);
        return;
    }
    {
        BusyCursor busy;
        df_dict = pseudonymise(*df, std::get<std::int64_t>(checked));
    }
    df_key_info.reset();
    update_export_text();
    show_preview(head(*df, kTransformedPreviewRows));
    btn_export->show();
    dialogs().information(root, std::string(kTransformedTitle), std::string(kTransformedText));
    force_focus(root);
}

void PseudoApp::process_keyed() {
    if (const auto refusal = check_code_column(df ? &*df : nullptr)) {
        dialogs().warning(root, refusal->title, refusal->text);
        return;
    }
    if (!key_path) {
        dialogs().warning(root, std::string(kNoKeyTitle), std::string(kNoKeyText));
        return;
    }
    try {
        std::optional<KeyedPseudonyms> result;
        std::string fingerprint;
        {
            BusyCursor busy;
            // Read again now and wiped when this block ends: the key is not
            // kept in memory between transforms.
            const KeyFile key = read_key_file(*key_path);
            result = pseudonymise_keyed(*df, key.key);
            fingerprint = key.fingerprint;
        }
        take_key(*key_path, fingerprint);
        df_dict = std::move(result->dictionary);
        df_key_info = std::move(result->key_info);
        df_key_path = *key_path;
    } catch (const std::exception& e) {
        dialogs().error(root, std::string(kKeyErrorTitle), e.what());
        force_focus(root);
        return;
    }
    update_export_text();
    show_preview(head(*df, kTransformedPreviewRows));
    btn_export->show();
    dialogs().information(root, std::string(kTransformedTitle), std::string(kTransformedText));
    force_focus(root);
}

void PseudoApp::export_file() {
    const SaveRequest request{
        "", {{"Excel Files", "*.xlsx"}}, std::string(kExportErrorTitle), {}, loaded_paths};
    const SaveResult saved = save_with_dialog(root, request, [this](const std::string& out) {
        if (df_key_info) {
            write_keyed_pseudonymised(out, *df, *df_key_info,
                                      chk_dictionary->isChecked() ? &*df_dict : nullptr,
                                      df_key_path);
        } else {
            write_pseudonymised(out, *df, df_dict);
        }
    });
    if (saved.cancelled)
        return;
    if (saved.saved)
        dialogs().information(root, std::string(kExportedTitle), exported_text(*saved.saved));
    force_focus(root);
}

}  // namespace rwd

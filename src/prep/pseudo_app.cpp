#include "prep/pseudo_app.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <variant>

#include "common/data/path.h"
#include "common/data/table_ops.h"
#include "common/data/workbook_reader.h"
#include "common/ui/dialogs.h"
#include "common/ui/handlers.h"
#include "common/ui/theme.h"
#include "prep/preview_rows.h"
#include "prep/pseudo_texts.h"
#include "prep/pseudonymisation.h"

namespace rwd {
namespace {

constexpr std::size_t kLoadedPreviewRows = 5;
constexpr std::size_t kTransformedPreviewRows = 10;
constexpr int kPreviewRowsHigh = 8;

QString q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

PseudoApp::PseudoApp(QWidget* root) : QObject(root), root(root) {
    auto* root_layout = new QVBoxLayout(root);
    main_frame = new QWidget;
    root_layout->addWidget(main_frame);
    auto* layout = new QVBoxLayout(main_frame);

    auto* heading = new QLabel(QStringLiteral("Pseudoanonimizzazione Dati"));
    heading->setFont(theme_font(FontFamily::Helvetica, 18, true));
    layout->addWidget(heading, 0, Qt::AlignHCenter);

    auto* load = new QPushButton(QStringLiteral("📂 Scegli File Excel"));
    style_button(load, ColorRole::Primary, ButtonLook::Solid);
    load->setFixedWidth(width_in_chars(load, 30));
    connect(load, &QPushButton::clicked, this, guarded_slot([this] { load_file(); }));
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

    btn_export = new QPushButton(QStringLiteral("💾 Esporta Excel (Dati + Dizionario)"));
    style_button(btn_export, ColorRole::Warning, ButtonLook::Solid);
    btn_export->setFixedWidth(width_in_chars(btn_export, 40));
    connect(btn_export, &QPushButton::clicked, this, guarded_slot([this] { export_file(); }));
    layout->addWidget(btn_export, 0, Qt::AlignHCenter);
    btn_export->hide();

    // No set size: the window takes what its content asks for.
    main_frame->show();
    root->resize(root->sizeHint());
}

void PseudoApp::build_param_frame() {
    param_frame = new QGroupBox(QStringLiteral("Parametri"));
    style_titled_frame(param_frame, ColorRole::Info);
    auto* row = new QHBoxLayout(param_frame);
    auto* label = new QLabel(QStringLiteral("Numero progressivo iniziale:"));
    set_role(label, ColorRole::Info);
    row->addWidget(label);
    entry_start = new QLineEdit(q(kDefaultStart));
    entry_start->setFixedWidth(width_in_chars(entry_start, 15));
    row->addWidget(entry_start);
    row->addStretch(1);
    btn_process = new QPushButton(QStringLiteral("⚙️ Esegui Trasformazione"));
    style_button(btn_process, ColorRole::Success, ButtonLook::Solid);
    connect(btn_process, &QPushButton::clicked, this, guarded_slot([this] { process_codes(); }));
    row->addWidget(btn_process);
    btn_process->hide();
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
    const std::optional<std::string> path =
        dialogs().open_file(root, "Seleziona il file Excel", {{"Excel Files", "*.xlsx *.xls"}});
    if (!path)
        return;
    try {
        // Nothing of the window changes until the workbook is read, so a failed
        // load leaves the previous one whole.
        Table loaded;
        {
            BusyCursor busy;
            loaded = read_workbook(*path);
        }
        df = std::move(loaded);
        lbl_file->setText(q(base_name(*path)));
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
        headings << q(heading);
    preview_tree->setHeaderLabels(headings);
    preview_tree->setHeaderHidden(false);
    QList<QTreeWidgetItem*> items;
    for (const auto& row : preview.rows) {
        QStringList cells;
        for (const std::string& cell : row)
            cells << q(cell);
        items << new QTreeWidgetItem(cells);
    }
    preview_tree->addTopLevelItems(items);
    fit_preview_width();
}

void PseudoApp::fit_preview_width() {
    // Without a scroll bar, columns past the window's edge could not be reached:
    // the window grows to show them all, within the screen.
    const int missing =
        preview_tree->header()->length() + 2 * preview_tree->frameWidth() - preview_tree->width();
    if (missing <= 0)
        return;
    const int screen_width = root->screen()->availableGeometry().width();
    root->resize(std::min(root->width() + missing, screen_width), root->height());
}

void PseudoApp::process_codes() {
    const auto checked = check_transform(df ? &*df : nullptr, entry_start->text().toStdString());
    if (const auto* refusal = std::get_if<Refusal>(&checked)) {
        dialogs().warning(root, refusal->title, refusal->text);
        return;
    }
    {
        BusyCursor busy;
        df_dict = pseudonymise(*df, std::get<std::int64_t>(checked));
    }
    show_preview(head(*df, kTransformedPreviewRows));
    btn_export->show();
    dialogs().information(root, std::string(kTransformedTitle), std::string(kTransformedText));
    force_focus(root);
}

void PseudoApp::export_file() {
    const std::optional<std::string> path =
        dialogs().save_file(root, "", {{"Excel Files", "*.xlsx"}}, ".xlsx");
    if (!path)
        return;
    try {
        {
            BusyCursor busy;
            write_pseudonymised(*path, *df, df_dict);
        }
        dialogs().information(root, std::string(kExportedTitle), exported_text(*path));
    } catch (const std::exception& e) {
        dialogs().error(root, std::string(kExportErrorTitle), e.what());
    }
    force_focus(root);
}

}  // namespace rwd

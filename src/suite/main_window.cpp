/*
 * Builds the suite's main window, a sidebar of tools beside the dashboard, and keeps its widgets
 * in step with the `Dashboard` object that holds the actual state. A user action goes to the
 * dashboard first, and then `show_dashboard` copies every label and the preview back to the
 * widgets. Tools opened from the sidebar get the same shared state. The window also serves as the
 * guide opener for the whole program, from the end of its constructor until its destruction.
 */
#include "suite/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <iostream>

#include "common/ui/dialogs.h"
#include "common/ui/file_filter.h"
#include "common/ui/guide_link.h"
#include "common/ui/handlers.h"
#include "common/ui/key_shortcuts.h"
#include "common/ui/theme.h"
#include "common/ui/tool_layout.h"
#include "suite/guide_location.h"
#include "suite/guide_window.h"
#include "suite/launcher.h"
#include "suite/logo.h"

namespace rwd {
namespace {

// Sidebar width in pixels.
constexpr int kSidebarWidth = 250;
// Widest that the lists of distinct values may grow, in pixels, before their text wraps.
constexpr int kListWrapWidth = 800;

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

QLabel* new_label(const QString& text, const QFont& font, QWidget* parent = nullptr) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    return label;
}

// Text and colour role are set together, so a message never keeps the colour of the one before it.
void show_label(QLabel* label, const LabelState& state) {
    label->setText(q(state.text));
    set_role(label, state.role);
}

// Opens the maker's web page when the logo is clicked.
class LogoLabel : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    // A plain label has no clicked signal, so the press itself is handled. Other buttons do
    // nothing here, and the base class still sees each press.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            QDesktopServices::openUrl(QUrl(QStringLiteral(RWD_MAKER_URL)));
        }
        QLabel::mousePressEvent(event);
    }
};

}  // namespace

LogoSettings built_in_logo() {
    return {RWD_LOGO_PATH, RWD_MAKER_URL};
}

// The paths of the external program and the guide's folder are worked out once, here, and kept for
// the window's life. Lines printed by the dashboard go to standard output and are flushed one by
// one.
MainWindow::MainWindow(SuiteState& state, std::vector<LauncherEntry> tools, LogoSettings logo,
                       QWidget* parent)
    : QMainWindow(parent),
      state_(state),
      dashboard_(state, [](const std::string& line) { std::cout << line << std::endl; }),
      stats_direct_paths_(stats_direct_paths()),
      guide_dir_(find_guide_dir(running_executable(), built_guide_places())) {
    setWindowTitle(QStringLiteral("RWD 2025  Orvella Suite 2025"));

    auto* central = new QWidget(this);
    auto* split = new QHBoxLayout(central);
    split->setContentsMargins(0, 0, 0, 0);
    split->setSpacing(0);
    split->addWidget(build_sidebar(tools, logo));
    split->addWidget(build_content_area(), 1);
    setCentralWidget(central);
    // The labels are created empty, so this first call fills them with the dashboard's starting
    // texts. It has to follow both builders, since it uses the widgets they create.
    show_dashboard();
    fit_on_screen(this, {1100, 750}, nullptr);
    // The function captures `this`, which is why the destructor has to take it back.
    set_guide_opener(
        [this](QWidget* from, const std::string& anchor) { open_guide(from, anchor); });
}

MainWindow::~MainWindow() {
    // Without this, a later request for the guide would call into a destroyed window.
    set_guide_opener(nullptr);
}

GuideWindow* MainWindow::guide_window() const {
    return guide_window_;
}

// `from` is the window that asked, and becomes the parent of the warning box. An empty `anchor`
// shows the top of the front page.
void MainWindow::open_guide(QWidget* from, const std::string& anchor) {
    if (!guide_dir_) {
        dialogs().warning(from, "Guida non trovata", guide_missing_text());
        return;
    }
    // The guide window is built at the first request and reused while it exists, so asking again
    // moves the open guide to another section instead of adding a window.
    if (!guide_window_)
        guide_window_ = new GuideWindow(*guide_dir_, this);
    guide_window_->show_section(anchor);
    guide_window_->show();
    // A guide that is already open may lie behind other windows, and `show` alone would leave it
    // there.
    guide_window_->raise();
    guide_window_->activateWindow();
}

// Fills the column from top to bottom: heading, tools by section, guide, then a stretch that
// pushes the external program, the logo and the quit button to the bottom.
QWidget* MainWindow::build_sidebar(const std::vector<LauncherEntry>& tools,
                                   const LogoSettings& logo) {
    auto* sidebar = new QFrame;
    sidebar->setObjectName(QStringLiteral("sidebar"));
    sidebar->setFixedWidth(kSidebarWidth);
    style_sidebar_frame(sidebar);
    auto* column = new QVBoxLayout(sidebar);
    column->setContentsMargins(10, 20, 10, 20);
    column->setSpacing(6);

    auto* heading = new QLabel(QStringLiteral("RWD VELMORA"));
    style_sidebar_label(heading, theme_font(FontFamily::Helvetica, 15, true));
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    column->addSpacing(20);

    std::string section;
    for (const LauncherEntry& tool : tools) {
        // A caption is added only when the section changes, so five tools in two grouped sections
        // give two captions. The gap is left out above the first one.
        if (tool.section != section) {
            if (!section.empty())
                column->addSpacing(20);
            section = tool.section;
            auto* caption = new QLabel(q(section));
            style_sidebar_caption(caption);
            column->addWidget(caption);
        }
        // "&" would mark a keyboard shortcut instead of showing.
        auto* button = new QPushButton(q(tool.button_text).replace('&', QStringLiteral("&&")));
        style_button(button, ColorRole::Light, ButtonLook::Link);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // `tool` is captured by value because the list belongs to the constructor's caller and is
        // gone by the time the button is clicked.
        connect(button, &QPushButton::clicked, this, guarded_slot([this, tool] {
                    open_app(this, state_, tool.factory, tool.window_title,
                             tool.use_universal_file);
                }));
        column->addWidget(button);
    }
    column->addSpacing(20);
    auto* guide = new QPushButton(QStringLiteral("❓ Guida"));
    style_button(guide, ColorRole::Info, ButtonLook::Link);
    guide->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    guide->setToolTip(QStringLiteral("La guida della suite (F1)"));
    connect(guide, &QPushButton::clicked, this, guarded_slot([this] { open_guide(this, {}); }));
    // The key presses the same button, so mouse and keyboard share one path.
    press_on_keys(this, QKeySequence::HelpContents, guide);
    column->addWidget(guide);
    column->addStretch(1);

    auto* stats_direct = new QPushButton(QStringLiteral("📊 Apri StatsDirect"));
    style_button(stats_direct, ColorRole::Light, ButtonLook::Outline);
    connect(stats_direct, &QPushButton::clicked, this,
            guarded_slot([this] { launch_stats_direct(this, stats_direct_paths_); }));
    column->addWidget(stats_direct);

    add_logo(column, logo);

    auto* quit = new QPushButton(QStringLiteral("Esci"));
    style_button(quit, ColorRole::Danger, ButtonLook::Outline);
    connect(quit, &QPushButton::clicked, qApp, &QApplication::quit);
    column->addWidget(quit);
    return sidebar;
}

// The logo is optional: each failure returns before anything is added to the column, and the
// sidebar is built without it. A path that is empty or names no file is passed over silently,
// while an image that cannot be read or scaled is reported on standard output.
void MainWindow::add_logo(QVBoxLayout* column, const LogoSettings& settings) {
    const QString path = q(settings.image_path);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    QImageReader reader(path);
    const QImage image = reader.read();
    // `logo_size` divides by the width, so a zero width must not get past this point.
    if (image.isNull() || image.width() <= 0) {
        std::cout << "Errore caricamento logo: " << reader.errorString().toStdString() << std::endl;
        return;
    }
    const PixelSize size = logo_size(image.width(), image.height());
    // The target size already keeps the proportions, so the scaling must hit it exactly instead of
    // fitting the image inside it.
    const QImage scaled =
        image.scaled(size.width, size.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A narrow, very tall image can ask for more memory than is available: 1 x 30000 pixels would
    // become 200 x 6000000.
    if (scaled.isNull()) {
        std::cout << "Errore caricamento logo: immagine di " << size.width << " x " << size.height
                  << " pixel non rappresentabile" << std::endl;
        return;
    }
    auto* logo = new LogoLabel(q(settings.maker_url));
    logo->setObjectName(QStringLiteral("logo"));
    style_sidebar_label(logo);
    logo->setPixmap(QPixmap::fromImage(scaled));
    logo->setAlignment(Qt::AlignCenter);
    logo->setCursor(Qt::PointingHandCursor);
    column->addWidget(logo);
}

// The status area is the only row with a stretch factor, so it takes the height left over by the
// title, the settings card and the footer.
QWidget* MainWindow::build_content_area() {
    auto* content_area = new QWidget;
    content_area->setObjectName(QStringLiteral("content_area"));
    auto* column = new QVBoxLayout(content_area);
    column->setContentsMargins(20, 20, 20, 10);
    column->setSpacing(12);

    column->addWidget(new_label(QStringLiteral("Dashboard Generale"),
                                theme_font(FontFamily::Helvetica, 24, true)));
    column->addWidget(build_settings_card());
    column->addWidget(build_status_area(), 1);

    auto* footer = new_label(QStringLiteral("v2025.KW - Orvella Monolithic Build"),
                             theme_font(FontFamily::Helvetica, 9));
    set_role(footer, ColorRole::Secondary);
    column->addWidget(footer, 0, Qt::AlignRight);
    return content_area;
}

// Lays out three columns side by side: working file, cycle length and date statistics. The value
// labels stay empty until `show_dashboard` fills them.
QWidget* MainWindow::build_settings_card() {
    auto* card = new QGroupBox(QStringLiteral("Configurazione Universale"));
    card->setObjectName(QStringLiteral("settings_card"));
    style_titled_frame(card, ColorRole::Info);
    auto* columns = new QHBoxLayout(card);
    columns->setSpacing(40);
    const QFont caption_font = theme_font(FontFamily::Helvetica, 10, true);
    const QFont date_font = theme_font(FontFamily::Helvetica, 9);

    // Without their own spacing the columns would take the card's 40-pixel gap.
    auto* file_column = new QVBoxLayout;
    file_column->setSpacing(6);
    file_column->addWidget(new_label(QStringLiteral("File Excel di Lavoro:"), caption_font));
    lbl_loaded_file = new QLabel;
    file_column->addWidget(lbl_loaded_file);
    auto* choose = new QPushButton(QStringLiteral("📂 Scegli File"));
    style_button(choose, ColorRole::Info, ButtonLook::Outline);
    choose->setFixedWidth(width_in_chars(choose, 15));
    connect(choose, &QPushButton::clicked, this, guarded_slot([this] { load_universal_file(); }));
    // The standard Open key presses the button, so it runs the same guarded handler as a click.
    press_on_keys(this, QKeySequence::Open, choose);
    file_column->addWidget(choose);
    file_column->addStretch(1);

    auto* cycle_column = new QVBoxLayout;
    cycle_column->setSpacing(6);
    cycle_column->addWidget(new_label(QStringLiteral("Giorni Ciclo (Global):"), caption_font));
    // Starts from the shared state, so the entry agrees with the value the tools read.
    entry_gciclo = new QLineEdit(QString::number(state_.GLOBAL_GCICLO));
    entry_gciclo->setFixedWidth(width_in_chars(entry_gciclo, 10));
    // Sends the entry's events through `eventFilter` below, which is how typing reaches the
    // dashboard.
    entry_gciclo->installEventFilter(this);
    cycle_column->addWidget(entry_gciclo);
    lbl_gciclo_status = new QLabel;
    cycle_column->addWidget(lbl_gciclo_status);
    cycle_column->addStretch(1);

    auto* dates_column = new QVBoxLayout;
    dates_column->setSpacing(6);
    dates_column->addWidget(new_label(QStringLiteral("Statistiche Date (Global):"), caption_font));
    // The loop goes over the addresses of the members, so each new label is stored in its own
    // member as well as added to the column.
    for (QLabel** label : {&lbl_date_min, &lbl_date_max, &lbl_date_proj, &lbl_date_diff}) {
        *label = new_label(QString(), date_font);
        dates_column->addWidget(*label);
    }
    dates_column->addStretch(1);

    columns->addLayout(file_column);
    columns->addLayout(cycle_column);
    columns->addLayout(dates_column);
    // Takes up the spare width, which keeps the three columns together on the left.
    columns->addStretch(1);
    return card;
}

// Builds the lower part of the dashboard: file name, format, lists of distinct values and preview.
// Only the preview stretches inside the frame, so a taller window shows more rows.
QWidget* MainWindow::build_status_area() {
    auto* area = new QWidget;
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);

    auto* welcome = new_label(QStringLiteral("Benvenuto nella Suite RWD VELMORA Orvella"),
                              theme_font(FontFamily::Helvetica, 16, false, true));
    set_role(welcome, ColorRole::Secondary);
    welcome->setAlignment(Qt::AlignCenter);
    column->addWidget(welcome);

    auto* status = new QGroupBox(QStringLiteral("Stato Corrente"));
    style_titled_frame(status, ColorRole::None);
    auto* inside = new QVBoxLayout(status);
    column->addWidget(status, 1);

    lbl_dashboard_file = new_label(QString(), theme_font(FontFamily::Helvetica, 12));
    lbl_dashboard_file->setAlignment(Qt::AlignCenter);
    inside->addWidget(lbl_dashboard_file);

    lbl_file_format = new_label(QString(), theme_font(FontFamily::Helvetica, 9));
    lbl_file_format->setAlignment(Qt::AlignCenter);
    inside->addWidget(lbl_file_format);

    const QFont list_font = theme_font(FontFamily::Helvetica, 10);
    // Creates the three list labels through their members' addresses. They wrap because a file can
    // hold many distinct values, and one long line would force the window wider.
    for (QLabel** label : {&lbl_unique_hospitals, &lbl_unique_drugs, &lbl_unique_pdds}) {
        *label = new_label(QString(), list_font);
        (*label)->setWordWrap(true);
        (*label)->setMaximumWidth(kListWrapWidth);
        inside->addWidget(*label);
    }

    auto* preview_caption = new_label(QStringLiteral("Anteprima Dati (prime 10 righe):"),
                                      theme_font(FontFamily::Helvetica, 10, true));
    set_role(preview_caption, ColorRole::Secondary);
    inside->addWidget(preview_caption);

    txt_dashboard_preview = new QPlainTextEdit;
    txt_dashboard_preview->setReadOnly(true);
    // Each table row has to stay on one line, or the columns of the preview would no longer line
    // up; wide tables scroll sideways.
    txt_dashboard_preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    txt_dashboard_preview->setFont(theme_font(FontFamily::Consolas, 9));
    // Room for twelve lines plus 12 pixels: with a line spacing of 15 pixels, 15 * 12 + 12 = 192.
    // The font must be set first, since the metrics depend on it.
    txt_dashboard_preview->setMinimumHeight(
        txt_dashboard_preview->fontMetrics().lineSpacing() * 12 + 12);
    inside->addWidget(txt_dashboard_preview, 1);

    auto* hint = new QLabel(QStringLiteral(
        "Utilizza la Sidebar a sinistra per accedere agli strumenti.\n"
        "I moduli Analisi utilizzeranno automaticamente il file universale se selezionato."));
    style_hint(hint);
    hint->setAlignment(Qt::AlignCenter);
    inside->addWidget(hint);
    return area;
}

// Copies the whole dashboard state to the widgets, whatever has changed, so callers need not know
// which labels an action touched. A new dashboard label has to be added to this table to become
// visible.
void MainWindow::show_dashboard() {
    const std::pair<QLabel*, const LabelState*> labels[] = {
        {lbl_loaded_file, &dashboard_.lbl_loaded_file},
        {lbl_gciclo_status, &dashboard_.lbl_gciclo_status},
        {lbl_date_min, &dashboard_.lbl_date_min},
        {lbl_date_max, &dashboard_.lbl_date_max},
        {lbl_date_proj, &dashboard_.lbl_date_proj},
        {lbl_date_diff, &dashboard_.lbl_date_diff},
        {lbl_dashboard_file, &dashboard_.lbl_dashboard_file},
        {lbl_file_format, &dashboard_.lbl_file_format},
        {lbl_unique_hospitals, &dashboard_.lbl_unique_hospitals},
        {lbl_unique_drugs, &dashboard_.lbl_unique_drugs},
        {lbl_unique_pdds, &dashboard_.lbl_unique_pdds},
    };
    for (const auto& [label, state] : labels) {
        show_label(label, *state);
    }
    // Setting the text resets the scroll position and the selection. This method also runs after
    // each key released in the cycle entry, so an unchanged preview is left alone.
    if (txt_dashboard_preview &&
        txt_dashboard_preview->toPlainText() != q(dashboard_.txt_dashboard_preview)) {
        txt_dashboard_preview->setPlainText(q(dashboard_.txt_dashboard_preview));
    }
}

// Runs the file dialog, passes the choice to the dashboard and refreshes the widgets. An empty
// list means the dialog was cancelled, which the dashboard is told as a missing value rather than
// as an empty path.
void MainWindow::load_universal_file() {
    const std::vector<std::string> paths = dialogs().open_files(
        this, "Seleziona File Universale", table_file_filters({"Excel files", "*.xlsx *.xls"}));
    // Created after the dialog has closed, so the busy cursor covers only the reading and the
    // refresh; it lasts until the end of the method.
    BusyCursor busy;
    if (paths.empty()) {
        dashboard_.load_universal_file(std::nullopt);
    } else {
        dashboard_.load_universal_files(paths);
    }
    show_dashboard();
}

// The text goes to the dashboard as typed, and the dashboard judges it; the refresh then shows its
// verdict beside the entry.
void MainWindow::update_global_gciclo() {
    dashboard_.update_global_gciclo(entry_gciclo->text().toStdString());
    show_dashboard();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // On key release the entry has already handled the press, so its text includes the new
    // character; at the press it would still be the old one. Typing `28` therefore sends `2` and
    // then `28`.
    if (watched == entry_gciclo && event->type() == QEvent::KeyRelease) {
        guarded([this] { update_global_gciclo(); });
    }
    // The event is passed on, not consumed, so the entry goes on behaving as a normal text field.
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing the main window ends the program, tool windows included.
    event->accept();
    // Ends the event loop, so `main` returns and destroys this window, with the tool windows it
    // owns, before the shared state they read, which was declared earlier.
    QApplication::quit();
}

}  // namespace rwd

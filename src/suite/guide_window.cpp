/*
 * Shows the HTML guide in a window of its own, with a contents list built from the front page's
 * headings beside a text browser. Clicks on the list, the tool row and the links all end in
 * setting the browser's source, so its history drives the back and forward buttons. The find bar
 * searches the page currently shown and starts hidden. The constructor builds the widgets first,
 * then connects them, and loads the page and the list last.
 */
#include "suite/guide_window.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <fstream>
#include <sstream>

#include "common/ui/handlers.h"
#include "common/ui/key_shortcuts.h"
#include "common/ui/theme.h"
#include "common/ui/tool_layout.h"
#include "suite/guide_contents.h"
#include "suite/guide_location.h"

namespace rwd {
namespace {

// Starting width of the contents list in pixels; the splitter lets the user narrow it to half of
// this.
constexpr int kContentsWidth = 260;

// A file that cannot be opened gives an empty text, and so an empty contents list rather than an
// error.
std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

QPushButton* tool_button(const QString& text, ColorRole role) {
    auto* button = new QPushButton(text);
    style_button(button, role, ButtonLook::Outline);
    return button;
}

}  // namespace

GuideWindow::GuideWindow(const std::filesystem::path& guide_dir, QWidget* owner)
    : QWidget(owner, Qt::Window), front_page_(guide_dir / kGuidePage) {
    setWindowTitle(QStringLiteral("Guida di RWD Suite"));
    auto* layout = new QVBoxLayout(this);
    // This creates the back and forward buttons, so it must run before the history signals are
    // connected to them below.
    layout->addWidget(build_tool_row());

    auto* split = new QSplitter(Qt::Horizontal);
    contents = new QListWidget;
    contents->setObjectName(QStringLiteral("guide_contents"));
    contents->setMinimumWidth(kContentsWidth / 2);
    // Long headings wrap rather than hide behind a sideways scroll bar.
    contents->setWordWrap(true);
    contents->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    browser = new QTextBrowser;
    // The browser must not follow links by itself: `open_link` decides which go to the desktop and
    // which stay in this window.
    browser->setOpenLinks(false);
    // The page is the suite's own light document, read as a printed guide reads.
    browser->setStyleSheet(QStringLiteral("QTextBrowser { background: white; color: black; }"));
    split->addWidget(contents);
    split->addWidget(browser);
    // Only the page takes the extra width when the window grows.
    split->setStretchFactor(1, 1);
    split->setSizes({kContentsWidth, 840});
    layout->addWidget(split, 1);
    layout->addWidget(build_find_bar());

    connect(browser, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { guarded([this, url] { open_link(url); }); });
    // The browser reports whether its history has a page on either side, and the two buttons
    // follow it without further bookkeeping.
    connect(browser, &QTextBrowser::backwardAvailable, back_button, &QWidget::setEnabled);
    connect(browser, &QTextBrowser::forwardAvailable, forward_button, &QWidget::setEnabled);
    // Both signals are connected because activation covers the keyboard, while a single click does
    // not activate an item on every desktop style. The slot reads the anchor that `fill_contents`
    // stored in the item.
    const auto show_item = [this](QListWidgetItem* item) {
        guarded([this, item] { show_section(item->data(Qt::UserRole).toString().toStdString()); });
    };
    connect(contents, &QListWidget::itemActivated, this, show_item);
    connect(contents, &QListWidget::itemClicked, this, show_item);

    browser->setSource(QUrl::fromLocalFile(QString::fromStdString(front_page_.string())));
    fill_contents();
    close_on_escape(this);
    fit_on_screen(this, {1100, 750}, owner);
}

QWidget* GuideWindow::build_tool_row() {
    auto* row_widget = new QWidget;
    auto* row = new QHBoxLayout(row_widget);
    row->setContentsMargins(0, 0, 0, 0);
    back_button = tool_button(QStringLiteral("◀ Indietro"), ColorRole::Light);
    forward_button = tool_button(QStringLiteral("Avanti ▶"), ColorRole::Light);
    auto* home = tool_button(QStringLiteral("Indice"), ColorRole::Light);
    auto* find_button = tool_button(QStringLiteral("🔍 Trova"), ColorRole::Info);
    find_button->setToolTip(QStringLiteral("Trova nella guida (Ctrl+F)"));
    // There is no history yet; the browser's signals enable these buttons later.
    back_button->setEnabled(false);
    forward_button->setEnabled(false);
    back_button->setToolTip(QStringLiteral("Indietro (Alt+Sinistra)"));
    forward_button->setToolTip(QStringLiteral("Avanti (Alt+Destra)"));
    connect(back_button, &QPushButton::clicked, this,
            guarded_slot([this] { browser->backward(); }));
    connect(forward_button, &QPushButton::clicked, this,
            guarded_slot([this] { browser->forward(); }));
    connect(home, &QPushButton::clicked, this, guarded_slot([this] { show_section({}); }));
    // The find bar does not exist yet when this is connected. The slot reads the members only on a
    // click, after the constructor has built it. Selecting the old word lets the user type over
    // it.
    connect(find_button, &QPushButton::clicked, this, guarded_slot([this] {
                find_bar->show();
                find_entry->setFocus();
                find_entry->selectAll();
            }));
    row->addWidget(back_button);
    row->addWidget(forward_button);
    row->addWidget(home);
    row->addStretch(1);
    row->addWidget(find_button);

    // The shortcuts click the buttons instead of calling the browser, so a disabled button also
    // disables its keys.
    auto* find_keys = new QShortcut(QKeySequence::Find, this);
    connect(find_keys, &QShortcut::activated, find_button, &QPushButton::click);
    auto* back_keys = new QShortcut(QKeySequence::Back, this);
    connect(back_keys, &QShortcut::activated, back_button, &QPushButton::click);
    auto* forward_keys = new QShortcut(QKeySequence::Forward, this);
    connect(forward_keys, &QShortcut::activated, forward_button, &QPushButton::click);
    return row_widget;
}

QWidget* GuideWindow::build_find_bar() {
    find_bar = new QWidget;
    auto* row = new QHBoxLayout(find_bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("Trova:"));
    find_entry = new QLineEdit;
    find_entry->setPlaceholderText(QStringLiteral("parola da cercare"));
    auto* previous = tool_button(QStringLiteral("▲ Precedente"), ColorRole::Light);
    auto* next = tool_button(QStringLiteral("▼ Successivo"), ColorRole::Light);
    auto* close = tool_button(QStringLiteral("✕"), ColorRole::Secondary);
    find_status = new QLabel;
    set_role(find_status, ColorRole::Warning);
    row->addWidget(label);
    row->addWidget(find_entry, 1);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(find_status);
    row->addWidget(close);
    connect(find_entry, &QLineEdit::returnPressed, this, guarded_slot([this] { find(false); }));
    // `textEdited` fires for the user's typing only, not for text set by the program.
    connect(find_entry, &QLineEdit::textEdited, this, guarded_slot([this] {
                // Each new word is looked for from the top of the page.
                browser->moveCursor(QTextCursor::Start);
                find(false);
            }));
    connect(next, &QPushButton::clicked, this, guarded_slot([this] { find(false); }));
    connect(previous, &QPushButton::clicked, this, guarded_slot([this] { find(true); }));
    connect(close, &QPushButton::clicked, find_bar, &QWidget::hide);
    find_bar->hide();
    return find_bar;
}

// Reads the page from disk again because `guide_headings` needs the raw tags and their ids. The
// list covers the front page only, and clicking an entry returns there from another page.
void GuideWindow::fill_contents() {
    contents->clear();
    for (const GuideHeading& heading : guide_headings(read_text(front_page_))) {
        const QString indent = heading.level > 2 ? QStringLiteral("    ") : QString();
        auto* item = new QListWidgetItem(indent + QString::fromStdString(heading.text), contents);
        // The anchor travels with the item, so the indented label never has to be mapped back to a
        // heading.
        item->setData(Qt::UserRole, QString::fromStdString(heading.anchor));
        item->setToolTip(QString::fromStdString(heading.text));
        if (heading.level == 2) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        }
    }
}

// With an anchor such as `cap2` the source becomes the front page's address followed by `#cap2`,
// and the browser scrolls to that heading.
void GuideWindow::show_section(const std::string& anchor) {
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(front_page_.string()));
    if (!anchor.empty())
        url.setFragment(QString::fromStdString(anchor));
    browser->setSource(url);
    // The front page may already be the current source, scrolled down, so the move to the top is
    // made explicitly.
    if (anchor.empty())
        browser->moveCursor(QTextCursor::Start);
}

// The search starts from the browser's cursor, which a match leaves on the found word, so repeated
// calls step through the matches. An empty entry only clears the status.
void GuideWindow::find(bool backwards) {
    const QString word = find_entry->text();
    find_status->clear();
    if (word.isEmpty())
        return;
    const QTextDocument::FindFlags flags =
        backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (browser->find(word, flags))
        return;
    // Once round the page: from the other end.
    const QTextCursor kept = browser->textCursor();
    browser->moveCursor(backwards ? QTextCursor::End : QTextCursor::Start);
    if (!browser->find(word, flags)) {
        browser->setTextCursor(kept);
        find_status->setText(QStringLiteral("Nessuna corrispondenza"));
    }
}

void GuideWindow::open_link(const QUrl& url) {
    // Links in the page are relative: a bare `#cap2` resolves to the current page with that
    // fragment, whose path still ends in `.html`, and so stays in the browser.
    const QUrl target = browser->source().resolved(url);
    if (target.isLocalFile() && !target.path().endsWith(QStringLiteral(".html"))) {
        QDesktopServices::openUrl(target);
        return;
    }
    browser->setSource(target);
}

}  // namespace rwd

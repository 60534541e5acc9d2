#include "common/ui/theme.h"

#include <QApplication>
#include <QColor>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace rwd {
namespace {

struct RoleColor {
    ColorRole role;
    // Fill of solid buttons and inverse labels.
    const char* hex;
    // Text drawn on the fill: white, except on the pale "light".
    const char* on_hex;
    // The colour text and borders start from on the dark backgrounds: the fill itself,
    // except for "secondary", whose slate grey is the background's own family.
    const char* text_hex;
};

constexpr std::array<RoleColor, 7> kRoles{{
    {ColorRole::Primary, "#4c9be8", "#ffffff", "#4c9be8"},
    {ColorRole::Secondary, "#4e5d6c", "#ffffff", "#8d9cab"},
    {ColorRole::Success, "#5cb85c", "#ffffff", "#5cb85c"},
    {ColorRole::Info, "#5bc0de", "#ffffff", "#5bc0de"},
    {ColorRole::Warning, "#f0ad4e", "#ffffff", "#f0ad4e"},
    {ColorRole::Danger, "#d9534f", "#ffffff", "#d9534f"},
    {ColorRole::Light, "#abb6c2", "#20374c", "#abb6c2"},
}};

constexpr const char* kBackground = "#2b3e50";
constexpr const char* kForeground = "#ffffff";
constexpr const char* kInputBackground = "#32465a";
constexpr const char* kInputForeground = "#ebebeb";
constexpr const char* kButton = "#4e5d6c";
constexpr const char* kPlaceholder = "#abb6c2";

double linear_channel(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double relative_luminance(const QColor& c) {
    return 0.2126 * linear_channel(c.redF()) + 0.7152 * linear_channel(c.greenF()) +
           0.0722 * linear_channel(c.blueF());
}

// The colour itself where it reads on every background, else the least blend of it with
// white that does: the hue stays recognisable, the text readable.
QString readable_on(const char* hex, std::initializer_list<const char*> backgrounds) {
    const QColor colour(hex);
    constexpr int kSteps = 40;
    for (int step = 0; step < kSteps; ++step) {
        const double t = static_cast<double>(step) / kSteps;
        const QColor blended =
            QColor::fromRgbF(static_cast<float>(colour.redF() + (1 - colour.redF()) * t),
                             static_cast<float>(colour.greenF() + (1 - colour.greenF()) * t),
                             static_cast<float>(colour.blueF() + (1 - colour.blueF()) * t));
        const QColor shown(blended.name());
        if (std::all_of(backgrounds.begin(), backgrounds.end(), [&shown](const char* bg) {
                return contrast_ratio(shown, QColor(bg)) >= kReadableContrast;
            }))
            return shown.name();
    }
    return QStringLiteral("#ffffff");
}

// Text of a role on the window and in entries and lists.
QString role_text(const RoleColor& rc) {
    return readable_on(rc.text_hex, {kBackground, kInputBackground});
}

// Fusion draws the tick of a check box and the dot of a radio button in the text colour,
// which a role's style sheet sets to the role's colour, darkened: on the dark input
// background that is hard to see. They are drawn in the entries' light text instead.
class ThemeStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (!button || (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton)) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        QStyleOptionButton light(*button);
        light.palette.setColor(QPalette::Text, QColor(kInputForeground));
        QProxyStyle::drawPrimitive(element, &light, painter, widget);
    }
};
constexpr const char* kSelection = "#526170";
constexpr const char* kDark = "#20374c";
constexpr const char* kSidebar = "#1a252f";
constexpr const char* kSidebarCaption = "#5dade2";
constexpr const char* kHint = "#808080";
constexpr const char* kDisabledText = "#7f8c99";

QString lighter(const char* hex, int percent) {
    return QColor(hex).lighter(percent).name();
}

QString role_rules(const RoleColor& rc) {
    const QString sel = QStringLiteral("[rwdRole=\"%1\"]").arg(role_name(rc.role).data());
    const QString fill = rc.hex;
    const QString on = rc.on_hex;
    const QString text = role_text(rc);
    const QString hover = lighter(rc.hex, 115);
    QString css;
    css += QStringLiteral("*%1 { color: %2; }\n").arg(sel, text);
    css += QStringLiteral("QLabel%1[rwdInverse=\"true\"] { background-color: %2; color: %3; }\n")
               .arg(sel, fill, on);
    css += QStringLiteral(
               "QPushButton%1[rwdLook=\"solid\"] { background-color: %2; color: %3;"
               " border: 2px outset %4; }\n"
               "QPushButton%1[rwdLook=\"solid\"]:hover { background-color: %4; }\n"
               "QPushButton%1[rwdLook=\"solid\"]:pressed { border-style: inset; }\n")
               .arg(sel, fill, on, hover);
    css += QStringLiteral(
               "QPushButton%1[rwdLook=\"outline\"] { background-color: transparent; color: %2;"
               " border: 2px solid %2; }\n"
               "QPushButton%1[rwdLook=\"outline\"]:hover { background-color: %3; color: %4;"
               " border-color: %3; }\n")
               .arg(sel, text, fill, on);
    css += QStringLiteral(
               "QPushButton%1[rwdLook=\"link\"] { background-color: transparent; color: %2;"
               " border: none; }\n"
               "QPushButton%1[rwdLook=\"link\"]:hover { color: %3; text-decoration: underline; }\n")
               .arg(sel, text, QColor(text).lighter(120).name());
    css += QStringLiteral(
               "QGroupBox%1 { border-color: %2; }\n"
               "QGroupBox%1::title { color: %2; }\n")
               .arg(sel, text);
    css += QStringLiteral(
               "QTabWidget%1::pane { border: 1px solid %2; }\n"
               "QTabWidget%1 QTabBar::tab { color: %2; border: 1px solid %2; padding: 5px 14px;"
               " margin-right: 2px; border-top-left-radius: 3px; border-top-right-radius: 3px; }\n"
               "QTabWidget%1 QTabBar::tab:selected { background-color: %3; color: %4; }\n")
               .arg(sel, text, fill, on);
    return css;
}

QString style_sheet() {
    QString css =
        QStringLiteral(
            // The suite-wide button: raised relief with a 2-pixel border.
            "QPushButton { background-color: %1; color: %2; border: 2px outset %3;"
            " padding: 4px 12px; }\n"
            "QPushButton:hover { background-color: %3; }\n"
            "QPushButton:pressed { border-style: inset; }\n"
            "QPushButton:disabled { color: %4; }\n"
            "QGroupBox { border: 1px solid %5; border-radius: 4px; margin-top: 1.2em;"
            " padding: 0.4em 4px 4px 4px; }\n"
            "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
            " left: 8px; padding: 0 4px; }\n"
            // Entries and text areas with the theme's rounded border.
            "QLineEdit, QPlainTextEdit, QTextEdit { border: 1px solid %5; border-radius: 4px;"
            " padding: 2px; }\n"
            // A drop-down list is an entry too: Fusion's light grey face would leave no
            // colour of text readable on it.
            "QComboBox { background-color: %6; border: 1px solid %5; border-radius: 4px;"
            " padding: 2px 6px; }\n")
            .arg(kButton, kForeground, lighter(kButton, 125), kDisabledText, kSelection,
                 kInputBackground);
    for (const RoleColor& rc : kRoles)
        css += role_rules(rc);
    css += QStringLiteral(
               "*[rwdLook=\"sidebar\"] { background-color: %1; }\n"
               "QLabel[rwdLook=\"sidebar\"] { color: %2; }\n"
               "QLabel[rwdLook=\"sidebar-caption\"] { background-color: %1; color: %3; }\n"
               "QLabel[rwdLook=\"hint\"] { color: %4; }\n"
               "*[rwdLook=\"round-scroll\"] QScrollBar { background: transparent; margin: 1px; }\n"
               "*[rwdLook=\"round-scroll\"] QScrollBar:vertical { width: 10px; }\n"
               "*[rwdLook=\"round-scroll\"] QScrollBar:horizontal { height: 10px; }\n"
               "*[rwdLook=\"round-scroll\"] QScrollBar::handle { background: %5;"
               " border-radius: 4px; min-height: 20px; min-width: 20px; }\n"
               "*[rwdLook=\"round-scroll\"] QScrollBar::add-line,"
               " *[rwdLook=\"round-scroll\"] QScrollBar::sub-line { width: 0; height: 0; }\n")
               .arg(kSidebar, kForeground, kSidebarCaption, kHint, "#6c7a89");
    return css;
}

QPalette dark_palette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(kBackground));
    p.setColor(QPalette::WindowText, QColor(kForeground));
    p.setColor(QPalette::Base, QColor(kInputBackground));
    p.setColor(QPalette::AlternateBase, QColor(kBackground));
    p.setColor(QPalette::Text, QColor(kInputForeground));
    p.setColor(QPalette::PlaceholderText, QColor(readable_on(kPlaceholder, {kInputBackground})));
    p.setColor(QPalette::Button, QColor(kButton));
    p.setColor(QPalette::ButtonText, QColor(kForeground));
    p.setColor(QPalette::BrightText, QColor("#ffc107"));
    p.setColor(QPalette::Highlight, QColor(kSelection));
    p.setColor(QPalette::HighlightedText, QColor(kForeground));
    p.setColor(QPalette::ToolTipBase, QColor(kDark));
    p.setColor(QPalette::ToolTipText, QColor(kForeground));
    p.setColor(QPalette::Link, QColor("#4c9be8"));
    p.setColor(QPalette::Light, QColor("#4e5d6c"));
    p.setColor(QPalette::Midlight, QColor("#3c4d5e"));
    p.setColor(QPalette::Mid, QColor(kDark));
    p.setColor(QPalette::Dark, QColor(kSidebar));
    p.setColor(QPalette::Shadow, QColor("#111111"));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, QColor(kDisabledText));
    }
    return p;
}

// Style sheet rules are keyed on properties, so a changed property takes effect only
// once the widget is polished again.
void restyle(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

void set_look(QWidget* widget, const char* look) {
    widget->setProperty("rwdLook", look);
    restyle(widget);
}

}  // namespace

double contrast_ratio(const QColor& a, const QColor& b) {
    const double la = relative_luminance(a);
    const double lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string_view role_name(ColorRole role) {
    switch (role) {
        case ColorRole::None:
            return "none";
        case ColorRole::Primary:
            return "primary";
        case ColorRole::Secondary:
            return "secondary";
        case ColorRole::Success:
            return "success";
        case ColorRole::Info:
            return "info";
        case ColorRole::Warning:
            return "warning";
        case ColorRole::Danger:
            return "danger";
        case ColorRole::Light:
            return "light";
    }
    return "none";
}

void apply_theme(QApplication& app) {
    // Fusion honours the palette fully, so inputs and scroll bars follow the dark theme.
    app.setStyle(new ThemeStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    app.setPalette(dark_palette());
    app.setFont(theme_font(FontFamily::Helvetica, 10));
    app.setStyleSheet(style_sheet());
}

void set_role(QWidget* widget, ColorRole role) {
    widget->setProperty("rwdRole", role_name(role).data());
    widget->setProperty("rwdInverse", false);
    restyle(widget);
}

void set_inverse_role(QLabel* label, ColorRole role) {
    label->setProperty("rwdRole", role_name(role).data());
    label->setProperty("rwdInverse", true);
    restyle(label);
}

void style_button(QPushButton* button, ColorRole role, ButtonLook look) {
    button->setProperty("rwdRole", role_name(role).data());
    switch (look) {
        case ButtonLook::Solid:
            button->setProperty("rwdLook", "solid");
            break;
        case ButtonLook::Outline:
            button->setProperty("rwdLook", "outline");
            break;
        case ButtonLook::Link:
            button->setProperty("rwdLook", "link");
            button->setCursor(Qt::PointingHandCursor);
            break;
    }
    restyle(button);
}

void style_titled_frame(QGroupBox* frame, ColorRole role) {
    set_role(frame, role);
}

void style_sidebar_frame(QWidget* frame) {
    // A plain QWidget draws a style sheet background only when asked to.
    frame->setAttribute(Qt::WA_StyledBackground, true);
    set_look(frame, "sidebar");
}

void style_sidebar_label(QLabel* label) {
    style_sidebar_label(label, theme_font(FontFamily::Helvetica, 12));
}

void style_sidebar_label(QLabel* label, const QFont& font) {
    label->setFont(font);
    set_look(label, "sidebar");
}

void style_sidebar_caption(QLabel* label) {
    label->setFont(theme_font(FontFamily::Helvetica, 12, true));
    set_look(label, "sidebar-caption");
}

void style_hint(QLabel* label) {
    set_look(label, "hint");
}

void style_round_scroll_bars(QWidget* scroll_area) {
    set_look(scroll_area, "round-scroll");
}

QFont theme_font(FontFamily family, int points, bool bold, bool italic) {
    QFont font;
    if (family == FontFamily::Consolas) {
        font.setFamilies({"Consolas", "DejaVu Sans Mono", "Liberation Mono"});
        font.setStyleHint(QFont::Monospace);
    } else {
        font.setFamilies({"Helvetica", "Liberation Sans", "DejaVu Sans"});
        font.setStyleHint(QFont::SansSerif);
    }
    font.setPointSize(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

int width_in_chars(const QWidget* widget, int chars) {
    return widget->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 16;
}

QPushButton* add_column_button(QVBoxLayout* column, const QString& text, ColorRole role, int chars,
                               ButtonLook look) {
    auto* button = new QPushButton(text);
    style_button(button, role, look);
    button->setFixedWidth(width_in_chars(button, chars));
    column->addWidget(button, 0, Qt::AlignHCenter);
    return button;
}

}  // namespace rwd

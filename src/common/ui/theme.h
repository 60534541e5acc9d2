#pragma once

#include <QFont>
#include <string_view>

#include "common/ui/color_role.h"

class QApplication;
class QColor;
class QGroupBox;
class QLabel;
class QPushButton;
class QString;
class QVBoxLayout;
class QWidget;

namespace rwd {

enum class ButtonLook { Solid, Outline, Link };

// Helvetica falls back to a sans face, Consolas to a monospace face.
enum class FontFamily { Helvetica, Consolas };

// The role's name as stored in a widget's "rwdRole" property ("danger", "none", ...).
std::string_view role_name(ColorRole role);

// WCAG's contrast between text and background colours, from 1 to 21, and the least that
// text of the usual sizes needs (level AA); every text colour of the theme reaches it.
double contrast_ratio(const QColor& a, const QColor& b);
inline constexpr double kReadableContrast = 4.5;

// Palette, default font and the one style sheet that draws every role and look.
void apply_theme(QApplication& app);

// Text in the role's colour (labels, check boxes, drop-down lists...).
void set_role(QWidget* widget, ColorRole role);

// The role's colour as background, with light text.
void set_inverse_role(QLabel* label, ColorRole role);

void style_button(QPushButton* button, ColorRole role, ButtonLook look);

// Border and title in the role's colour.
void style_titled_frame(QGroupBox* frame, ColorRole role);

// The sidebar's darker background for a frame and its labels (white Helvetica 12
// unless another font is given: a font set after the look would be lost on restyling).
void style_sidebar_frame(QWidget* frame);
void style_sidebar_label(QLabel* label);
void style_sidebar_label(QLabel* label, const QFont& font);
// A section caption of the sidebar: sidebar label, bold, in the caption blue.
void style_sidebar_caption(QLabel* label);
// A hint in plain grey text.
void style_hint(QLabel* label);
// Slim scroll bars with a rounded handle, for a scrolled text.
void style_round_scroll_bars(QWidget* scroll_area);

QFont theme_font(FontFamily family, int points, bool bold = false, bool italic = false);

// Width of `chars` average characters of the widget's font, as entries and buttons are sized.
int width_in_chars(const QWidget* widget, int chars);

// A button `chars` characters wide, centred in a tool panel's column.
QPushButton* add_column_button(QVBoxLayout* column, const QString& text, ColorRole role, int chars,
                               ButtonLook look = ButtonLook::Solid);

}  // namespace rwd

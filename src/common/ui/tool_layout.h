#pragma once

#include <string>

class QFrame;
class QLabel;
class QSize;
class QString;
class QVBoxLayout;
class QWidget;

namespace rwd {

class ChartArea;

// The pieces the tool windows are built of, so that they look alike.

// The column of controls beside a tool's chart: a frame of the light role named
// `object_name`, its widgets one under the other. Returns the column's layout.
QVBoxLayout* new_control_column(QFrame* frame, const QString& object_name);

// A bold Helvetica heading of `points`, centred in `column`.
QLabel* add_heading(QVBoxLayout* column, const QString& text, int points);

// The same heading with the "?" button that opens the guide at `anchor` at its right.
QLabel* add_heading_with_guide(QVBoxLayout* column, const QString& text, int points,
                               const std::string& anchor);

// A sunken line across `column`.
void add_separator(QVBoxLayout* column);

// Fills `frame`, edge to edge, with a chart area of the given size in inches.
ChartArea* fill_with_chart(QFrame* frame, double width_in, double height_in, bool toolbar);

// Lays `side` and `main` out side by side in the tool window, `main` taking the width
// left, and fits the window to its contents as far as the screen allows.
void lay_out_beside(QWidget* tool_window, QWidget* side, QWidget* main);

// Gives the top-level `window` the content size `wanted` where it fits on the screen
// `owner` is on (the window's own without an owner), else that screen's available
// area, and places it over `owner`, wholly on the screen.
void fit_on_screen(QWidget* window, QSize wanted, QWidget* owner);

// A widget that comes and goes keeps its place in the layout while hidden, so nothing
// around it moves under the pointer.
void keep_place_when_hidden(QWidget* widget);

// Shows `text` in a label of fixed width, cut in the middle with "…" where it does not
// fit; the whole text is the label's tool tip.
void set_elided_text(QLabel* label, const QString& text);

}  // namespace rwd

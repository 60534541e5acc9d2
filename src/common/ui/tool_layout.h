#pragma once

class QFrame;
class QLabel;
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

// A sunken line across `column`.
void add_separator(QVBoxLayout* column);

// Fills `frame`, edge to edge, with a chart area of the given size in inches.
ChartArea* fill_with_chart(QFrame* frame, double width_in, double height_in, bool toolbar);

// Lays `side` and `main` out side by side in the tool window, `main` taking the width
// left, and opens the window at the size of its contents as far as the screen allows
// (Qt alone would open it at two thirds of the screen).
void lay_out_beside(QWidget* tool_window, QWidget* side, QWidget* main);

}  // namespace rwd

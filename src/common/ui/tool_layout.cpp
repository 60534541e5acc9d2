#include "common/ui/tool_layout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "common/ui/chart_area.h"
#include "common/ui/theme.h"

namespace rwd {

QVBoxLayout* new_control_column(QFrame* frame, const QString& object_name) {
    frame->setObjectName(object_name);
    set_role(frame, ColorRole::Light);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    return column;
}

QLabel* add_heading(QVBoxLayout* column, const QString& text, int points) {
    auto* heading = new QLabel(text);
    heading->setFont(theme_font(FontFamily::Helvetica, points, true));
    column->addWidget(heading, 0, Qt::AlignHCenter);
    return heading;
}

void add_separator(QVBoxLayout* column) {
    auto* separator = new QFrame;
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    column->addWidget(separator);
}

ChartArea* fill_with_chart(QFrame* frame, double width_in, double height_in, bool toolbar) {
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* canvas = new ChartArea(width_in, height_in, toolbar, frame);
    layout->addWidget(canvas, 1);
    return canvas;
}

void lay_out_beside(QWidget* tool_window, QWidget* side, QWidget* main) {
    auto* split = new QHBoxLayout(tool_window);
    split->setContentsMargins(0, 0, 0, 0);
    split->setSpacing(0);
    split->addWidget(side);
    split->addWidget(main, 1);
    tool_window->resize(
        tool_window->sizeHint().boundedTo(tool_window->screen()->availableGeometry().size()));
}

}  // namespace rwd

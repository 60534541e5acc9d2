#include "common/ui/tool_layout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QSizePolicy>
#include <QVBoxLayout>
#include <algorithm>

#include "common/ui/chart_area.h"
#include "common/ui/guide_link.h"
#include "common/ui/theme.h"
#include "common/ui/window_placement.h"

namespace rwd {
namespace {

// Until the window manager has framed a window its decoration is unknown; a title
// bar and thin borders are what desktops commonly add.
constexpr QMargins kTypicalFrame(4, 30, 4, 4);

QMargins frame_of(const QWidget* window) {
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// The decoration the window has, else the one its owner has (the same window
// manager draws both), else the common one.
QMargins expected_frame(const QWidget* window, const QWidget* owner) {
    if (window->isVisible() && !frame_of(window).isNull())
        return frame_of(window);
    if (owner && owner->isVisible() && !frame_of(owner).isNull())
        return frame_of(owner);
    return kTypicalFrame;
}

}  // namespace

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

QLabel* add_heading_with_guide(QVBoxLayout* column, const QString& text, int points,
                               const std::string& anchor) {
    auto* heading = new QLabel(text);
    heading->setFont(theme_font(FontFamily::Helvetica, points, true));
    add_with_guide_button(column, heading, anchor);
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
    // Widgets added to a window already shown stay out of its size until shown.
    side->show();
    main->show();
    fit_on_screen(tool_window, tool_window->sizeHint(), tool_window->parentWidget());
}

void fit_on_screen(QWidget* window, QSize wanted, QWidget* owner) {
    // A minimum the layout gave the window before its content changed would hold it above
    // its fitted size.
    if (window->layout())
        window->layout()->activate();
    const QWidget* owner_window = owner ? owner->window() : nullptr;
    const QScreen* screen = owner_window ? owner_window->screen() : window->screen();
    const std::optional<QRect> owner_frame =
        owner_window ? std::optional(owner_window->frameGeometry()) : std::nullopt;
    window->setGeometry(window_placement(wanted, expected_frame(window, owner_window),
                                         screen->availableGeometry(), owner_frame));
}

void keep_place_when_hidden(QWidget* widget) {
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

void set_elided_text(QLabel* label, const QString& text) {
    const int room =
        label->contentsRect().width() - 2 * label->margin() - 2 * std::max(label->indent(), 0);
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideMiddle, std::max(room, 0)));
    label->setToolTip(text);
}

}  // namespace rwd

#pragma once

#include <gtest/gtest.h>

#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace rwd {

// Checks that the shown top-level `window` lies inside its screen's available area and
// that every button meant to be seen lies inside the window, not clipped away.
inline void expect_whole_on_screen(QWidget& window) {
    SCOPED_TRACE(window.windowTitle().toStdString());
    ASSERT_TRUE(window.isVisible());
    const QRect available = window.screen()->availableGeometry();
    EXPECT_TRUE(available.contains(window.frameGeometry()))
        << "frame " << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
        << window.frameGeometry().width() << "×" << window.frameGeometry().height() << " outside "
        << available.width() << "×" << available.height();
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (!button->isVisibleTo(&window) || button->window() != &window)
            continue;
        const QRect area(button->mapTo(&window, QPoint(0, 0)), button->size());
        EXPECT_TRUE(window.rect().contains(area)) << button->text().toStdString();
        EXPECT_EQ(button->visibleRegion().boundingRect(), button->rect())
            << button->text().toStdString();
    }
}

}  // namespace rwd

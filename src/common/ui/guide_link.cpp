/*
 * Makes "?" buttons that open the guide through one shared opener. Each button keeps its own
 * anchor and looks the opener up when clicked, so it can be created before set_guide_opener() is
 * called and follows a later change.
 */
#include "common/ui/guide_link.h"

#include <QBoxLayout>
#include <QPushButton>
#include <utility>

#include "common/ui/handlers.h"
#include "common/ui/theme.h"

namespace rwd {
namespace {

GuideOpener& opener() {
    static GuideOpener the_opener;
    return the_opener;
}

}  // namespace

void set_guide_opener(GuideOpener new_opener) {
    opener() = std::move(new_opener);
}

QPushButton* new_guide_button(const std::string& anchor) {
    auto* button = new QPushButton(QStringLiteral("?"));
    button->setObjectName(QStringLiteral("guide_button"));
    button->setProperty("rwdGuideAnchor", QString::fromStdString(anchor));
    button->setToolTip(QStringLiteral("Apri la guida a questa finestra"));
    style_button(button, ColorRole::Info, ButtonLook::Outline);
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("?")) * 3 + 12);
    // The guard keeps an exception thrown by the opener out of the event loop.
    QObject::connect(button, &QPushButton::clicked, button, guarded_slot([button, anchor] {
                         if (opener())
                             opener()(button->window(), anchor);
                     }));
    return button;
}

// The button's width is already fixed when new_guide_button() returns, so width() can size the
// left spacing before any layout has run.
QPushButton* add_with_guide_button(QBoxLayout* layout, QWidget* widget, const std::string& anchor) {
    QPushButton* button = new_guide_button(anchor);
    auto* row = new QHBoxLayout;
    // As wide as the button on the left too, so that `widget` stays centred.
    row->addSpacing(button->width());
    row->addStretch(1);
    row->addWidget(widget);
    row->addStretch(1);
    row->addWidget(button, 0, Qt::AlignTop);
    layout->addLayout(row);
    return button;
}

}  // namespace rwd

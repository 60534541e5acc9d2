#pragma once

#include <functional>
#include <string>

class QBoxLayout;
class QPushButton;
class QWidget;

namespace rwd {

// Opens the user guide at the section with the given anchor, over the window `from`.
using GuideOpener = std::function<void(QWidget* from, const std::string& anchor)>;

// The suite hands its guide window over once; tool windows reach it through their "?"
// button without knowing the suite. Without an opener (a tool built alone) a "?" does
// nothing.
void set_guide_opener(GuideOpener opener);

// The small "?" button that opens the guide at `anchor`; its anchor is also its
// property `rwdGuideAnchor`.
QPushButton* new_guide_button(const std::string& anchor);

// Puts `widget` centred in a row with the "?" button of `anchor` at its right end,
// and adds the row to `layout`. Returns the button.
QPushButton* add_with_guide_button(QBoxLayout* layout, QWidget* widget, const std::string& anchor);

}  // namespace rwd

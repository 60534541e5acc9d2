#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rwd {

// One entry of the guide's table of contents: a heading with an anchor.
struct GuideHeading {
    int level = 2;       // 2 for a section, 3 for a subsection
    std::string anchor;  // the heading's id
    std::string text;    // its text, tags left out and entities read
};

// The `<h2 id="…">` and `<h3 id="…">` headings of a guide page, in page order; headings
// without an id are not entries.
std::vector<GuideHeading> guide_headings(std::string_view html);

// The text of a piece of HTML: tags left out, the common entities read, every run of
// blanks and line breaks one blank, trimmed.
std::string html_text(std::string_view html);

}  // namespace rwd

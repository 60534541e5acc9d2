#include "suite/guide_contents.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rwd {
namespace {

std::vector<std::string> listed(std::string_view html) {
    std::vector<std::string> out;
    for (const GuideHeading& h : guide_headings(html))
        out.push_back(std::to_string(h.level) + " " + h.anchor + " " + h.text);
    return out;
}

struct HeadingCase {
    const char* html;
    std::vector<std::string> expected;
};

class GuideHeadingsTest : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(GuideHeadingsTest, ListsTheHeadingsWithAnAnchor) {
    EXPECT_EQ(listed(GetParam().html), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GuideHeadingsTest,
    ::testing::Values(
        HeadingCase{R"(<h2 id="a">Uno</h2><p>x</p><h3 id="b">Due</h3>)", {"2 a Uno", "3 b Due"}},
        // No anchor, no entry; h1 and h4 are no entries either.
        HeadingCase{R"(<h1 id="t">T</h1><h2>Senza</h2><h4 id="d">D</h4><h2 id="c">C</h2>)",
                    {"2 c C"}},
        // Tags inside are left out, entities read, blanks and line breaks joined.
        HeadingCase{"<h2 class=\"x\" id=\"curve-ttd\">Curve\n  &amp; <code>TTD</code></h2>",
                    {"2 curve-ttd Curve & TTD"}},
        // An attribute ending in "id" is not the id.
        HeadingCase{R"(<h2 data-id="no" id="si">S</h2>)", {"2 si S"}},
        HeadingCase{R"(<h2 data-id="no">S</h2>)", {}},
        // A heading left open ends the list.
        HeadingCase{R"(<h2 id="a">A</h2><h2 id="b">B)", {"2 a A"}}));

TEST(HtmlText, ReadsEntitiesAndJoinsBlanks) {
    EXPECT_EQ(html_text("  <p>a&lt;b &amp;&nbsp;c</p>\n\n<br>d  "), "a<b & c d");
    EXPECT_EQ(html_text("x &unknown; y"), "x &unknown; y");
}

}  // namespace
}  // namespace rwd

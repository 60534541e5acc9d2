/*
 * Turns a guide page's raw HTML into plain text and a list of headings by scanning the string from
 * left to right, without building a document tree. Each heading is cut into its opening tag, which
 * gives the anchor, and its inner HTML, which goes through the same text conversion that callers
 * can use alone. The functions keep no state between calls.
 */
#include "suite/guide_contents.h"

#include <array>
#include <utility>

namespace rwd {
namespace {

// An entity is replaced once and the scan moves past it, so `&amp;lt;` becomes `&lt;` and not `<`.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kEntities = {{
    {"&amp;", "&"},
    {"&lt;", "<"},
    {"&gt;", ">"},
    {"&quot;", "\""},
    {"&#39;", "'"},
    {"&apos;", "'"},
    {"&nbsp;", " "},
    {"&times;", "×"},
}};

bool is_blank(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The value of attribute `name` inside an opening tag's text, or empty.
std::string attribute(std::string_view tag, std::string_view name) {
    const std::string key = std::string(name) + "=\"";
    std::size_t at = 0;
    while ((at = tag.find(key, at)) != std::string_view::npos) {
        // A blank must come before the name, so that looking for `id` passes over `data-id="x"`.
        if (at > 0 && is_blank(tag[at - 1])) {
            const std::size_t start = at + key.size();
            const std::size_t end = tag.find('"', start);
            if (end == std::string_view::npos)
                return {};
            return std::string(tag.substr(start, end - start));
        }
        at += key.size();
    }
    return {};
}

}  // namespace

std::string html_text(std::string_view html) {
    std::string text;
    bool blank = false;
    for (std::size_t i = 0; i < html.size();) {
        const char c = html[i];
        if (c == '<') {
            const std::size_t end = html.find('>', i);
            i = end == std::string_view::npos ? html.size() : end + 1;
            continue;
        }
        if (is_blank(c)) {
            blank = true;
            ++i;
            continue;
        }
        // A run of blanks is written as one space only when more text follows, which trims both
        // ends: ` a  b ` gives `a b`.
        if (blank && !text.empty())
            text += ' ';
        blank = false;
        if (c == '&') {
            bool read = false;
            for (const auto& [entity, replacement] : kEntities) {
                if (html.substr(i, entity.size()) == entity) {
                    text += replacement;
                    i += entity.size();
                    read = true;
                    break;
                }
            }
            if (read)
                continue;
        }
        // An `&` that starts no listed entity is kept as it stands.
        text += c;
        ++i;
    }
    return text;
}

std::vector<GuideHeading> guide_headings(std::string_view html) {
    std::vector<GuideHeading> headings;
    std::size_t at = 0;
    while ((at = html.find("<h", at)) != std::string_view::npos) {
        const char level = at + 2 < html.size() ? html[at + 2] : '\0';
        const std::size_t tag_end = html.find('>', at);
        if ((level != '2' && level != '3') || tag_end == std::string_view::npos) {
            at += 2;
            continue;
        }
        const std::string close = std::string("</h") + level + ">";
        const std::size_t end = html.find(close, tag_end);
        // Without its closing tag the heading has no end, so the scan stops and keeps the entries
        // found so far.
        if (end == std::string_view::npos)
            break;
        std::string anchor = attribute(html.substr(at, tag_end - at), "id");
        if (!anchor.empty()) {
            headings.push_back({level - '0', std::move(anchor),
                                html_text(html.substr(tag_end + 1, end - tag_end - 1))});
        }
        at = end + close.size();
    }
    return headings;
}

}  // namespace rwd

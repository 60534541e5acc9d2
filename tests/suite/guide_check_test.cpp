// The guide's own checks: its links and images, a section for every rwd command and every
// "?" of a window, every text the tools show, and every number it marks as computed.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/run_rwd.h"
#include "common/data/working_file.h"
#include "curve/chart_detail.h"
#include "curve/enrollment_chart.h"
#include "curve/span_table.h"
#include "suite/guide_contents.h"
#include "suite/guide_location.h"

namespace rwd {
namespace {

namespace fs = std::filesystem;
using test::run_rwd;

const fs::path kGuideDir = fs::path(RWD_SOURCE_DIR) / "docs" / "guide";
// Built from kGuideDir, so it must stay below it: constants in one file are initialised in the
// order written.
const fs::path kFrontPage = kGuideDir / kGuidePage;

std::string read_text(const fs::path& path) {
    // A file that cannot be opened gives an empty text and no error, so callers that need content
    // check for it themselves.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The values of attribute `name` of every tag, in page order.
std::vector<std::string> attribute_values(const std::string& html, const std::string& name) {
    std::vector<std::string> values;
    // The blank required before the name keeps "id" from matching inside "data-id". Only values in
    // double quotes are found.
    const std::regex pattern(fmt::format("\\s{}=\"([^\"]*)\"", name));
    for (auto it = std::sregex_iterator(html.begin(), html.end(), pattern);
         it != std::sregex_iterator(); ++it)
        values.push_back((*it)[1]);
    return values;
}

std::set<std::string> ids_of(const fs::path& page) {
    const std::vector<std::string> ids = attribute_values(read_text(page), "id");
    return {ids.begin(), ids.end()};
}

std::vector<fs::path> guide_pages() {
    std::vector<fs::path> pages;
    // The order of the entries is unspecified, so nothing may depend on which page comes first.
    for (const auto& entry : fs::recursive_directory_iterator(kGuideDir)) {
        if (entry.path().extension() == ".html")
            pages.push_back(entry.path());
    }
    return pages;
}

TEST(GuideLinks, EveryLinkAndImageIsThereAndNothingIsFetched) {
    const auto pages = guide_pages();
    ASSERT_FALSE(pages.empty());
    std::size_t checked = 0;
    for (const fs::path& page : pages) {
        const std::string html = read_text(page);
        std::vector<std::string> targets = attribute_values(html, "href");
        const std::vector<std::string> images = attribute_values(html, "src");
        targets.insert(targets.end(), images.begin(), images.end());
        for (const std::string& target : targets) {
            ++checked;
            EXPECT_EQ(target.find("://"), std::string::npos)
                << page.filename() << ": the guide is read offline, no " << target;
            // For "page.html#x" the file is "page.html" and the anchor "x". For "#x" the file part
            // is empty and the page itself is meant. Without a hash, npos makes substr return the
            // whole target.
            const std::size_t hash = target.find('#');
            const std::string file = target.substr(0, hash);
            const fs::path resolved = file.empty() ? page : page.parent_path() / file;
            EXPECT_TRUE(fs::exists(resolved)) << page.filename() << " links to " << target;
            // A missing file has been reported just above; looking for its anchor too would only
            // add a second failure for the same link.
            if (hash != std::string::npos && fs::exists(resolved)) {
                EXPECT_TRUE(ids_of(resolved).count(target.substr(hash + 1)))
                    << page.filename() << " links to a missing anchor " << target;
            }
        }
    }
    // Guards against a pattern that stops matching, which would let the loops pass with nothing
    // checked.
    EXPECT_GT(checked, 50u);
}

// The subcommands `rwd --help` lists, each on a line of its own after "Subcommands:".
std::vector<std::string> rwd_commands(const std::string& help) {
    std::vector<std::string> commands;
    // If the heading is absent, find gives npos and substr throws, which fails the test instead of
    // returning an empty list.
    std::istringstream lines(help.substr(help.find("Subcommands:")));
    std::string line;
    // Drops the rest of the heading line.
    std::getline(lines, line);
    // Exactly two blanks and then a lower-case letter: a continuation line of a description,
    // indented further, is not taken for a command.
    const std::regex entry("^  ([a-z][a-z-]*)\\s");
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_search(line, m, entry))
            commands.push_back(m[1]);
    }
    return commands;
}

TEST(GuideSections, EveryRwdCommandHasItsSection) {
    const auto help = run_rwd({"--help"});
    ASSERT_EQ(help.exit_code, 0);
    const std::vector<std::string> commands = rwd_commands(help.out);
    // These two checks show that the help was really parsed; with an empty list the loop below
    // would check nothing.
    EXPECT_THAT(commands, ::testing::Contains("ttd"));
    EXPECT_GE(commands.size(), 12u);
    const std::set<std::string> ids = ids_of(kFrontPage);
    for (const std::string& command : commands)
        EXPECT_TRUE(ids.count(fmt::format("rwd-{}", command))) << "no section #rwd-" << command;
}

TEST(GuideSections, RwdHelpEndsNamingTheGuide) {
    const auto help = run_rwd({"--help"});
    ASSERT_EQ(help.exit_code, 0);
    // The leading line break requires the guide's line to stand on its own. The path is normalised
    // as text, without touching the disk, to match the form the help prints.
    const std::string line = fmt::format("\n{}\n", guide_help_line(kGuideDir.lexically_normal()));
    // Without this check a shorter help text would make the unsigned subtraction below wrap around
    // and substr throw.
    ASSERT_GE(help.out.size(), line.size());
    EXPECT_EQ(help.out.substr(help.out.size() - line.size()), line);
}

// Every anchor a window's "?" opens, as the source names it.
TEST(GuideSections, EveryQuestionMarkOfAWindowOpensASection) {
    // The arguments may run over several lines but hold no semicolon, so a match cannot spill into
    // the next statement.
    const std::regex call(
        "(new_guide_button|add_with_guide_button|add_heading_with_guide)\\(([^;]*)\\);");
    // Allows lower-case letters, digits and hyphens, the form of an anchor; a label with a capital
    // or a blank does not match.
    const std::regex literal("\"([a-z0-9-]+)\"");
    const std::set<std::string> ids = ids_of(kFrontPage);
    std::set<std::string> anchors;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(RWD_SOURCE_DIR) / "src")) {
        if (entry.path().extension() != ".cpp")
            continue;
        // Kept in a named string because the regex iterators point into its characters; iterating
        // over a temporary would leave them dangling.
        const std::string code = read_text(entry.path());
        for (auto it = std::sregex_iterator(code.begin(), code.end(), call);
             it != std::sregex_iterator(); ++it) {
            // The anchor is the call's last literal.
            const std::string arguments = (*it)[2];
            // Each literal found overwrites the one before, so the last remains. Declarations and
            // calls without a literal leave it empty and are passed over.
            std::string anchor;
            for (auto lit = std::sregex_iterator(arguments.begin(), arguments.end(), literal);
                 lit != std::sregex_iterator(); ++lit)
                anchor = (*lit)[1];
            if (!anchor.empty())
                anchors.insert(anchor);
        }
    }
    // Five tools, the TTD results and the Kaplan–Meier window.
    EXPECT_GE(anchors.size(), 7u);
    for (const std::string& anchor : anchors)
        EXPECT_TRUE(ids.count(anchor)) << "a \"?\" opens #" << anchor << ", which is missing";
}

// The string literals of a C++ file, adjacent ones joined, escapes read; comments skipped.
std::vector<std::string> string_literals(const std::string& code) {
    std::vector<std::string> literals;
    // current collects a literal and joining says that one is open to continuation. The flag is
    // needed because an empty literal also counts, which current alone could not tell.
    std::string current;
    bool joining = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        // A literal is consumed whole further down, so this test sees code only, and a "//" inside
        // a string does not start a comment. Because of the continue, a comment between two
        // adjacent literals does not separate them either.
        if (code.compare(i, 2, "//") == 0) {
            i = code.find('\n', i);
            if (i == std::string::npos)
                break;
            continue;
        }
        // Header names are in quotes too, and must not count as texts.
        if (code.compare(i, 8, "#include") == 0) {
            i = code.find('\n', i);
            if (i == std::string::npos)
                break;
            continue;
        }
        const char c = code[i];
        // A character literal such as '"' would otherwise open a string.
        if (c == '\'') {
            // The search for the closing quote starts behind the character: two places on for 'x',
            // three for an escaped one, so that the middle quote of '\'' is not taken for the end.
            i = code.find('\'', i + (code[i + 1] == '\\' ? 3 : 2));
            continue;
        }
        if (c == '"') {
            for (++i; i < code.size() && code[i] != '"'; ++i) {
                if (code[i] == '\\' && i + 1 < code.size()) {
                    ++i;
                    // Of the escapes only \n is translated; any other gives the character after
                    // the backslash, which is right for \" and \\.
                    current += code[i] == 'n' ? '\n' : code[i];
                } else {
                    current += code[i];
                }
            }
            joining = true;
            continue;
        }
        // Blanks and line breaks leave the literal open, so "Uno " "due" becomes one text. Any
        // other character, such as a comma, closes it.
        if (joining && c != ' ' && c != '\n') {
            literals.push_back(current);
            current.clear();
            joining = false;
        }
    }
    // Saves a literal that nothing follows before the end of the text.
    if (joining)
        literals.push_back(current);
    return literals;
}

TEST(GuideMessages, ReadsTheLiteralsOfASourceFile) {
    // One sample for each rule: a quoted word in a comment, an include, two adjacent literals, a
    // quote as a character and an escaped quote.
    EXPECT_THAT(string_literals("// \"commento\"\n#include \"a.h\"\nx = \"Uno \" \"due\\n\";\n"
                                "f('\"', \"tre\\\"\");"),
                ::testing::ElementsAre("Uno due\n", "tre\""));
}

// Every title, prompt and message of the tools' texts files, line by line, is in the guide.
TEST(GuideMessages, EveryTextOfTheToolsIsInTheGuide) {
    // The guide and each line go through the same html_text, so they are compared in the same
    // form.
    const std::string guide = html_text(read_text(kFrontPage));
    std::size_t checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(RWD_SOURCE_DIR) / "src")) {
        const std::string name = entry.path().stem().string();
        // The length is tested first because size() - 6 would wrap around for a shorter name.
        if (name.size() < 6 || name.substr(name.size() - 6) != "_texts")
            continue;
        for (const std::string& literal : string_literals(read_text(entry.path()))) {
            // A message is looked up line by line, so the guide may lay out its lines separately.
            std::istringstream lines(literal);
            std::string line;
            while (std::getline(lines, line)) {
                const std::string text = html_text(line);
                // The size test comes first and so also protects front() from an empty line.
                if (text.size() < 4 || text.front() == '%')
                    continue;  // separators and date patterns
                ++checked;
                EXPECT_NE(guide.find(text), std::string::npos)
                    << entry.path().filename() << ": \"" << text << "\" is not in the guide";
            }
        }
    }
    EXPECT_GT(checked, 60u);
}

// One number marked in the guide: where it comes from and the text shown.
struct Marked {
    std::string command;  // data-cmd: rwd's arguments
    std::string curve;    // data-curva: a file and a threshold
    std::string key;      // data-key
    std::string shown;
};

std::vector<Marked> marked_numbers(const std::string& html) {
    std::vector<Marked> marked;
    // The class must be the first attribute and the number plain text: a span with a tag inside it
    // is not matched.
    const std::regex span("<span class=\"verifica\"([^>]*)>([^<]*)</span>");
    const std::regex attribute("(data-[a-z]+)=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), span);
         it != std::sregex_iterator(); ++it) {
        // A fresh record for each span, so an attribute that is absent stays empty. The test tells
        // a command from a curve by that.
        Marked m;
        // Copied out of the match because the inner iterators need a string that outlives them.
        const std::string attributes = (*it)[1];
        for (auto a = std::sregex_iterator(attributes.begin(), attributes.end(), attribute);
             a != std::sregex_iterator(); ++a) {
            const std::string value = html_text((*a)[2].str());
            if ((*a)[1] == "data-cmd")
                m.command = value;
            else if ((*a)[1] == "data-curva")
                m.curve = value;
            else if ((*a)[1] == "data-key")
                m.key = value;
        }
        m.shown = html_text((*it)[2].str());
        marked.push_back(m);
    }
    return marked;
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // Splits at blanks with no regard for quotes, so an argument cannot contain one. Words
    // starting with "esempi/" become paths under the guide's folder, so the examples are found
    // from any working directory.
    for (std::string word; in >> word;)
        out.push_back(word.rfind("esempi/", 0) == 0 ? (kGuideDir / word).string() : word);
    return out;
}

// Whether `shown` is how the guide writes `value`: numbers with a decimal comma and as many
// decimals as shown, date-times at midnight as dd/mm/yyyy, texts as they are, no value as
// "n.r." or "—".
bool shown_as(const nlohmann::json& value, const std::string& shown) {
    if (value.is_null())
        return shown == "n.r." || shown == "—";
    // Whole numbers are compared digit for digit: 608 matches "608" but not "608,0".
    if (value.is_number_integer())
        return shown == std::to_string(value.get<long long>());
    if (value.is_number_float()) {
        const std::size_t comma = shown.find(',');
        // "3,679" has five characters and its comma at index 1, so 5 - 1 - 1 = 3 decimals.
        // 3.67936925 is then written "3.679" and, with the comma, matches.
        const int decimals = comma == std::string::npos ? 0 : int(shown.size() - comma - 1);
        std::string written = fmt::format("{:.{}f}", value.get<double>(), decimals);
        std::replace(written.begin(), written.end(), '.', ',');
        return written == shown;
    }
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        // Static so that the pattern is compiled once. A time other than midnight does not match
        // and falls through to the plain comparison.
        static const std::regex midnight("(\\d{4})-(\\d{2})-(\\d{2})T00:00:00");
        std::smatch m;
        if (std::regex_match(text, m, midnight))
            return shown == m[3].str() + "/" + m[2].str() + "/" + m[1].str();
        return shown == text;
    }
    // Booleans, arrays and objects have no written form in the guide and match nothing.
    return false;
}

// The gap marks of each code on the enrollment curve of a file at a threshold.
std::map<std::string, std::string> gap_marks(const std::string& file_and_threshold) {
    // The first word is the file and the second the threshold; at() throws if either is missing.
    const std::vector<std::string> args = words(file_and_threshold);
    Table df = read_working_file(args.at(0)).table;
    // Converts df in place, so it must come before the table is ordered and charted.
    convert_dos_strict(df);
    const EnrollmentChart chart = enrollment_chart(df, span_order(df), std::stoll(args.at(1)));
    std::map<std::string, std::string> marks;
    // Creates an empty entry for each code, so that one without gaps ends up as "—" and is not
    // mistaken for an unknown code.
    for (const std::string& code : chart.codes)
        marks[code];
    // The range runs from the first code to the last, so no mark is left out as outside the view.
    for (const GapMark& mark : chart_detail(chart, {0, chart.codes.size()}).gap_marks) {
        std::string& listed = marks[chart.codes.at(static_cast<std::size_t>(mark.position))];
        // Several marks of one code are joined with single blanks, in the order the chart gives
        // them.
        listed += (listed.empty() ? "" : " ") + mark.excess;
    }
    for (auto& [code, listed] : marks) {
        if (listed.empty())
            listed = "—";
    }
    return marks;
}

TEST(GuideExamples, RecognisesHowANumberIsShown) {
    using nlohmann::json;
    EXPECT_TRUE(shown_as(json(3.679369250985545), "3,679"));
    EXPECT_FALSE(shown_as(json(3.679369250985545), "3,678"));
    EXPECT_TRUE(shown_as(json(40.0), "40,00"));
    EXPECT_TRUE(shown_as(json(1.0), "1"));
    // With no decimals 1.5 is written "2", so a guide that cut the number instead of rounding it
    // would fail.
    EXPECT_FALSE(shown_as(json(1.5), "1"));
    EXPECT_TRUE(shown_as(json(608), "608"));
    EXPECT_FALSE(shown_as(json(608), "608,0"));
    EXPECT_TRUE(shown_as(json("2024-11-01T00:00:00"), "01/11/2024"));
    EXPECT_TRUE(shown_as(json("89.57 %"), "89.57 %"));
    EXPECT_TRUE(shown_as(json(nullptr), "n.r."));
    EXPECT_FALSE(shown_as(json(nullptr), "0"));
}

TEST(GuideExamples, EveryMarkedNumberIsWhatTheSuiteComputes) {
    const std::vector<Marked> marked = marked_numbers(read_text(kFrontPage));
    ASSERT_GT(marked.size(), 50u);
    // Many marks share a command or a curve, so each result is computed once and kept under the
    // text that asked for it.
    std::map<std::string, nlohmann::json> outputs;
    std::map<std::string, std::map<std::string, std::string>> curves;
    for (const Marked& m : marked) {
        // Adds the mark to any failure below, which would otherwise not say which number is wrong.
        SCOPED_TRACE(m.command + m.curve + " " + m.key + " shown as " + m.shown);
        ASSERT_FALSE(m.key.empty());
        // A mark with a curve is settled here and skips the command check, which needs a non-empty
        // command.
        if (!m.curve.empty()) {
            if (!curves.count(m.curve))
                curves[m.curve] = gap_marks(m.curve);
            ASSERT_TRUE(curves[m.curve].count(m.key));
            EXPECT_EQ(curves[m.curve][m.key], m.shown);
            continue;
        }
        ASSERT_FALSE(m.command.empty());
        if (!outputs.count(m.command)) {
            const auto run = run_rwd(words(m.command));
            ASSERT_EQ(run.exit_code, 0) << run.err;
            outputs[m.command] = nlohmann::json::parse(run.out);
        }
        const nlohmann::json& output = outputs[m.command];
        // The key is a JSON pointer such as "/a/0", a path of names and indexes; one that is not
        // well formed throws.
        const nlohmann::json::json_pointer pointer(m.key);
        // Checked first because at() throws on a missing path, while this names the mark and
        // stops.
        ASSERT_TRUE(output.contains(pointer));
        EXPECT_TRUE(shown_as(output.at(pointer), m.shown))
            << "the suite gives " << output.at(pointer);
    }
}

}  // namespace
}  // namespace rwd

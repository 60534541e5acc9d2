/*
 * Runs the program's report command on example data, reads the PDF back as text and compares it
 * with what the other commands print as JSON. The demo tests share one report made with threshold
 * 0, where small counts are not hidden, and rebuild each expected line with the report's own
 * number formats. The remaining tests make their own reports in a temporary directory to check
 * page numbers, embedded fonts, hidden small counts and what happens to existing files when the
 * command fails.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <openssl/sha.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_rwd.h"
#include "xlsx_package.h"

namespace rwd {
namespace {

using nlohmann::json;
using test::run_rwd;
using test::TempDir;
using ::testing::HasSubstr;

// The path is joined from two adjacent string literals, so RWD_EXAMPLES has to be defined as a
// quoted string at build time.
const std::string kDemo = RWD_EXAMPLES "/dispensazioni_demo.xlsx";
// The report and the JSON commands must get the same gap and closing date, or their figures would
// differ for reasons that have nothing to do with the report.
const std::vector<std::string> kRun = {"--gap", "30", "--close", "31-12-2024"};

// A report read back as its pages' lines, blanks between words made single.
struct PdfText {
    std::vector<std::vector<std::string>> pages;
    bool fonts_embedded = false;

    // Each line is closed by a newline, the last one too, which lets a test match up to the end of
    // a line by adding "\n" to the text it looks for.
    std::string all() const {
        std::string text;
        for (const auto& page : pages) {
            for (const std::string& line : page)
                text += line + "\n";
        }
        return text;
    }
};

// Extraction reads whitespace-separated words, so leading and trailing blanks vanish as well: "
// 30   12 " becomes "30 12", and a line of blanks becomes empty.
std::string single_blanks(const std::string& line) {
    std::istringstream words(line);
    std::string word, out;
    while (words >> word)
        out += (out.empty() ? "" : " ") + word;
    return out;
}

PdfText read_pdf(const std::string& path) {
    // The loader hands over a raw pointer, null when the file can't be opened as a PDF; the
    // unique_ptr takes ownership before the test for null.
    const std::unique_ptr<poppler::document> document(poppler::document::load_from_file(path));
    if (!document)
        throw std::runtime_error("not a PDF: " + path);
    PdfText text;
    // A document that lists no fonts counts as not embedded, so the loop below can't end in true
    // for want of fonts to look at.
    text.fonts_embedded = !document->fonts().empty();
    for (const poppler::font_info& font : document->fonts())
        text.fonts_embedded = text.fonts_embedded && font.is_embedded();
    for (int i = 0; i < document->pages(); ++i) {
        const std::unique_ptr<poppler::page> page(document->create_page(i));
        // An empty rectangle asks poppler for the whole page. The physical layout keeps the cells
        // of a table row on one text line, on which the line comparisons of these tests depend.
        const poppler::byte_array bytes =
            page->text(poppler::rectf(), poppler::page::physical_layout).to_utf8();
        std::istringstream lines(std::string(bytes.begin(), bytes.end()));
        std::vector<std::string> kept;
        for (std::string line; std::getline(lines, line);) {
            // Lines without words are dropped, so the last element of a page is its last printed
            // line.
            if (const std::string words = single_blanks(line); !words.empty())
                kept.push_back(words);
        }
        text.pages.push_back(std::move(kept));
    }
    return text;
}

// A failed command throws with its error output as the message, so the test reports the command's
// own words instead of a JSON parse error.
json run_json(const std::vector<std::string>& arguments) {
    const auto run = run_rwd(arguments);
    if (run.exit_code != 0)
        throw std::runtime_error(run.err);
    return json::parse(run.out);
}

// The threshold is part of the file name, so reports with different thresholds can stand side by
// side in one directory. A second input with the same threshold reuses the name, which works
// because the PDF is read back before returning.
PdfText report_of(const TempDir& dir, const std::string& input, const std::string& min_cell) {
    const std::string out = dir.file("report-" + min_cell + ".pdf").string();
    std::vector<std::string> arguments = {"report", input};
    arguments.insert(arguments.end(), kRun.begin(), kRun.end());
    arguments.insert(arguments.end(), {"--min-cell", min_cell, "--out", out});
    const auto run = run_rwd(arguments);
    if (run.exit_code != 0)
        throw std::runtime_error(run.err);
    return read_pdf(out);
}

std::vector<std::string> with_run(std::vector<std::string> arguments) {
    arguments.insert(arguments.end(), kRun.begin(), kRun.end());
    return arguments;
}

// A null is a value that the estimate does not reach, such as an open upper bound, and is printed
// as "n.r."; 12 is printed as "12.0".
std::string months(const json& value) {
    return value.is_null() ? "n.r." : fmt::format("{:.1f}", value.get<double>());
}

// Takes a fraction, so 0.4 becomes "40.0%". Values that are already percentages, as in the ttd
// marks, must not go through here.
std::string percent(const json& value) {
    return value.is_null() ? "n.d." : fmt::format("{:.1f}%", value.get<double>() * 100);
}

// The report is made once for the whole suite and then just read, which saves a run of the program
// and a PDF parse per test. The directory lives as long as the text, since the adherence test
// writes a workbook into it.
class DemoReport : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        text_ = new std::string(report_of(*dir_, kDemo, "0").all());
    }
    static void TearDownTestSuite() {
        delete text_;
        delete dir_;
    }
    // The added newline pins the end of the line, so an expected "... 30" does not match "...
    // 300". The start is not pinned: the text may be the tail of a longer line.
    void expect_line(const std::string& line) const { EXPECT_THAT(*text_, HasSubstr(line + "\n")); }
    static TempDir* dir_;
    static std::string* text_;
};
TempDir* DemoReport::dir_ = nullptr;
std::string* DemoReport::text_ = nullptr;

TEST_F(DemoReport, TtdMarksAreThoseOfRwdTtd) {
    const json ttd = run_json(with_run({"ttd", kDemo}));
    // Without this an empty list of marks would let the loop below pass without comparing
    // anything.
    ASSERT_FALSE(ttd["marks"]["rows"].empty());
    for (const json& row : ttd["marks"]["rows"]) {
        expect_line(fmt::format("{} {} {} {:.2f}% {:.2f}%", row[0].get<long long>(),
                                row[1].get<long long>(), row[2].get<long long>(),
                                row[3].get<double>(), row[4].get<double>()));
    }
}

// Formats the summary, the median with its interval, the marks and the sweep from the JSON of km.
// Months and percentages can be null there, hence the two helpers, while the counts are read
// directly as integers.
TEST_F(DemoReport, KaplanMeierFiguresAreThoseOfRwdKm) {
    const json km = run_json(with_run({"km", kDemo}));
    expect_line(fmt::format("Pazienti: {} · Eventi: {} · Censurati: {} · Esclusi (senza date): {}",
                            km["n"].get<long long>(), km["events"].get<long long>(),
                            km["censored"].get<long long>(), km["excluded"].get<long long>()));
    expect_line(fmt::format("Mediana TTD: {} mesi (IC 95%: {}–{})", months(km["median"]["months"]),
                            months(km["median"]["lower"]), months(km["median"]["upper"])));
    for (const json& row : km["marks"]["rows"]) {
        expect_line(fmt::format("{} {} {} {} {}–{}", row[0].get<long long>(),
                                row[1].get<long long>(), row[2].get<long long>(), percent(row[3]),
                                percent(row[4]), percent(row[5])));
    }
    for (const json& row : km["sweep"]["rows"]) {
        expect_line(fmt::format("{} {} {} {} {}–{} {} {} {}", row[0].get<long long>(),
                                row[1].get<long long>(), row[2].get<long long>(), months(row[3]),
                                months(row[4]), months(row[5]), percent(row[6]), percent(row[7]),
                                percent(row[8])));
    }
}

TEST_F(DemoReport, CohortFiguresAreThoseOfRwdCohort) {
    const json cohort = run_json({"cohort", kDemo});
    expect_line(fmt::format("Femmine (F) {} {}", cohort["Nr_F"].get<long long>(),
                            cohort["Age_F"].get<std::string>()));
    // The men's line takes Age_M_group, whereas Age_M belongs to the total line below. Swapping
    // the two keys would compare the wrong averages.
    expect_line(fmt::format("Maschi (M) {} {}", cohort["Nr_M"].get<long long>(),
                            cohort["Age_M_group"].get<std::string>()));
    expect_line(fmt::format("Totale (code unici) {} {}", cohort["Nr_tratt"].get<long long>(),
                            cohort["Age_M"].get<std::string>()));
    EXPECT_THAT(*text_,
                HasSubstr(fmt::format("(DI, gciclo=28): {}", cohort["DI"].get<std::string>())));
    // The shares are a separate list in the same order as the counts, so the two are joined by
    // index and not by their first element.
    const json& shares = cohort["frequenza_pddvar_percent"];
    for (std::size_t i = 0; i < cohort["PDD_Variability"].size(); ++i) {
        const json& entry = cohort["PDD_Variability"][i];
        expect_line(fmt::format("{} {} {:.2f}%", entry[0].get<long long>(),
                                entry[1].get<long long>(), shares[i][1].get<double>()));
    }
    for (const json& row : cohort["df_casi_annuali"]["rows"]) {
        expect_line(fmt::format("{} {} {} {}", row[0].get<long long>(), row[1].get<long long>(),
                                row[2].get<long long>(), row[3].get<long long>()));
    }
}

// The measures come from a chain of two commands: the first computes them from the demo data and
// writes a workbook, the second reads that workbook and gives the means. The first must have
// finished before the second starts.
TEST_F(DemoReport, AdherenceFiguresAreThoseOfTheAdherenceCommands) {
    const std::string measures = dir_->file("misure.xlsx").string();
    const json computed =
        run_json({"adherence-measures", kDemo, "--close", "31-12-2024", "--out", measures});
    expect_line(fmt::format("Pazienti con misure: {}", computed["rows"]["rows"].size()));
    const json summary = run_json({"adherence", measures});
    for (const char* name : {"MPR", "PDC", "PDCc"}) {
        expect_line(fmt::format("{} {:.3f} {:.3f}", name,
                                summary["global_means"][name].get<double>(),
                                summary["weighted_means"][name].get<double>()));
    }
}

// The report must name its input by size in bytes, number of rows and SHA-256 digest. The digest
// is computed here from the file's bytes, independently of the program, and written as two
// lower-case hex digits per byte, so 10 becomes "0a".
TEST_F(DemoReport, OpensWithWhatMakesItReproducible) {
    const std::string bytes = test::file_bytes(kDemo);
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    std::string hex;
    for (const unsigned char byte : digest)
        hex += fmt::format("{:02x}", byte);
    const json preview = run_json({"preview", kDemo, "--json", "--rows", "0"});
    EXPECT_THAT(*text_, HasSubstr(fmt::format("dispensazioni_demo.xlsx {} byte {} {}\n",
                                              bytes.size(), preview["rows"].size(), hex)));
    EXPECT_THAT(*text_, HasSubstr("gapTTD (giorni) 30\n"));
    EXPECT_THAT(*text_, HasSubstr("Data di chiusura 31-12-2024\n"));
    EXPECT_THAT(*text_, HasSubstr("Soglia celle piccole 0 (disattivata)\n"));
}

TEST(ReportPdf, EveryPageIsNumberedAndEveryFontEmbedded) {
    const TempDir dir;
    const PdfText text = report_of(dir, kDemo, "5");
    EXPECT_TRUE(text.fonts_embedded);
    ASSERT_GE(text.pages.size(), 2u);
    // Pages are counted from 0 here and from 1 in print, and the number is expected on the last
    // line of the page.
    for (std::size_t p = 0; p < text.pages.size(); ++p)
        EXPECT_THAT(text.pages[p].back(), HasSubstr(fmt::format("Pagina {}", p + 1)));
}

// Lines of numbers only that step evenly, or the month marks: axis ticks, not counts.
bool tick_line(const std::vector<std::string>& words) {
    static const std::set<std::string> marks = {"0", "3", "6", "12", "24", "36", "48", "60", "72"};
    bool all_marks = true;
    std::vector<double> numbers;
    for (const std::string& word : words) {
        all_marks = all_marks && marks.count(word) > 0;
        char* end = nullptr;
        const double value = std::strtod(word.c_str(), &end);
        // A word that isn't wholly a number, such as "12%" or "<5", is not in the set of marks
        // either, so all_marks is already false and the line is treated as data.
        if (end == word.c_str() || *end != '\0')
            return all_marks;
        numbers.push_back(value);
    }
    if (all_marks)
        return true;
    // Each step is compared with the first one: 0 200 400 passes, 50 20 30 does not. The small
    // tolerance allows for decimal labels such as 0.2, whose differences are not exact in binary.
    for (std::size_t i = 2; i < numbers.size(); ++i) {
        if (std::abs((numbers[i] - numbers[i - 1]) - (numbers[1] - numbers[0])) > 1e-9)
            return false;
    }
    return numbers.size() >= 2;
}

// Runs on the small demo and on a generated sample of 2000 patients with a fixed seed. Every
// remaining word of a data line is compared with the bare digits 1 to 4, so "<5", "3.0" and "4%"
// are allowed.
TEST(ReportPdf, WithThresholdFiveNoCountFromOneToFourIsPrinted) {
    const TempDir dir;
    const std::string sample = dir.file("s2000.xlsx").string();
    ASSERT_EQ(run_rwd({"sample", "--patients", "2000", "--seed", "1", "--out", sample}).exit_code,
              0);
    for (const std::string& input : {kDemo, sample}) {
        const PdfText text = report_of(dir, input, "5");
        // Each input must also show the note about hidden cells at least once; a report that had
        // nothing to hide would otherwise pass unnoticed.
        bool noted = false;
        for (const auto& page : text.pages) {
            for (const std::string& line : page) {
                noted = noted || line.find("celle < 5 nascoste") != std::string::npos;
                std::istringstream in(line);
                std::vector<std::string> words;
                for (std::string word; in >> word;)
                    words.push_back(word);
                // The first word of a line names it (a month, a PDD count, a year).
                if (words.size() < 2 || tick_line(words))
                    continue;
                for (std::size_t w = 1; w < words.size(); ++w) {
                    const std::string& word = words[w];
                    // Page numbers 1 to 4 are legitimate and are recognised by the word before
                    // them.
                    if (words[w - 1] == "Pagina")
                        continue;
                    EXPECT_FALSE(word == "1" || word == "2" || word == "3" || word == "4")
                        << input << ": " << line;
                }
            }
        }
        EXPECT_TRUE(noted) << input;
    }
}

TEST(ReportPdf, RefusesToWriteOverAnInputAndKeepsAnExistingReportOnFailure) {
    const TempDir dir;
    const std::string out = dir.file("report.pdf").string();
    { std::ofstream(out) << "old"; }
    // There is no 31 February, so the command fails on its arguments, and the file already at the
    // output path must keep its old content.
    const auto bad_close =
        run_rwd({"report", kDemo, "--gap", "30", "--close", "31-02-2024", "--out", out});
    EXPECT_EQ(bad_close.exit_code, 1);
    EXPECT_EQ(test::file_bytes(out), "old");

    const std::string copy = dir.file("demo.xlsx").string();
    std::filesystem::copy_file(kDemo, copy);
    // Input and output are the same path. A copy is used so that the shared demo file can't be
    // damaged should the command write after all; the byte comparison afterwards shows that the
    // copy is unchanged.
    const auto over = run_rwd(with_run({"report", copy, "--out", copy}));
    EXPECT_EQ(over.exit_code, 1);
    EXPECT_THAT(over.err, HasSubstr("Errore Salvataggio"));
    EXPECT_EQ(test::file_bytes(copy), test::file_bytes(kDemo));
}

}  // namespace
}  // namespace rwd

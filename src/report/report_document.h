#pragma once

#include <string>
#include <variant>
#include <vector>

#include "report/report_chart.h"

namespace rwd {

// A report as a Qt-free document: sections of paragraphs, tables and charts, each saying
// whether it hides small counts, so the renderer can note it on the pages it lands on.

struct ReportParagraph {
    std::string text;
    bool hides = false;
    bool emphasised = false;
};

struct ReportTable {
    std::string caption;
    std::vector<std::string> headings;
    std::vector<std::vector<std::string>> rows;
    bool hides = false;
};

struct ReportFigure {
    ReportChart chart;
    bool hides = false;
};

using ReportBlock = std::variant<ReportParagraph, ReportTable, ReportFigure>;

struct ReportSection {
    std::string title;
    std::vector<ReportBlock> blocks;
};

struct ReportDocument {
    std::string title;
    std::vector<ReportSection> sections;
    // The note of every page that shows a block that hides something.
    std::string hidden_note;
};

// Whether a block hides something.
bool block_hides(const ReportBlock& block);

}  // namespace rwd

/*
 * Turns a ReportHeader into the opening section of a report and puts that section in front of the
 * analysis ones. The opening section gives the version and time, the input files, the parameters
 * and the exclusions; make_report builds it first, then moves the caller's sections behind it in
 * the order given. The threshold row, the exclusion counts and the document's note come from the
 * same SmallCells rule, so they agree.
 */
#include <fmt/format.h>

#include "common/data/suite_version.h"
#include "report/report_sections.h"

namespace rwd {
namespace {

std::string size_text(std::uintmax_t bytes) {
    return fmt::format("{} byte", bytes);
}

}  // namespace

ReportSection reproducibility_section(const ReportHeader& header, const SmallCells& rule) {
    ReportSection section{"Riproducibilità", {}};
    section.blocks.push_back(
        ReportParagraph{fmt::format("RWD Suite versione {} · report del {}", suite_version(),
                                    header.made.format("%d/%m/%Y alle %H:%M:%S")),
                        false, false});

    ReportTable files{"File di input", {"File", "Dimensione", "Righe", "SHA-256"}, {}, false};
    for (const InputFileFacts& input : header.inputs) {
        files.rows.push_back(
            {input.name, size_text(input.size), fmt::format("{}", input.rows), input.sha256});
    }
    section.blocks.push_back(std::move(files));

    ReportTable parameters{"Parametri", {"Parametro", "Valore"}, {}, false};
    for (const auto& [name, value] : header.parameters)
        parameters.rows.push_back({name, value});
    // Appended here, so header.parameters need not carry the threshold. SmallCells stores a
    // negative threshold as 0, which makes 0 the one value that means off.
    parameters.rows.push_back({"Soglia celle piccole", rule.threshold() == 0
                                                           ? std::string("0 (disattivata)")
                                                           : fmt::format("{}", rule.threshold())});
    section.blocks.push_back(std::move(parameters));

    ReportTable left_out{"Esclusi dall'analisi", {"Motivo", "Unità", "Numero"}, {}, false};
    for (const LeftOut& entry : header.left_out) {
        // A handful of rows left out can be one patient's: rows count as people do.
        left_out.rows.push_back(
            {entry.reason, entry.patients ? "pazienti" : "righe", rule.count_text(entry.count)});
        // One small count marks the whole table: with a threshold of 5, counts 3 and 20 print as
        // "<5" and "20" and leave hides true.
        left_out.hides = left_out.hides || rule.is_small(entry.count);
    }
    if (left_out.rows.empty())
        section.blocks.push_back(ReportParagraph{"Nessuna riga esclusa.", false, false});
    else
        section.blocks.push_back(std::move(left_out));
    return section;
}

// The sections arrive already built, so they must have been made with this same rule, or the note
// would state a different threshold from theirs.
ReportDocument make_report(std::string title, const ReportHeader& header,
                           std::vector<ReportSection> sections, const SmallCells& rule) {
    ReportDocument document{std::move(title), {}, rule.note()};
    document.sections.push_back(reproducibility_section(header, rule));
    for (ReportSection& section : sections)
        document.sections.push_back(std::move(section));
    return document;
}

}  // namespace rwd

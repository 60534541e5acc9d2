/*
 * Turns the figures of an analysis into styled text lines, top to bottom. A fixed block comes
 * first, in which the text helpers write N/D for a figure without a value. The PDDvar section
 * closes the list, with one line per entry of PDD_Variability joined to its percentage.
 */
#include "cohort/key_figures.h"

#include <fmt/format.h>

namespace rwd {
namespace {

// The share of frequenza_pddvar_percent for one PDDvar value.
double share_of(const Risultati& risultati, std::int64_t pddvar) {
    // Shares are matched by PDDvar value, not by position. An absent list or an unlisted value
    // gives 0, shown as 0.00%.
    if (risultati.frequenza_pddvar_percent) {
        for (const PddShare& share : *risultati.frequenza_pddvar_percent) {
            if (share.PDDvar == pddvar)
                return share.percent;
        }
    }
    return 0.0;
}

}  // namespace

std::vector<KeyFigureLine> statistiche_chiave(const Risultati& risultati, std::int64_t gciclo) {
    using enum KeyFigureStyle;
    std::vector<KeyFigureLine> lines{
        {Heading, "Dati Generali e Sesso"},
        {Value, "• Code unici (Nr_tratt): " + figure_text(risultati.Nr_tratt)},
        {Value, "• Femmine (Nr_F): " + figure_text(risultati.Nr_F)},
        {Value, "• Maschi (Nr_M): " + figure_text(risultati.Nr_M)},
        {Heading, "Età Media al Trattamento"},
        {Value, "• Totale (Avg): " + anni_text(risultati.Age_M)},
        {Value, "• Femmine: " + anni_text(risultati.Age_F)},
        {Value, "• Maschi: " + anni_text(risultati.Age_M_group)},
        {Heading, "Deviazione (gciclo=" + std::to_string(gciclo) + ")"},
        {DoseIntensity, "• DI: " + percent_text(risultati.DI)},
        {Heading, "Variabilità PDD"},
    };
    // Without a distribution the last heading gets a single N/D line; an empty distribution leaves
    // it with no line below.
    if (!risultati.PDD_Variability) {
        lines.push_back({Value, kNonDisponibile});
        return lines;
    }
    for (const PddCount& entry : *risultati.PDD_Variability) {
        lines.push_back({Value, fmt::format("- PDDvar={}: {} codici ({:.2f}%)", entry.PDDvar,
                                            entry.count, share_of(risultati, entry.PDDvar))});
    }
    return lines;
}

}  // namespace rwd

/*
 * Checks the lines that statistiche_chiave builds from a Risultati and the gciclo number, each a
 * style with its text. A default Risultati shows the whole layout with N/D for the figures; the
 * other tests fill some fields and find lines by index, so an inserted or moved line breaks them.
 */
#include "cohort/key_figures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rwd {
namespace {

using ::testing::ElementsAre;
using enum KeyFigureStyle;

// An unset PDD list still gives one N/D line under its heading, which makes 12 lines.
TEST(KeyFigures, EveryFigureNotAvailable) {
    EXPECT_THAT(
        statistiche_chiave(Risultati{}, 28),
        ElementsAre(KeyFigureLine{Heading, "Dati Generali e Sesso"},
                    KeyFigureLine{Value, "• Code unici (Nr_tratt): N/D"},
                    KeyFigureLine{Value, "• Femmine (Nr_F): N/D"},
                    KeyFigureLine{Value, "• Maschi (Nr_M): N/D"},
                    KeyFigureLine{Heading, "Età Media al Trattamento"},
                    KeyFigureLine{Value, "• Totale (Avg): N/D"},
                    KeyFigureLine{Value, "• Femmine: N/D"}, KeyFigureLine{Value, "• Maschi: N/D"},
                    KeyFigureLine{Heading, "Deviazione (gciclo=28)"},
                    KeyFigureLine{DoseIntensity, "• DI: N/D"},
                    KeyFigureLine{Heading, "Variabilità PDD"}, KeyFigureLine{Value, "N/D"}));
}

TEST(KeyFigures, ComputedFiguresAndOneLinePerPddVariability) {
    Risultati r;
    r.Nr_tratt = 3;
    // Zero is a computed figure and prints as 0, not as N/D.
    r.Nr_F = 0;
    r.Nr_M = 3;
    // 130 / 3 = 43.333... prints as 43.33. No mean age is set for women, so that line stays N/D.
    r.Age_M = 130.0 / 3.0;
    r.Age_M_group = 130.0 / 3.0;
    r.DI = 120.0;
    // Each line joins a count from this list with the percentage of the same variability from the
    // next: 1 code of 3 is 33.33%. Two such lines replace the single N/D, hence 13.
    r.PDD_Variability = {{0, 1}, {1, 2}};
    r.frequenza_pddvar_percent = {{0, 100.0 / 3.0}, {1, 200.0 / 3.0}};
    const auto lines = statistiche_chiave(r, 35);
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[1].text, "• Code unici (Nr_tratt): 3");
    EXPECT_EQ(lines[2].text, "• Femmine (Nr_F): 0");
    EXPECT_EQ(lines[5].text, "• Totale (Avg): 43.33 anni");
    EXPECT_EQ(lines[6].text, "• Femmine: N/D");
    EXPECT_EQ(lines[8].text, "Deviazione (gciclo=35)");
    EXPECT_EQ(lines[9], (KeyFigureLine{DoseIntensity, "• DI: 120.00 %"}));
    EXPECT_EQ(lines[11], (KeyFigureLine{Value, "- PDDvar=0: 1 codici (33.33%)"}));
    EXPECT_EQ(lines[12], (KeyFigureLine{Value, "- PDDvar=1: 2 codici (66.67%)"}));
}

TEST(KeyFigures, AnEmptyPddListAddsNoLine) {
    Risultati r;
    // Present but empty differs from unset: not even N/D is added, so the lines end at the
    // heading.
    r.PDD_Variability.emplace();
    r.frequenza_pddvar_percent.emplace();
    const auto lines = statistiche_chiave(r, 28);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines.back(), (KeyFigureLine{Heading, "Variabilità PDD"}));
}

}  // namespace
}  // namespace rwd

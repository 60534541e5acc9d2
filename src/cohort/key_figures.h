#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cohort/risultati.h"

namespace rwd {

// How a line of the key figures is shown: a heading (bold, inverse info), a
// plain value line, or the dose intensity (bold, warning colour).
enum class KeyFigureStyle { Heading, Value, DoseIntensity };

struct KeyFigureLine {
    KeyFigureStyle style;
    std::string text;
    friend bool operator==(const KeyFigureLine&, const KeyFigureLine&) = default;
};

// The lines of "Statistiche Chiave", top to bottom, for the figures of an
// analysis that ran with the cycle length `gciclo`.
std::vector<KeyFigureLine> statistiche_chiave(const Risultati& risultati, std::int64_t gciclo);

}  // namespace rwd

/*
 * Reads `hides` through one generic visitor, so each block type needs that field.
 */
#include "report/report_document.h"

namespace rwd {

bool block_hides(const ReportBlock& block) {
    return std::visit([](const auto& b) { return b.hides; }, block);
}

}  // namespace rwd

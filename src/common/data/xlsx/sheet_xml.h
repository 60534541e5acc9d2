#pragma once

#include <cstddef>
#include <string>

#include "common/data/xlsx/sheet_plan.h"

namespace rwd::xlsx {

// The worksheet part of a planned sheet, made in pieces of rows that can be
// made at the same time on several threads.
class SheetXml {
  public:
    // `selected`: the sheet shown when the workbook opens.
    SheetXml(const SheetPlan& plan, bool selected);

    std::size_t piece_count() const;
    // Replaces `out` with the text of piece `index`.
    void piece(std::size_t index, std::string& out) const;

  private:
    void append_start(std::string& out) const;
    void append_header_row(std::string& out) const;
    void append_rows(std::size_t begin, std::size_t end, std::string& out) const;
    void append_end(std::string& out) const;

    const SheetPlan& plan_;
    const Table& table_;
    bool selected_;
    std::size_t rows_per_piece_;
};

}  // namespace rwd::xlsx

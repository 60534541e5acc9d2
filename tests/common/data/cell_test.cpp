/*
 * Fixes the text form of each kind of cell, and how cells compare and hash. Numbers compare by
 * value whatever their kind, while ordering a number against a text or a date fails.
 */
#include "common/data/cell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/data/error.h"

namespace rwd {
namespace {

TEST(CellText, MatchesTheSuiteTextForm) {
    // Reals take the shortest digits that read back to the same value, and keep ".0" when whole.
    // The pairs around 1e16 and 0.0001 mark where exponent notation begins. A missing cell and a
    // NaN give the same text.
    const struct {
        Cell cell;
        const char* text;
    } cases[] = {
        {Cell("abc"), "abc"},
        {Cell(""), ""},
        {Cell(std::int64_t{-42}), "-42"},
        {Cell(0), "0"},
        {Cell(0.5), "0.5"},
        {Cell(77.0), "77.0"},
        {Cell(-3.0), "-3.0"},
        {Cell(0.1 + 0.2), "0.30000000000000004"},
        {Cell(1e16), "1e+16"},
        {Cell(9999999999999998.0), "9999999999999998.0"},
        {Cell(1.5e-5), "1.5e-05"},
        {Cell(0.0001), "0.0001"},
        {Cell(123456.789), "123456.789"},
        {Cell(-0.0), "-0.0"},
        {Cell(std::numeric_limits<double>::infinity()), "inf"},
        {Cell(std::nan("")), "nan"},
        {Cell(), "nan"},
        {Cell::boolean(true), "True"},
        {Cell::boolean(false), "False"},
        {Cell(*DateTime::from_parts(2024, 3, 5)), "2024-03-05 00:00:00"},
        {Cell(*DateTime::from_parts(2024, 3, 5, 14, 7, 9, 250000)), "2024-03-05 14:07:09.250000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cell_text(c.cell), c.text) << c.text;
}

TEST(CellCompare, NumbersByValueAcrossKindsAndFailsAcrossFamilies) {
    EXPECT_EQ(Cell(2), Cell(2.0));
    EXPECT_EQ(Cell::boolean(true), Cell(1));
    EXPECT_FALSE(Cell("2") == Cell(2));
    // Turning 2^53 + 1 into a double would round it to 2^53 and make the two equal, so the
    // comparison has to be exact.
    EXPECT_FALSE(Cell(std::int64_t{9007199254740993}) == Cell(9007199254740992.0));
    // Cells that are equal must hash alike, or a hash table would keep 2 and 2.0 apart.
    EXPECT_EQ(cell_hash(view_of(Cell(2))), cell_hash(view_of(Cell(2.0))));
    EXPECT_TRUE(compare_cells(view_of(Cell(2)), view_of(Cell(2.5))) < 0);
    EXPECT_TRUE(compare_cells(view_of(Cell("B")), view_of(Cell("a"))) < 0);
    // Texts compare character by character, so "10" comes before "9".
    EXPECT_TRUE(compare_cells(view_of(Cell("10")), view_of(Cell("9"))) < 0);
    EXPECT_THROW(compare_cells(view_of(Cell(1)), view_of(Cell("a"))), OrderError);
    EXPECT_THROW(compare_cells(view_of(Cell(*DateTime::from_parts(2020, 1, 1))), view_of(Cell(1))),
                 OrderError);
}

}  // namespace
}  // namespace rwd

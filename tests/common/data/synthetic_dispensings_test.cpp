/*
 * Checks generated dispensing tables for repeatability, for valid cells row by row, and for
 * overall shares that fall within set bands. The large test walks the rows once, comparing each
 * with the one before it, and gathers counts that are judged after the loop. dose_intensities
 * reduces a table to one ratio per patient code, and the last test looks at how those ratios
 * spread for three seeds. The seeds are fixed, so a failure can be repeated.
 */
#include "common/data/synthetic_dispensings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <regex>
#include <set>
#include <stdexcept>

#include "table_literal.h"

namespace rwd {
namespace {

// The names in the order the table must have them, which an empty table has to keep as well.
const std::vector<std::string> kColumns = {"code", "ddn",    "sex", "drug_id", "dos",
                                           "mg",   "mg_del", "pdd", "hospital"};

TEST(SyntheticDispensings, SameSeedSameTableOtherSeedOtherTable) {
    const Table a = make_synthetic_dispensings(300, 7);
    // describe writes each cell with its kind, so an integer turned into a real would count as a
    // difference too.
    EXPECT_EQ(describe(a), describe(make_synthetic_dispensings(300, 7)));
    EXPECT_NE(describe(a), describe(make_synthetic_dispensings(300, 8)));
}

TEST(SyntheticDispensings, NoPatientsIsAnEmptyTableWithTheColumns) {
    const Table empty = make_synthetic_dispensings(0, 1);
    EXPECT_EQ(empty.row_count(), 0u);
    // Asserted rather than expected, because the loop below reads as many names as the list holds.
    ASSERT_EQ(empty.column_count(), kColumns.size());
    for (std::size_t c = 0; c < kColumns.size(); ++c)
        EXPECT_EQ(empty.name_text(c), kColumns[c]);
    EXPECT_THROW(make_synthetic_dispensings(-1, 1), std::invalid_argument);
}

// Every cell has the kind and range of its column, rows run by patient then date,
// and the shares of a large sample look like real dispensing data.
TEST(SyntheticDispensings, LooksLikeDispensingRecords) {
    // The sample is large so that the shares settle inside the narrow bands checked at the end.
    constexpr int kPatients = 3000;
    const Table t = make_synthetic_dispensings(kPatients, 1);
    ASSERT_EQ(t.column_count(), kColumns.size());
    for (std::size_t c = 0; c < kColumns.size(); ++c)
        EXPECT_EQ(t.name_text(c), kColumns[c]);
    const Column& code = t.column("code");
    const Column& ddn = t.column("ddn");
    const Column& sex = t.column("sex");
    const Column& drug = t.column("drug_id");
    const Column& dos = t.column("dos");
    const Column& mg = t.column("mg");
    const Column& mg_del = t.column("mg_del");
    const Column& pdd = t.column("pdd");
    const Column& hospital = t.column("hospital");

    const std::regex code_form("PZ[0-9]{7}");
    const DateTime first_birth = *DateTime::from_parts(1930, 1, 1);
    const DateTime last_birth = *DateTime::from_parts(2000, 12, 31);
    const DateTime first_dos = *DateTime::from_parts(2018, 1, 1);
    const DateTime last_dos = *DateTime::from_parts(2024, 12, 31);
    // These sets hold views and no text of their own, so the table must outlive them.
    std::set<std::string_view> codes, hospitals;
    std::set<std::int64_t> drugs;
    std::set<double> pdds;
    // steps counts pairs of neighbouring rows of one patient where the earlier row has a pdd, and
    // on_time counts those of them with a punctual return. long_gaps covers all such pairs, with
    // or without a pdd.
    std::size_t missing[3] = {}, steps = 0, long_gaps = 0, on_time = 0, males = 0;
    for (std::size_t r = 0; r < t.row_count(); ++r) {
        ASSERT_EQ(code.kind(r), Kind::Text);
        ASSERT_TRUE(std::regex_match(std::string(code.text(r)), code_form)) << code.text(r);
        ASSERT_EQ(ddn.kind(r), Kind::DateTime);
        ASSERT_FALSE(ddn.datetime(r).has_time_of_day());
        ASSERT_TRUE(ddn.datetime(r) >= first_birth && ddn.datetime(r) <= last_birth);
        ASSERT_TRUE(sex.text(r) == "M" || sex.text(r) == "F");
        // Counts rows and not patients, so the share of males checked below is weighted by the
        // number of dispensings.
        males += sex.text(r) == "M";
        ASSERT_EQ(drug.kind(r), Kind::Integer);
        ASSERT_EQ(dos.kind(r), Kind::DateTime);
        ASSERT_TRUE(dos.datetime(r) >= first_dos && dos.datetime(r) <= last_dos);
        ASSERT_EQ(mg.kind(r), Kind::Real);
        ASSERT_GT(mg.real(r), 0.0);
        const Column* optional[] = {&mg_del, &pdd, &hospital};
        for (int i = 0; i < 3; ++i)
            missing[i] += optional[i]->is_missing(r);
        if (!mg_del.is_missing(r)) {
            ASSERT_TRUE(mg_del.real(r) > 0 && mg_del.real(r) <= mg.real(r));
        }
        if (!pdd.is_missing(r)) {
            pdds.insert(pdd.real(r));
            // A supply of 28 days, or of 56, at the prescribed dose.
            const double days = mg.real(r) / pdd.real(r);
            // Compared without a tolerance, so mg has to be a multiple of pdd that divides back
            // exactly: 2800 over 100 is 28.0.
            ASSERT_TRUE(days == 28.0 || days == 56.0) << "row " << r << ": " << days;
        }
        if (!hospital.is_missing(r))
            hospitals.insert(hospital.text(r));
        drugs.insert(drug.integer(r));

        // Rows of one patient are adjacent. Within them the birth date stays the same and the
        // dispensing date strictly increases, so no patient has two rows on one day.
        if (r > 0 && code.text(r) == code.text(r - 1)) {
            ASSERT_EQ(ddn.datetime(r), ddn.datetime(r - 1));
            const auto days = floor_days_between(dos.datetime(r - 1), dos.datetime(r));
            ASSERT_GT(days, 0);
            if (!pdd.is_missing(r - 1)) {
                // Most come back about when the last supply runs out.
                const double supplied = mg.real(r - 1) / pdd.real(r - 1);
                ++steps;
                // The margin is 15% of the supply plus two days. After 28 days' supply it is 6.2
                // days, so a return from day 22 to day 34 counts; after 56 days' supply it is
                // 10.4, from day 46 to day 66.
                on_time += std::abs(static_cast<double>(days) - supplied) <= 0.15 * supplied + 2;
            }
            long_gaps += days > 120;
        } else if (r > 0) {
            // Codes strictly increase from one patient to the next, so a code cannot come back
            // further down.
            ASSERT_LT(code.text(r - 1), code.text(r)) << "patients out of order at row " << r;
        }
        codes.insert(code.text(r));
    }
    const double rows = static_cast<double>(t.row_count());
    // Equality means that each patient asked for has at least one row.
    EXPECT_EQ(codes.size(), static_cast<std::size_t>(kPatients));
    EXPECT_NEAR(rows / kPatients, 20.0, 1.0);
    EXPECT_NEAR(static_cast<double>(males) / rows, 0.5, 0.05);
    EXPECT_GT(static_cast<double>(on_time) / static_cast<double>(steps), 0.75);
    EXPECT_GT(long_gaps, 0u);
    // Each of the three optional columns must lack between 0.2% and 0.8% of its values.
    for (const std::size_t m : missing)
        EXPECT_NEAR(static_cast<double>(m) / rows, 0.005, 0.003);
    EXPECT_GE(drugs.size(), 4u);
    EXPECT_GE(hospitals.size(), 4u);
    EXPECT_GE(pdds.size(), 4u);
}

// The cohort's dose intensity of each code: the quantity delivered against the first
// prescribed daily dose over the span of its dispensings plus one 28-day cycle.
std::vector<double> dose_intensities(const Table& t) {
    const Column& code = t.column("code");
    const Column& dos = t.column("dos");
    const Column& mg_del = t.column("mg_del");
    const Column& pdd = t.column("pdd");
    std::vector<double> out;
    // Each round handles one run of equal codes and then jumps to its end. The first row always
    // matches itself, so end moves on by at least one. Rows must already be grouped by code, or a
    // patient would be counted in several parts.
    for (std::size_t first = 0; first < t.row_count();) {
        std::size_t end = first;
        double delivered = 0;
        std::optional<std::size_t> first_used, last_used;
        for (; end < t.row_count() && code.text(end) == code.text(first); ++end) {
            // A row lacking either value is left out completely: it adds nothing to the quantity
            // and cannot open or close the span.
            if (mg_del.is_missing(end) || pdd.is_missing(end))
                continue;
            delivered += mg_del.real(end);
            if (!first_used)
                first_used = end;
            last_used = end;
        }
        // A code with no usable row gives no ratio, so the result can be shorter than the number
        // of patients.
        if (first_used) {
            const auto span =
                floor_days_between(dos.datetime(*first_used), dos.datetime(*last_used));
            // The added 28 days cover the last supply and keep the divisor above zero for a single
            // dispensing. Two supplies of 2800 mg at 100 mg a day, 28 days apart, give 5600 / (100
            // * 56) = 1. If they are 56 days apart, the result is 5600 / (100 * 84), about 0.67,
            // which the test below counts as under.
            out.push_back(delivered / (pdd.real(*first_used) * static_cast<double>(span + 28)));
        }
        first = end;
    }
    return out;
}

TEST(SyntheticDispensings, DoseIntensityAroundFullSupplyWithAFewUnderAndOver) {
    for (const std::uint64_t seed : {1u, 2u, 3u}) {
        std::vector<double> di = dose_intensities(make_synthetic_dispensings(2000, seed));
        ASSERT_GT(di.size(), 1900u);
        const double mean =
            std::accumulate(di.begin(), di.end(), 0.0) / static_cast<double>(di.size());
        std::sort(di.begin(), di.end());
        // Needs the sort just above. For an even number of ratios this is the upper of the two
        // middle ones.
        const double median = di[di.size() / 2];
        EXPECT_TRUE(mean >= 0.8 && mean <= 1.05) << "seed " << seed << ": " << mean;
        EXPECT_TRUE(median >= 0.8 && median <= 1.05) << "seed " << seed << ": " << median;
        const auto share = [&](auto test) {
            return static_cast<double>(std::count_if(di.begin(), di.end(), test)) /
                   static_cast<double>(di.size());
        };
        const double under = share([](double x) { return x < 0.7; });
        const double over = share([](double x) { return x > 1.2; });
        // Both tails have a lower and an upper bound: patients far from full supply must exist in
        // each sample but stay a minority.
        EXPECT_TRUE(under > 0.02 && under < 0.25) << "seed " << seed << ": " << under;
        EXPECT_TRUE(over > 0.02 && over < 0.2) << "seed " << seed << ": " << over;
    }
}

}  // namespace
}  // namespace rwd

#include "curve/kaplan_meier.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "table_literal.h"

namespace rwd {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One patient of a per-patient TTD table: months of treatment (none without dates) and xKM.
struct Patient {
    std::optional<double> months;
    int ended = 1;
};

Table per_patient(const std::vector<Patient>& patients) {
    std::vector<std::vector<Cell>> rows;
    for (const Patient& p : patients) {
        if (p.months)
            rows.push_back({Cell(*p.months), Cell(p.ended)});
        else
            rows.push_back({Cell(), Cell()});
    }
    return table_of({"durata_mesi", "xKM"}, rows);
}

std::vector<Patient> events_at(int first, int last) {
    std::vector<Patient> out;
    for (int t = first; t <= last; ++t)
        out.push_back({t, 1});
    return out;
}

// The cohorts of km_reference.py.
const std::vector<Patient> kSixMp = {{6, 1},  {6, 1},  {6, 1},  {6, 0},  {7, 1},  {9, 0},  {10, 1},
                                     {10, 0}, {11, 0}, {13, 1}, {16, 1}, {17, 0}, {19, 0}, {20, 0},
                                     {22, 1}, {23, 1}, {25, 0}, {32, 0}, {32, 0}, {34, 0}, {35, 0}};
const std::vector<Patient> kTies = {{1, 1}, {2, 1}, {2, 1}, {2, 0}, {3, 0}, {4, 1}};
const std::vector<Patient> kThreeEvents = events_at(1, 3);
const std::vector<Patient> kTwentyEvents = events_at(1, 20);
std::vector<Patient> one_half_in_floating_point() {
    std::vector<Patient> out = events_at(1, 12);
    out.insert(out.end(), 12, Patient{20, 0});
    return out;
}

constexpr double kTolerance = 1e-12;

void expect_figure(const std::optional<double>& got, const std::optional<double>& want,
                   const char* what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(got.has_value(), want.has_value());
    if (want) {
        EXPECT_NEAR(*got, *want, kTolerance);
    }
}

struct Step {
    double time;
    std::int64_t at_risk, events, censored;
    double survival;
    std::optional<double> lower, upper;
};

// Reference figures: tests/curve/km_reference.py, a separate Python implementation written
// from the formulas (product limit, Greenwood, log-log limits with z = 1.959963984540054).
// For the 6-MP arm they agree, to the three decimals it prints, with the log-log limits of R's
// survival package for that classic data set.
TEST(KaplanMeier, StepsAndLimitsMatchIndependentFigures) {
    const struct {
        const char* name;
        std::vector<Patient> cohort;
        std::vector<Step> steps;
    } cases[] = {
        {"6-MP",
         kSixMp,
         {{6, 21, 3, 1, 0.8571428571428572, 0.6197179552659837, 0.9515517476469971},
          {7, 17, 1, 0, 0.8067226890756303, 0.5631465646222333, 0.9228090192028805},
          {9, 16, 0, 1, 0.8067226890756303, 0.5631465646222333, 0.9228090192028805},
          {10, 15, 1, 1, 0.7529411764705882, 0.5031995107999564, 0.8893618351692656},
          {11, 13, 0, 1, 0.7529411764705882, 0.5031995107999564, 0.8893618351692656},
          {13, 12, 1, 0, 0.6901960784313725, 0.431610222486184, 0.8490659633494508},
          {16, 11, 1, 0, 0.6274509803921569, 0.36751085598750205, 0.8049121894718413},
          {17, 10, 0, 1, 0.6274509803921569, 0.36751085598750205, 0.8049121894718413},
          {19, 9, 0, 1, 0.6274509803921569, 0.36751085598750205, 0.8049121894718413},
          {20, 8, 0, 1, 0.6274509803921569, 0.36751085598750205, 0.8049121894718413},
          {22, 7, 1, 0, 0.5378151260504203, 0.267778936767135, 0.7467907176353947},
          {23, 6, 1, 0, 0.44817927170868355, 0.1880520059592324, 0.6801426284952415},
          {25, 5, 0, 1, 0.44817927170868355, 0.1880520059592324, 0.6801426284952415},
          {32, 4, 0, 2, 0.44817927170868355, 0.1880520059592324, 0.6801426284952415},
          {34, 2, 0, 1, 0.44817927170868355, 0.1880520059592324, 0.6801426284952415},
          {35, 1, 0, 1, 0.44817927170868355, 0.1880520059592324, 0.6801426284952415}}},
        // Two events and a censoring at month 2: the censored patient is still at risk there.
        {"ties",
         kTies,
         {{1, 6, 1, 0, 0.8333333333333334, 0.27312284992835584, 0.9747124266908935},
          {2, 5, 2, 1, 0.5, 0.11094826035143801, 0.8037092368500567},
          {3, 2, 0, 1, 0.5, 0.11094826035143801, 0.8037092368500567},
          {4, 1, 1, 0, 0.0, std::nullopt, std::nullopt}}},
        {"three events",
         kThreeEvents,
         {{1, 3, 1, 0, 0.6666666666666667, 0.054073426786516596, 0.945206387272047},
          {2, 2, 1, 0, 0.33333333333333337, 0.008961628330979066, 0.7741486503608328},
          {3, 1, 1, 0, 0.0, std::nullopt, std::nullopt}}},
        {"all censored",
         {{2, 0}, {2, 0}, {5, 0}},
         {{2, 3, 0, 2, 1.0, std::nullopt, std::nullopt},
          {5, 1, 0, 1, 1.0, std::nullopt, std::nullopt}}},
        {"one patient, ended", {{4, 1}}, {{4, 1, 1, 0, 0.0, std::nullopt, std::nullopt}}},
        {"one patient, running", {{4, 0}}, {{4, 1, 0, 1, 1.0, std::nullopt, std::nullopt}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const KaplanMeier km = kaplan_meier(per_patient(c.cohort));
        ASSERT_EQ(km.curve.size(), c.steps.size());
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const KmStep& got = km.curve[i];
            const Step& want = c.steps[i];
            EXPECT_EQ(got.time, want.time);
            EXPECT_EQ(got.at_risk, want.at_risk);
            EXPECT_EQ(got.events, want.events);
            EXPECT_EQ(got.censored, want.censored);
            expect_figure(got.value.survival, want.survival, "survival");
            expect_figure(got.value.lower, want.lower, "lower");
            expect_figure(got.value.upper, want.upper, "upper");
        }
    }
}

TEST(KaplanMeier, MedianIsTheFirstTimeAtOrBelowOneHalf) {
    const std::optional<double> none;
    const struct {
        const char* name;
        std::vector<Patient> cohort;
        KmMedian median;
    } cases[] = {
        // Lower limit 0.432 at 13; the upper limit never comes down to 0.5.
        {"6-MP", kSixMp, {23, 13, none}},
        // S stays exactly 0.5 from month 2 to 4: month 2, not a midpoint.
        {"ties", kTies, {2, 1, none}},
        // The upper limit is missing where S reaches 0, so it never counts.
        {"three events", kThreeEvents, {2, 1, none}},
        // Lower 0.49994 at 5; upper 0.50135 at 14 and 0.44853 at 15.
        {"twenty events", kTwentyEvents, {10, 5, 15}},
        {"one half in floating point", one_half_in_floating_point(), {12, 7, none}},
        {"all censored", {{2, 0}, {5, 0}}, {none, none, none}},
        {"one patient, ended", {{4, 1}}, {4, none, none}},
        {"one patient, running", {{4, 0}}, {none, none, none}},
        {"no patients", {}, {none, none, none}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const KmMedian got = kaplan_meier(per_patient(c.cohort)).median;
        EXPECT_EQ(got.months, c.median.months);
        EXPECT_EQ(got.lower, c.median.lower);
        EXPECT_EQ(got.upper, c.median.upper);
    }
}

TEST(KaplanMeier, PatientsWithoutADurationAreExcluded) {
    const KaplanMeier km =
        kaplan_meier(per_patient({{3, 1}, {std::nullopt}, {5, 0}, {std::nullopt}}));
    EXPECT_EQ(km.n, 2);
    EXPECT_EQ(km.events, 1);
    EXPECT_EQ(km.censored, 1);
    EXPECT_EQ(km.excluded, 2);
    ASSERT_EQ(km.curve.size(), 2u);
    EXPECT_EQ(km.curve[0].at_risk, 2);
    EXPECT_EQ(km.marks[0].at_risk, 2);

    const KaplanMeier nobody = kaplan_meier(per_patient({{std::nullopt}}));
    EXPECT_EQ(nobody.n, 0);
    EXPECT_EQ(nobody.excluded, 1);
    EXPECT_THAT(nobody.curve, IsEmpty());
    for (const KmMark& mark : nobody.marks) {
        EXPECT_EQ(mark.at_risk, 0);
        EXPECT_EQ(mark.value.survival, std::nullopt);
    }
}

TEST(KaplanMeier, MarksReadTheRightContinuousStepFunction) {
    // A patient ending exactly at month 3 has left S(3) and is still at risk at 3.
    const KaplanMeier km = kaplan_meier(per_patient({{0, 1}, {3, 1}, {3, 0}, {7, 0}, {12.5, 1}}));
    std::vector<std::tuple<int, std::int64_t, std::int64_t>> counts;
    for (const KmMark& mark : km.marks)
        counts.emplace_back(mark.month, mark.at_risk, mark.events_cum);
    EXPECT_THAT(counts,
                ElementsAre(std::tuple{0, 5, 1}, std::tuple{3, 4, 2}, std::tuple{6, 2, 2},
                            std::tuple{12, 1, 2}, std::tuple{24, 0, 3}, std::tuple{36, 0, 3},
                            std::tuple{48, 0, 3}, std::tuple{60, 0, 3}, std::tuple{72, 0, 3}));
    // 4/5 after month 0, times 3/4 at month 3, 0 after the last patient at 12.5.
    const double survival[] = {0.8, 0.6, 0.6, 0.6, 0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < km.marks.size(); ++i)
        EXPECT_NEAR(km.marks[i].value.survival.value(), survival[i], kTolerance) << i;
    // Each mark's limits are those of the step it reads.
    EXPECT_EQ(km.marks[2].value.lower, km.curve[1].value.lower);
    EXPECT_EQ(km.marks[2].value.upper, km.curve[1].value.upper);

    const KmValue before = km_value_at(kaplan_meier(per_patient({{2, 1}, {4, 0}})), 1.99);
    EXPECT_EQ(before.survival, 1.0);
    EXPECT_EQ(before.lower, std::nullopt);
}

TEST(KaplanMeier, TablesKeepCountsWholeAndFiguresReal) {
    const KaplanMeier km = kaplan_meier(per_patient(kTies));
    const Table curve = km_curve_table(km);
    EXPECT_EQ(describe(curve)[0], (std::vector<std::string>{"time", "at_risk", "events", "censored",
                                                            "survival", "lower", "upper"}));
    EXPECT_EQ(describe(curve)[4],
              (std::vector<std::string>{"r:4.0", "i:1", "i:1", "i:0", "r:0.0", "-", "-"}));
    const Table marks = km_marks_table(km);
    EXPECT_EQ(describe(marks)[0], (std::vector<std::string>{"month", "at_risk", "events_cum",
                                                            "survival", "lower", "upper"}));
    EXPECT_EQ(describe(marks)[1],
              (std::vector<std::string>{"i:0", "i:6", "i:0", "r:1.0", "-", "-"}));
    EXPECT_EQ(marks.row_count(), KM_MARKS.size());
}

}  // namespace
}  // namespace rwd

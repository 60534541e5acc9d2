// Group-by, sort, join and date coercion on a million synthetic dispensing rows.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <random>
#include <string>

#include "common/data/date_coercion.h"
#include "common/data/group_by.h"
#include "common/data/join.h"
#include "common/data/sort.h"
#include "common/data/table.h"

namespace rwd {
namespace {

constexpr std::size_t kRows = 1'000'000;
constexpr int kPatients = 100'000;

std::string patient(int n) {
    return fmt::format("P{:06}", n);
}

// code (text), dos (date-time), drug_id (text), mg (integer), pdd (real, some missing).
const Table& dispensings() {
    static const Table table = [] {
        std::mt19937_64 rng(20240105);
        std::uniform_int_distribution<int> code(0, kPatients - 1);
        std::uniform_int_distribution<int> day(0, 5 * 365);
        std::uniform_int_distribution<int> drug(0, 199);
        std::uniform_int_distribution<int> mg(1, 5000);
        Table t;
        Column codes = t.new_column(), dos = t.new_column(), drugs = t.new_column(),
               mgs = t.new_column(), pdds = t.new_column();
        const DateTime start = *DateTime::from_parts(2019, 1, 1);
        for (std::size_t r = 0; r < kRows; ++r) {
            codes.push_text(patient(code(rng)));
            dos.push_datetime(*start.plus_days(day(rng)));
            drugs.push_text("DRUG_" + std::to_string(drug(rng)));
            const int q = mg(rng);
            mgs.push_integer(q);
            if (q % 10 == 0) {
                pdds.push_missing();
            } else {
                pdds.push_real(q / 7.0);
            }
        }
        t.add_column("code", std::move(codes));
        t.add_column("dos", std::move(dos));
        t.add_column("drug_id", std::move(drugs));
        t.add_column("mg", std::move(mgs));
        t.add_column("pdd", std::move(pdds));
        return t;
    }();
    return table;
}

std::int64_t total_mg(const Table& t, std::size_t column) {
    std::int64_t total = 0;
    const Column& c = t.column(column);
    for (std::size_t r = 0; r < c.size(); ++r)
        total += c.integer(r);
    return total;
}

void BM_GroupByCodeAndDos(benchmark::State& state) {
    const Table& t = dispensings();
    Table g;
    for (auto _ : state) {
        g = group_by(t, {0, 1},
                     {{3, Aggregate::Sum, "mg"},
                      {3, Aggregate::Max, "mg_max"},
                      {4, Aggregate::Mean, "pdd"},
                      {2, Aggregate::First, "drug_id"}});
        benchmark::DoNotOptimize(g);
    }
    if (total_mg(g, 2) != total_mg(t, 3))
        state.SkipWithError("group sums do not add up");
    state.counters["groups"] = static_cast<double>(g.row_count());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRows));
}
BENCHMARK(BM_GroupByCodeAndDos)->Unit(benchmark::kMillisecond);

void BM_GroupByCodeDistinctCounts(benchmark::State& state) {
    const Table& t = dispensings();
    Table g;
    for (auto _ : state) {
        g = group_by(t, {0},
                     {{1, Aggregate::Min, "dminT"},
                      {1, Aggregate::Max, "dmaxT"},
                      {4, Aggregate::DistinctCount, "PDDvar"},
                      {3, Aggregate::Size, "n"}});
        benchmark::DoNotOptimize(g);
    }
    const Column& codes = g.column(0);
    for (std::size_t r = 1; r < codes.size(); ++r) {
        if (codes.text(r - 1) >= codes.text(r)) {
            state.SkipWithError("codes out of order");
            break;
        }
    }
    if (total_mg(g, 4) != static_cast<std::int64_t>(kRows))
        state.SkipWithError("rows lost");
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRows));
}
BENCHMARK(BM_GroupByCodeDistinctCounts)->Unit(benchmark::kMillisecond);

void BM_SortCodeAscDosDesc(benchmark::State& state) {
    const Table& t = dispensings();
    std::vector<std::size_t> order;
    for (auto _ : state) {
        order = sort_order(t, {{0, true}, {1, false}});
        benchmark::DoNotOptimize(order);
    }
    const Column& code = t.column(0);
    const Column& dos = t.column(1);
    for (std::size_t i = 1; i < order.size(); ++i) {
        const std::size_t a = order[i - 1], b = order[i];
        const auto c = code.text(a).compare(code.text(b));
        if (c > 0 || (c == 0 && dos.datetime(a) < dos.datetime(b)) ||
            (c == 0 && dos.datetime(a) == dos.datetime(b) && a > b)) {
            state.SkipWithError("rows out of order");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRows));
}
BENCHMARK(BM_SortCodeAscDosDesc)->Unit(benchmark::kMillisecond);

void BM_SortRealsWithMissing(benchmark::State& state) {
    const Table& t = dispensings();
    std::vector<std::size_t> order;
    for (auto _ : state) {
        order = sort_order(t, {{4, false}});
        benchmark::DoNotOptimize(order);
    }
    const Column& pdd = t.column(4);
    for (std::size_t i = 1; i < order.size(); ++i) {
        const std::size_t a = order[i - 1], b = order[i];
        if (pdd.is_missing(b) ? false : (pdd.is_missing(a) || pdd.real(a) < pdd.real(b))) {
            state.SkipWithError("rows out of order");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRows));
}
BENCHMARK(BM_SortRealsWithMissing)->Unit(benchmark::kMillisecond);

void BM_JoinOnCode(benchmark::State& state) {
    const Table& t = dispensings();
    Table patients;
    Column codes = patients.new_column(), ages = patients.new_column();
    for (int p = 0; p < kPatients; p += 2) {
        codes.push_text(patient(p));
        ages.push_real(p % 90 + 0.5);
    }
    patients.add_column("code", std::move(codes));
    patients.add_column("age", std::move(ages));
    Table joined;
    for (auto _ : state) {
        joined = join(t, patients, {"code"}, {JoinKind::Left});
        benchmark::DoNotOptimize(joined);
    }
    if (joined.row_count() != kRows)
        state.SkipWithError("a left join keeps every left row");
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRows));
}
BENCHMARK(BM_JoinOnCode)->Unit(benchmark::kMillisecond);

void BM_CoerceDateTexts(benchmark::State& state) {
    Table t;
    Column texts = t.new_column();
    const Column& dos = dispensings().column(1);
    for (std::size_t r = 0; r < kRows; ++r) {
        texts.push_text(dos.datetime(r).format(r % 2 ? "%d/%m/%Y" : "%Y-%m-%d 08:30"));
    }
    Column dates(t.pool());
    for (auto _ : state) {
        dates = coerce_dates(texts);
        benchmark::DoNotOptimize(dates);
    }
    for (std::size_t r = 0; r < kRows; ++r) {
        if (dates.is_missing(r) || dates.datetime(r).date_only() != dos.datetime(r)) {
            state.SkipWithError("a date was misread");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRows));
}
BENCHMARK(BM_CoerceDateTexts)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rwd

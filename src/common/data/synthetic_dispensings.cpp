#include "common/data/synthetic_dispensings.h"

#include <fmt/format.h>
#include <array>
#include <stdexcept>
#include <string>

namespace rwd {
namespace {

// splitmix64: small, fast and identical everywhere, unlike the standard
// distributions, whose output differs between library versions.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [low, high], up to a bias far below what a sample can show for small spans.
    std::int64_t between(std::int64_t low, std::int64_t high) {
        const auto span = static_cast<std::uint64_t>(high - low) + 1;
        return low + static_cast<std::int64_t>(next() % span);
    }
    // True with probability p.
    bool chance(double p) { return static_cast<double>(next() >> 11) * 0x1.0p-53 < p; }

  private:
    std::uint64_t state_;
};

struct Drug {
    std::int64_t id;
    // Another product of the same active ingredient and strength, which a patient may be
    // switched to: the daily dose keeps its scale.
    std::int64_t equivalent_id;
    double pdd;  // mg per day
};

constexpr std::array<Drug, 6> kDrugs{{
    {40224012, 40224024, 2.5},
    {38532014, 38532026, 100.0},
    {42135017, 42135029, 150.0},
    {39756011, 39756023, 0.5},
    {41008023, 41008035, 200.0},
    {43889015, 43889027, 10.0},
}};

constexpr std::array<const char*, 8> kHospitals{
    "Ospedale San Raffaele", "AOU Careggi",     "Policlinico Gemelli",
    "Ospedale Niguarda",     "AOU Pisana",      "Ospedale Molinette",
    "Policlinico di Bari",   "AOU Federico II",
};

constexpr std::array<double, 4> kDoseFactors{0.5, 1.0, 1.0, 1.5};
constexpr double kMissingShare = 0.005;
constexpr std::int64_t kPackDays = 28;

// How late a patient comes back, in hundredths of the days the last supply covers: most
// return about on time, a few stretch their supply (under-supplied) and a few come early
// (over-supplied), so the dose intensity spreads around 80-105 %.
std::int64_t return_pace(Random& random) {
    if (random.chance(0.07))
        return random.between(135, 200);
    if (random.chance(0.05))
        return random.between(75, 90);
    return random.between(95, 112);
}

DateTime day(std::int64_t days_since_1970) {
    return DateTime::from_micros(days_since_1970 * DateTime::kMicrosPerDay);
}

template <std::size_t N, typename T>
const T& pick(Random& random, const std::array<T, N>& items) {
    return items[static_cast<std::size_t>(random.between(0, N - 1))];
}

}  // namespace

Table make_synthetic_dispensings(int patients, std::uint64_t seed) {
    if (patients < 0)
        throw std::invalid_argument("negative number of patients");
    Random random(seed);
    Table table;
    Column code = table.new_column(), ddn = table.new_column(), sex = table.new_column(),
           drug_id = table.new_column(), dos = table.new_column(), mg = table.new_column(),
           mg_del = table.new_column(), pdd = table.new_column(), hospital = table.new_column();

    const std::int64_t first_birth = days_from_civil(1930, 1, 1);
    const std::int64_t last_birth = days_from_civil(2000, 12, 31);
    const std::int64_t first_start = days_from_civil(2018, 1, 1);
    const std::int64_t last_start = days_from_civil(2023, 12, 31);
    // Data extracted at the end of 2024: no dispensing after it.
    const std::int64_t cutoff = days_from_civil(2024, 12, 31);

    for (int p = 1; p <= patients; ++p) {
        const std::string patient_code = fmt::format("PZ{:07d}", p);
        const DateTime birth = day(random.between(first_birth, last_birth));
        const char* patient_sex = random.chance(0.5) ? "M" : "F";
        const Drug& drug = pick(random, kDrugs);
        std::int64_t drug_code = drug.id;
        double dose_factor = pick(random, kDoseFactors);
        const char* patient_hospital = pick(random, kHospitals);
        const std::int64_t pace = return_pace(random);
        std::int64_t date = random.between(first_start, last_start);
        const std::int64_t dispensings = random.between(1, 43);

        for (std::int64_t d = 0; d < dispensings; ++d) {
            if (d > 0) {
                if (random.chance(0.03))
                    drug_code = drug_code == drug.id ? drug.equivalent_id : drug.id;
                if (random.chance(0.02))
                    dose_factor = pick(random, kDoseFactors);
                if (random.chance(0.005))
                    patient_hospital = pick(random, kHospitals);
            }
            if (date > cutoff)
                break;
            const double daily = drug.pdd * dose_factor;
            const std::int64_t supply_days = random.chance(0.1) ? 2 * kPackDays : kPackDays;
            const double prescribed = daily * static_cast<double>(supply_days);
            // Now and then only half the packs reach the patient.
            const double delivered = random.chance(0.03) ? prescribed / 2 : prescribed;

            code.push_text(patient_code);
            ddn.push_datetime(birth);
            sex.push_text(patient_sex);
            drug_id.push_integer(drug_code);
            dos.push_datetime(day(date));
            mg.push_real(prescribed);
            if (random.chance(kMissingShare)) {
                mg_del.push_missing();
            } else {
                mg_del.push_real(delivered);
            }
            if (random.chance(kMissingShare)) {
                pdd.push_missing();
            } else {
                pdd.push_real(daily);
            }
            if (random.chance(kMissingShare)) {
                hospital.push_missing();
            } else {
                hospital.push_text(patient_hospital);
            }
            // The next visit when this supply runs out, at the patient's pace, give or take
            // a couple of days; now and then a break of months.
            date += (supply_days * pace + 50) / 100 + random.between(-2, 2);
            if (random.chance(0.015))
                date += random.between(60, 240);
        }
    }

    table.add_column("code", std::move(code));
    table.add_column("ddn", std::move(ddn));
    table.add_column("sex", std::move(sex));
    table.add_column("drug_id", std::move(drug_id));
    table.add_column("dos", std::move(dos));
    table.add_column("mg", std::move(mg));
    table.add_column("mg_del", std::move(mg_del));
    table.add_column("pdd", std::move(pdd));
    table.add_column("hospital", std::move(hospital));
    return table;
}

}  // namespace rwd

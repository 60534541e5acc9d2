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
    double pdd;  // mg per day
};

constexpr std::array<Drug, 6> kDrugs{{
    {40224012, 2.5},
    {38532014, 100.0},
    {42135017, 150.0},
    {39756011, 0.5},
    {41008023, 200.0},
    {43889015, 10.0},
}};

constexpr std::array<const char*, 8> kHospitals{
    "Ospedale San Raffaele", "AOU Careggi",     "Policlinico Gemelli",
    "Ospedale Niguarda",     "AOU Pisana",      "Ospedale Molinette",
    "Policlinico di Bari",   "AOU Federico II",
};

constexpr std::array<double, 4> kDoseFactors{0.5, 1.0, 1.0, 1.5};
constexpr std::array<double, 4> kDeliveredShares{1.0, 1.0, 1.0, 0.5};
constexpr double kMissingShare = 0.005;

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
        const Drug* drug = &pick(random, kDrugs);
        double dose_factor = pick(random, kDoseFactors);
        const char* patient_hospital = pick(random, kHospitals);
        std::int64_t date = random.between(first_start, last_start);
        const std::int64_t dispensings = random.between(1, 43);

        for (std::int64_t d = 0; d < dispensings; ++d) {
            if (d > 0) {
                date += random.chance(0.04) ? random.between(91, 270) : random.between(24, 32);
                if (random.chance(0.03))
                    drug = &pick(random, kDrugs);
                if (random.chance(0.02))
                    dose_factor = pick(random, kDoseFactors);
                if (random.chance(0.005))
                    patient_hospital = pick(random, kHospitals);
            }
            if (date > cutoff)
                break;
            const double daily = drug->pdd * dose_factor;
            const double packs = random.chance(0.1) ? 2.0 : 1.0;
            const double dispensed = daily * 28.0 * packs;

            code.push_text(patient_code);
            ddn.push_datetime(birth);
            sex.push_text(patient_sex);
            drug_id.push_integer(drug->id);
            dos.push_datetime(day(date));
            mg.push_real(dispensed);
            if (random.chance(kMissingShare)) {
                mg_del.push_missing();
            } else {
                mg_del.push_real(dispensed * pick(random, kDeliveredShares));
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

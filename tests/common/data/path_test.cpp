#include "common/data/path.h"

#include <gtest/gtest.h>

namespace rwd {
namespace {

TEST(BaseName, TextAfterTheLastSlash) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/home/ana/dati/2024 dispensazioni.xlsx", "2024 dispensazioni.xlsx"},
        {"dati.xlsx", "dati.xlsx"},
        {"/dati.xlsx", "dati.xlsx"},
        {"rel/dir/città.xlsx", "città.xlsx"},
        {"/home/ana/", ""},
        {"", ""},
        {"C:\\dati\\file.xlsx", "C:\\dati\\file.xlsx"},
        {"/mnt/c/dati\\file.xlsx", "dati\\file.xlsx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(base_name(c.path), c.name) << c.path;
}

}  // namespace
}  // namespace rwd

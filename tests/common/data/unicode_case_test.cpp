#include "common/data/unicode_case.h"

#include <gtest/gtest.h>

namespace rwd {
namespace {

TEST(LowerCase, FullUnicodeCaseMapping) {
    const struct {
        const char* text;
        const char* lower;
    } cases[] = {
        {"CODE", "code"},
        {"Mg_Del", "mg_del"},
        {"ÀNNO", "ànno"},
        {"ΟΔΟΣ", "οδος"},  // a final sigma
        {"İ", "i̇"},        // dotted capital I: i and a combining dot, not Turkish
        {"già minuscolo", "già minuscolo"},
        {"", ""},
        {"A\xff", "a\xef\xbf\xbd"},  // invalid UTF-8 becomes U+FFFD
    };
    for (const auto& c : cases)
        EXPECT_EQ(lower_case(c.text), c.lower) << c.text;
}

}  // namespace
}  // namespace rwd

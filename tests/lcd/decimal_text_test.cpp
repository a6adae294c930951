// The decimal text the games draw in place of snprintf's "%d" gives what
// snprintf gives, whole and cut to any buffer, with its length.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "decimal_text.h"

namespace {

constexpr int32_t kValues[] = {0, 7, -7, 10, 99, 100, 255, -128, 12345, INT32_MAX, INT32_MIN};

} // namespace

TEST(DecimalText, MatchesSnprintfWholeAndCut)
{
    for (int32_t value : kValues) {
        for (size_t size = 0; size <= 13; ++size) {
            char ours[16];
            char theirs[16];
            std::memset(ours, 'x', sizeof ours);
            std::memset(theirs, 'x', sizeof theirs);
            const size_t length = DecimalText(ours, size, value);
            const int expected = std::snprintf(theirs, size, "%d", static_cast<int>(value));
            EXPECT_EQ(length, static_cast<size_t>(expected)) << value << " in " << size;
            EXPECT_EQ(0, std::memcmp(ours, theirs, sizeof ours)) << value << " in " << size;
        }
    }
}

TEST(DecimalText, PrefixedMatchesSnprintfWholeAndCut)
{
    for (int32_t value : kValues) {
        for (size_t size = 0; size <= 20; ++size) {
            char ours[24];
            char theirs[24];
            std::memset(ours, 'x', sizeof ours);
            std::memset(theirs, 'x', sizeof theirs);
            const size_t length = PrefixedDecimalText(ours, size, "Size: ", value);
            const int expected = std::snprintf(theirs, size, "Size: %d", static_cast<int>(value));
            EXPECT_EQ(length, static_cast<size_t>(expected)) << value << " in " << size;
            EXPECT_EQ(0, std::memcmp(ours, theirs, sizeof ours)) << value << " in " << size;
        }
    }
}

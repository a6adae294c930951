// The decimal text the games draw in place of snprintf's "%d" gives what
// snprintf gives, whole and cut to any buffer, with its length.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "decimal_text.h"

namespace {

constexpr int32_t kValues[] = {0, 7, -7, 10, 99, 100, 255, -128, 12345, INT32_MAX, INT32_MIN};

struct Form {
    const char* format;   // what snprintf is given
    size_t (*ours)(char*, size_t, int32_t);
};

const Form kForms[] = {
    {"%d", [](char* text, size_t size, int32_t value) { return DecimalText(text, size, value); }},
    {"Size: %d", [](char* text, size_t size, int32_t value) { return PrefixedDecimalText(text, size, "Size: ", value); }},
};

} // namespace

TEST(DecimalText, MatchesSnprintfWholeAndCut)
{
    for (const Form& form : kForms) {
        for (int32_t value : kValues) {
            for (size_t size = 0; size <= 20; ++size) {
                char ours[24];
                char theirs[24];
                std::memset(ours, 'x', sizeof ours);
                std::memset(theirs, 'x', sizeof theirs);
                const size_t length = form.ours(ours, size, value);
                const int expected = std::snprintf(theirs, size, form.format, static_cast<int>(value));
                EXPECT_EQ(length, static_cast<size_t>(expected)) << form.format << ", " << value << " in " << size;
                EXPECT_EQ(0, std::memcmp(ours, theirs, sizeof ours)) << form.format << ", " << value << " in " << size;
            }
        }
    }
}

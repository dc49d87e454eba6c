// Whole numbers as the options, the settings file and the score table read them: digits alone, in
// the caller's range, and never a wrapped value.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "common/whole_number.h"

namespace {

struct NumberCase {
    const char* text;
    std::int64_t low, high;
    std::optional<std::int64_t> expected;
};

TEST(WholeNumber, IsDigitsAloneWithinTheRange)
{
    const NumberCase kCases[] = {
        {"0", 0, 100, 0},
        {"100", 0, 100, 100},
        {"101", 0, 100, std::nullopt},
        {"00050", 0, 100, 50},
        {"1", 1, 65536, 1},
        {"0", 1, 65536, std::nullopt},
        {"", 0, 100, std::nullopt},
        {"-1", 0, 100, std::nullopt},
        {"+1", 0, 100, std::nullopt},
        {" 1", 0, 100, std::nullopt},
        {"1 ", 0, 100, std::nullopt},
        {"5%", 0, 100, std::nullopt},
        {"0x10", 0, 100, std::nullopt},
        {"1e3", 0, 10000, std::nullopt},
        {"2147483647", 0, INT32_MAX, INT32_MAX},
        {"2147483648", 0, INT32_MAX, std::nullopt},
        {"9223372036854775807", 0, INT64_MAX, INT64_MAX},
        {"9223372036854775808", 0, INT64_MAX, std::nullopt},       // one past 64 bits: not wrapped
        {"18446744073709551617", 0, INT64_MAX, std::nullopt},      // 2^64 + 1 would wrap to 1
        {"000000000000000000000000000042", 0, 100, 42},
    };
    for (const NumberCase& c : kCases) {
        EXPECT_EQ(ReadWholeNumber(c.text, c.low, c.high), c.expected) << "'" << c.text << "'";
    }
}

}  // namespace

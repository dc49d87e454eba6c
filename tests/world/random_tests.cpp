// The game's generator: its sequence from a known seed, and the integer and fraction helpers on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "weapons/random.h"
#include "world_fixture.h"

namespace {

using worldtest::ReferenceGenerator;
using worldtest::SeedForFirstDraw;

// Taken while the program starts, before any test has seeded the generator: the unseeded state.
std::array<int, 5> DrawsBeforeAnySeed() {
    std::array<int, 5> draws{};
    for (int& d : draws) d = RandomDraw();
    return draws;
}
// A namespace-scope initialiser runs before main, so this holds the unseeded draws as long as no
// other static initialiser in the program seeds or draws first.
const std::array<int, 5> kDrawsBeforeAnySeed = DrawsBeforeAnySeed();

TEST(RandomGenerator, UnseededStateIsOne) {
    // Hand-checked: 1 * 214013 + 2531011 = 2745024, >> 16 = 41; and so on.
    EXPECT_EQ(kDrawsBeforeAnySeed, (std::array<int, 5>{41, 18467, 6334, 26500, 19169}));
}

// Seeding with 12345 and drawing once moves the state away from 1, so the match at the end must
// come from SeedRandom(1) and not from a state left over from start-up.
TEST(RandomGenerator, SeedOneRestartsTheUnseededSequence) {
    SeedRandom(12345);
    RandomDraw();
    SeedRandom(1);
    std::array<int, 5> draws{};
    for (int& d : draws) d = RandomDraw();
    EXPECT_EQ(draws, (std::array<int, 5>{41, 18467, 6334, 26500, 19169}));
}

TEST(RandomGenerator, FollowsTheLinearCongruentialRuleForAnySeed) {
    const std::uint32_t seeds[] = {0u, 1u, 7u, 12345u, 0x7fffffffu, 0x80000000u, 0xffffffffu};
    for (std::uint32_t seed : seeds) {
        SCOPED_TRACE(seed);
        SeedRandom(seed);
        ReferenceGenerator reference(seed);
        for (int i = 0; i < 2000; ++i) {
            ASSERT_EQ(RandomDraw(), reference.Draw()) << "draw " << i;
        }
    }
}

TEST(RandomGenerator, DrawsStayWithinFifteenBits) {
    SeedRandom(99);
    int low = 32767, high = 0;
    for (int i = 0; i < 200000; ++i) {
        int d = RandomDraw();
        ASSERT_GE(d, 0);
        ASSERT_LE(d, 32767);
        low = std::min(low, d);
        high = std::max(high, d);
    }
    // Of 200000 draws about 49 should fall in 0..7 and about 43 in 32761..32767, so missing either
    // end by chance is practically ruled out.
    EXPECT_LT(low, 8);
    EXPECT_GT(high, 32760);
}

struct IntCase {
    int draw;
    int n;
    int expected;
};

TEST(RandomInt, IsDrawTimesNOver32768Truncated) {
    // Neighbouring draws pin the rounding: 10922 * 3 = 32766 is below 32768 and gives 0, while
    // 10923 * 3 = 32769 gives 1. With n = 0 the product is 0, so the result is 0 too.
    const IntCase cases[] = {
        {0, 9, 0},        {32767, 9, 8},   {32767, 1, 0},   {16383, 2, 0},   {16384, 2, 1},
        {10922, 3, 0},    {10923, 3, 1},   {21845, 3, 1},   {21846, 3, 2},   {32767, 25, 24},
        {1310, 25, 0},    {1311, 25, 1},   {136, 240, 0},   {137, 240, 1},   {32767, 0, 0},
        {12345, 0, 0},    {8191, 4, 0},    {8192, 4, 1},    {32767, 5, 4},   {6553, 5, 0},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "draw " << c.draw << ", n " << c.n);
        SeedRandom(SeedForFirstDraw(c.draw));
        EXPECT_EQ(RandomInt(c.n), c.expected);
    }
}

TEST(RandomInt, CoversExactlyZeroToNMinusOne) {
    const int counts[] = {1, 2, 3, 5, 9, 25};
    for (int n : counts) {
        SCOPED_TRACE(n);
        SeedRandom(static_cast<std::uint32_t>(n) * 31u);
        std::set<int> seen;
        for (int i = 0; i < 5000; ++i) {
            int v = RandomInt(n);
            ASSERT_GE(v, 0);
            ASSERT_LT(v, n);
            seen.insert(v);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), n);
    }
}

TEST(RandomUnit, IsDrawTimesSinglePrecisionReciprocalOf32767) {
    const int draws[] = {0, 1, 2, 16384, 32766, 32767};
    for (int draw : draws) {
        SCOPED_TRACE(draw);
        SeedRandom(SeedForFirstDraw(draw));
        double u = RandomUnit();
        // The factor is 1/32767 rounded to a float: 2^-15 + 2^-30, with the next term too small to
        // keep. Multiplied by a 15-bit draw it is exact in double, so an exact comparison works.
        EXPECT_EQ(u, draw * (1.0 / 32768.0 + 1.0 / 1073741824.0));
    }
}

TEST(RandomUnit, TopDrawIsJustBelowOneAndStoresAsOne) {
    SeedRandom(SeedForFirstDraw(32767));
    // 32767 * (2^-15 + 2^-30) is 1 - 2^-30. Floats just below 1 are 2^-24 apart, so storing this
    // as a float rounds it up to 1.
    double u = RandomUnit();
    EXPECT_LT(u, 1.0);
    EXPECT_GT(u, 0.999999998);
    EXPECT_EQ(static_cast<float>(u), 1.0f);
}

TEST(RandomUnit, TwiceMinusOneSpansMinusOneToOne) {
    SeedRandom(SeedForFirstDraw(0));
    EXPECT_EQ(static_cast<float>(RandomUnit() * 2 - 1), -1.0f);
    SeedRandom(SeedForFirstDraw(32767));
    EXPECT_EQ(static_cast<float>(RandomUnit() * 2 - 1), 1.0f);
}

TEST(RandomHelpers, EachCallMakesExactlyOneDraw) {
    const std::uint32_t seed = 2024;
    SeedRandom(seed);
    ReferenceGenerator reference(seed);
    // Mixing the helpers makes a miscounted draw show: a helper that took two draws or none would
    // put the calls after it out of step with the reference.
    for (int i = 0; i < 300; ++i) {
        switch (i % 3) {
        case 0: ASSERT_EQ(RandomInt(7), reference.Int(7)); break;
        case 1: ASSERT_EQ(RandomUnit(), reference.Unit()); break;
        default: ASSERT_EQ(RandomDraw(), reference.Draw()); break;
        }
    }
}

}  // namespace

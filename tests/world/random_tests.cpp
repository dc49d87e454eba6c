// The game's generator: its sequence from a known seed, and the integer and fraction helpers on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "world/random.h"
#include "world/world.h"
#include "world_fixture.h"

namespace {

using worldtest::ReferenceGenerator;
using worldtest::SeedForFirstDraw;

// The first draws of a generator never seeded, as a new World's is.
std::array<int, 5> DrawsBeforeAnySeed() {
    // Being static, this World keeps its generator state between calls. The first call returns
    // draws one to five, and a second would carry on from the sixth.
    static World fresh{};
    std::array<int, 5> draws{};
    for (int& d : draws) d = RandomDraw(fresh.random);
    return draws;
}

TEST(RandomGenerator, UnseededStateIsOne) {
    // Hand-checked: 1 * 214013 + 2531011 = 2745024, >> 16 = 41; and so on.
    EXPECT_EQ(DrawsBeforeAnySeed(), (std::array<int, 5>{41, 18467, 6334, 26500, 19169}));
}

TEST(RandomGenerator, SeedOneRestartsTheUnseededSequence) {
    RandomGenerator generator;
    // Moves the generator well away from its start, so the test shows that writing state alone
    // rewinds the sequence and that nothing else is remembered.
    generator.state = 12345;
    RandomDraw(generator);
    generator.state = 1;
    std::array<int, 5> draws{};
    for (int& d : draws) d = RandomDraw(generator);
    EXPECT_EQ(draws, (std::array<int, 5>{41, 18467, 6334, 26500, 19169}));
}

TEST(RandomGenerator, FollowsTheLinearCongruentialRuleForAnySeed) {
    RandomGenerator generator;
    // Includes zero and both sides of the sign bit. Seed 0 leaves just the increment, 2531011 >>
    // 16 = 38, while the large seeds make the product wrap at 32 bits on the first step.
    const std::uint32_t seeds[] = {0u, 1u, 7u, 12345u, 0x7fffffffu, 0x80000000u, 0xffffffffu};
    for (std::uint32_t seed : seeds) {
        SCOPED_TRACE(seed);
        generator.state = seed;
        ReferenceGenerator reference(seed);
        for (int i = 0; i < 2000; ++i) {
            // Stops at the first mismatch, since each later draw depends on the state before it.
            ASSERT_EQ(RandomDraw(generator), reference.Draw()) << "draw " << i;
        }
    }
}

TEST(RandomGenerator, DrawsStayWithinFifteenBits) {
    RandomGenerator generator;
    generator.state = 99;
    int low = 32767, high = 0;
    for (int i = 0; i < 200000; ++i) {
        int d = RandomDraw(generator);
        ASSERT_GE(d, 0);
        ASSERT_LE(d, 32767);
        low = std::min(low, d);
        high = std::max(high, d);
    }
    // With 200000 draws over 32768 values, each value comes up about six times, so the extremes
    // must lie close to 0 and 32767. A generator with a narrower range would fail here.
    EXPECT_LT(low, 8);
    EXPECT_GT(high, 32760);
}

struct IntCase {
    int draw;
    int n;
    int expected;
};

// The cases sit in pairs on either side of a step. For n = 3, 10922 * 3 = 32766 stays below 32768
// and gives 0, while 10923 * 3 = 32769 gives 1. An n of 0 yields 0.
TEST(RandomInt, IsDrawTimesNOver32768Truncated) {
    RandomGenerator generator;
    const IntCase cases[] = {
        {0, 9, 0},        {32767, 9, 8},   {32767, 1, 0},   {16383, 2, 0},   {16384, 2, 1},
        {10922, 3, 0},    {10923, 3, 1},   {21845, 3, 1},   {21846, 3, 2},   {32767, 25, 24},
        {1310, 25, 0},    {1311, 25, 1},   {136, 240, 0},   {137, 240, 1},   {32767, 0, 0},
        {12345, 0, 0},    {8191, 4, 0},    {8192, 4, 1},    {32767, 5, 4},   {6553, 5, 0},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "draw " << c.draw << ", n " << c.n);
        generator.state = SeedForFirstDraw(c.draw);
        EXPECT_EQ(RandomInt(generator, c.n), c.expected);
    }
}

TEST(RandomInt, CoversExactlyZeroToNMinusOne) {
    RandomGenerator generator;
    const int counts[] = {1, 2, 3, 5, 9, 25};
    for (int n : counts) {
        SCOPED_TRACE(n);
        generator.state = static_cast<std::uint32_t>(n) * 31u;
        std::set<int> seen;
        for (int i = 0; i < 5000; ++i) {
            int v = RandomInt(generator, n);
            ASSERT_GE(v, 0);
            ASSERT_LT(v, n);
            seen.insert(v);
        }
        // Together with the range checks above, n distinct values means that each of 0 to n - 1
        // appeared.
        EXPECT_EQ(static_cast<int>(seen.size()), n);
    }
}

TEST(RandomUnit, IsDrawTimesSinglePrecisionReciprocalOf32767) {
    RandomGenerator generator;
    const int draws[] = {0, 1, 2, 16384, 32766, 32767};
    for (int draw : draws) {
        SCOPED_TRACE(draw);
        generator.state = SeedForFirstDraw(draw);
        double u = RandomUnit(generator);
        // The factor is 2^-15 + 2^-30, which is 1/32767 rounded to float. Multiplied by a 15-bit
        // draw it is still exact in double, so plain equality is right.
        EXPECT_EQ(u, draw * (1.0 / 32768.0 + 1.0 / 1073741824.0));
    }
}

TEST(RandomUnit, TopDrawIsJustBelowOneAndStoresAsOne) {
    RandomGenerator generator;
    generator.state = SeedForFirstDraw(32767);
    double u = RandomUnit(generator);
    // 32767 * (2^-15 + 2^-30) equals 1 - 2^-30. That is below one in double but closer to 1 than
    // float can express, so code that stores the result as float must expect exactly 1.
    EXPECT_LT(u, 1.0);
    EXPECT_GT(u, 0.999999998);
    EXPECT_EQ(static_cast<float>(u), 1.0f);
}

TEST(RandomUnit, TwiceMinusOneSpansMinusOneToOne) {
    RandomGenerator generator;
    generator.state = SeedForFirstDraw(0);
    EXPECT_EQ(static_cast<float>(RandomUnit(generator) * 2 - 1), -1.0f);
    generator.state = SeedForFirstDraw(32767);
    EXPECT_EQ(static_cast<float>(RandomUnit(generator) * 2 - 1), 1.0f);
}

// Mixing the three helpers on one generator makes a helper that takes no draw, or two, shift the
// sequence and fail at a following comparison.
TEST(RandomHelpers, EachCallMakesExactlyOneDraw) {
    RandomGenerator generator;
    const std::uint32_t seed = 2024;
    generator.state = seed;
    ReferenceGenerator reference(seed);
    for (int i = 0; i < 300; ++i) {
        switch (i % 3) {
        case 0: ASSERT_EQ(RandomInt(generator, 7), reference.Int(7)); break;
        case 1: ASSERT_EQ(RandomUnit(generator), reference.Unit()); break;
        default: ASSERT_EQ(RandomDraw(generator), reference.Draw()); break;
        }
    }
}

}  // namespace

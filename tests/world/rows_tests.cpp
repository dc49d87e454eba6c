// Trench rows: which rows may hold barriers or guns, the barrier patterns by level, and the gun rows.
#include <gtest/gtest.h>

#include <bit>
#include <initializer_list>
#include <set>
#include <vector>

#include "world/random.h"
#include "world/rows.h"
#include "world_fixture.h"

namespace {

using worldtest::DrawsUsedSince;
using worldtest::Pattern;
using worldtest::ReferenceGenerator;
using worldtest::ScriptedInt;
using worldtest::SeedForDraws;

class Rows : public worldtest::WorldTest {};

// Checks the layout of a code: a nonzero kind, bits 25 to 29 clear, and for slabs and columns a
// pattern of at most five bits, one per line. A grid may use bits 0 to 24, one per cell.
bool IsValidBarrier(BarrierCode code) {
    BarrierCode kind = code & BarrierKindMask;
    return kind != 0 && (code & 0x3E000000u) == 0 && (kind == BarrierGrid || Pattern(code) <= 31u);
}

// Empty stands for a row beyond the end of the level, which gets neither barrier nor guns; within
// range, parity decides between the other two.
enum class RowRole { Empty, Barrier, Gun };

// At level 1 with 20 rows passed, index 19 gives 20 + 39 - 19 = 40, which is not below 40, so the
// row is empty. With 19 passed it gives 39 and is in range, and 19 + 19 is even, so it is a gun
// row.
struct EligibilityCase {
    std::int32_t level;
    std::int32_t rowsPassed;
    int index;
    RowRole role;
};

// In range: rowsPassed + 39 - index < level * 40. Barrier row when rowsPassed + index is odd.
const EligibilityCase kEligibility[] = {
    {1, 0, 19, RowRole::Barrier},  {1, 0, 10, RowRole::Gun},     {1, 0, 11, RowRole::Barrier},
    {1, 0, 0, RowRole::Gun},       {1, 1, 19, RowRole::Gun},     {1, 19, 19, RowRole::Gun},
    {1, 18, 19, RowRole::Barrier}, {1, 20, 19, RowRole::Empty},  {1, 39, 19, RowRole::Empty},
    {1, 20, 18, RowRole::Empty},   {1, 0, 1, RowRole::Barrier},  {2, 59, 19, RowRole::Gun},
    {2, 60, 19, RowRole::Empty},
    {3, 99, 19, RowRole::Gun},     {3, 99, 18, RowRole::Empty},  {3, 100, 19, RowRole::Empty},
    {5, 0, 19, RowRole::Barrier},  {5, 179, 19, RowRole::Gun},   {5, 180, 19, RowRole::Empty},
};

TEST_F(Rows, BarrierRowsFollowRangeAndParity) {
    for (const EligibilityCase& c : kEligibility) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", rowsPassed " << c.rowsPassed << ", row "
                                        << c.index);
        world.level = c.level;
        world.rowsPassed = c.rowsPassed;
        // Leftover contents, so that an ineligible row passes only if it is actively cleared.
        world.barrierRows[c.index] = 0xDEADu;
        const std::uint32_t seed = 77;
        world.random.state = seed;
        GenerateBarrierRow(world, c.index);
        if (c.role == RowRole::Barrier) {
            EXPECT_TRUE(IsValidBarrier(world.barrierRows[c.index])) << std::hex << world.barrierRows[c.index];
        } else {
            EXPECT_EQ(world.barrierRows[c.index], 0u);
            EXPECT_EQ(DrawsUsedSince(seed), 0) << "a row with no barrier draws nothing";
        }
    }
}

TEST_F(Rows, GunRowsFollowRangeAndParity) {
    for (const EligibilityCase& c : kEligibility) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", rowsPassed " << c.rowsPassed << ", row "
                                        << c.index);
        world.level = c.level;
        world.rowsPassed = c.rowsPassed;
        // Starts with all nine slots filled, to show that old guns are removed.
        world.gunRows[c.index] = 0x1FF;
        // The first draw decides whether the row gets guns at all: script it to be nonzero.
        const std::uint32_t seed = SeedForDraws({{c.level + 1, 1}});
        world.random.state = seed;
        GenerateGunRow(world, c.index);
        if (c.role == RowRole::Gun) {
            EXPECT_NE(world.gunRows[c.index], 0);
            // One draw decides whether the row has guns, then one draw per level picks a slot.
            EXPECT_EQ(DrawsUsedSince(seed), 1 + c.level);
        } else {
            EXPECT_EQ(world.gunRows[c.index], 0);
            EXPECT_EQ(DrawsUsedSince(seed), 0);
        }
    }
}

TEST_F(Rows, GunRowTakesLevelSlotDraws) {
    // Each scripted pair is a range n and the value that the draw must give within it, in the
    // order the generator is asked.
    struct Case {
        std::int32_t level;
        std::vector<ScriptedInt> draws;
        GunRow expected;
    };
    // In the level 3 case the slots drawn are 5, 5 and 0, so bits 5 and 0 are set: 32 + 1 = 0x21.
    // Level 4 draws slots 1, 3, 6 and 7, which make 2 + 8 + 64 + 128 = 0xCA.
    const Case cases[] = {
        {1, {{2, 0}}, 0},                                  // first draw zero: no gun
        {1, {{2, 1}, {9, 8}}, 1u << 8},                    // one gun at level 1
        {3, {{4, 2}, {9, 5}, {9, 5}, {9, 0}}, 0x21},       // equal draws fall on one slot
        {2, {{3, 0}}, 0},
        {4, {{5, 4}, {9, 1}, {9, 3}, {9, 6}, {9, 7}}, 0xCA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", expected " << c.expected);
        world.level = c.level;
        world.rowsPassed = 0;
        const std::uint32_t seed = SeedForDraws(c.draws);
        world.random.state = seed;
        GenerateGunRow(world, 12);
        EXPECT_EQ(world.gunRows[12], c.expected);
        // A first draw of zero must end the row after that single draw; the slot draws are not
        // made and thrown away.
        EXPECT_EQ(DrawsUsedSince(seed), static_cast<int>(c.draws.size()));
    }
}

TEST_F(Rows, GunRowsAtLevelOneHoldAtMostOneGunAndAreEmptyAboutHalfTheTime) {
    world.level = 1;
    world.rowsPassed = 0;
    world.random.state = 4242;
    int empty = 0;
    const int rows = 4000;
    for (int i = 0; i < rows; ++i) {
        GenerateGunRow(world, 10);
        ASSERT_LE(std::popcount(static_cast<unsigned>(world.gunRows[10])), 1);
        ASSERT_EQ(world.gunRows[10] & ~0x1FFu, 0);
        if (world.gunRows[10] == 0) ++empty;
    }
    // At level 1 the deciding draw has two outcomes and zero means no guns, so half the rows
    // should be empty. The tolerance is about five standard deviations for 4000 rows.
    EXPECT_NEAR(static_cast<double>(empty) / rows, 0.5, 0.04);
}

TEST_F(Rows, GunRowsNeverUseBitsAboveEight) {
    for (std::int32_t level : {1, 5, 9, 15, 30}) {
        world.level = level;
        world.rowsPassed = 0;
        world.random.state = static_cast<std::uint32_t>(level);
        std::set<int> bitCounts;
        for (int i = 0; i < 500; ++i) {
            GenerateGunRow(world, 10);
            ASSERT_EQ(world.gunRows[10] & ~0x1FFu, 0) << "level " << level;
            bitCounts.insert(std::popcount(static_cast<unsigned>(world.gunRows[10])));
        }
        // A row makes as many slot draws as its level, but repeats merge and there are nine slots,
        // so the gun count cannot exceed the smaller of the two. The largest count seen must also
        // reach at least three, or the level if that is lower.
        EXPECT_LE(*bitCounts.rbegin(), std::min(level, 9));
        EXPECT_GE(*bitCounts.rbegin(), std::min(level, 3)) << "level " << level << " rows are too sparse";
    }
}

struct BarrierCase {
    const char* name;
    std::int32_t level;
    std::vector<ScriptedInt> draws;
    BarrierCode expected;
};

TEST_F(Rows, MakeBarrierFollowsTheLevelTable) {
    const BarrierCase cases[] = {
        {"level 1, two adjacent slabs", 1, {{2, 1}, {4, 2}, {2, 1}}, BarrierSlabs | 12u},
        {"level 1, one column", 1, {{2, 0}, {5, 4}, {2, 0}}, BarrierColumns | 16u},
        {"level 1, one slab at the floor", 1, {{2, 0}, {5, 0}, {2, 1}}, BarrierSlabs | 1u},
        {"level 2, two adjacent columns", 2, {{3, 2}, {4, 3}, {2, 0}}, BarrierColumns | 24u},
        {"level 2, three adjacent slabs", 2, {{3, 0}, {3, 2}, {2, 1}}, BarrierSlabs | 28u},
        {"level 3, lines 0 and 3", 3, {{3, 1}, {2, 0}, {2, 1}}, BarrierSlabs | 9u},
        {"level 3, lines 0 and 1", 3, {{3, 1}, {2, 1}, {2, 0}}, BarrierColumns | 3u},
        {"level 3, two picked lines", 3, {{3, 2}, {5, 2}, {4, 2}, {2, 1}}, BarrierSlabs | 12u},
        {"level 3, picked lines 0 and 1", 3, {{3, 2}, {5, 0}, {4, 0}, {2, 0}}, BarrierColumns | 3u},
        {"level 4, three lines", 4, {{2, 1}, {3, 2}, {5, 4}, {4, 3}, {2, 1}}, BarrierSlabs | 7u},
        {"level 4, two lines", 4, {{2, 1}, {3, 0}, {4, 1}, {5, 1}, {4, 1}, {2, 0}}, BarrierColumns | 6u},
        {"level 4, four lines", 4, {{2, 1}, {3, 0}, {4, 0}, {5, 3}, {2, 1}}, BarrierSlabs | 23u},
        {"level 5, line barrier", 5, {{2, 0}, {3, 1}, {5, 0}, {4, 3}, {2, 0}}, BarrierColumns | 14u},
        {"level 8, line barrier", 8, {{5, 0}, {3, 0}, {4, 0}, {5, 0}, {2, 0}}, BarrierColumns | 30u},
    };
    for (const BarrierCase& c : cases) {
        SCOPED_TRACE(c.name);
        world.level = c.level;
        const std::uint32_t seed = SeedForDraws(c.draws);
        world.random.state = seed;
        EXPECT_EQ(MakeBarrier(world), c.expected);
        // The draw count matters as much as the code, because an extra or missing draw would
        // change everything generated afterwards from the same seed.
        EXPECT_EQ(DrawsUsedSince(seed), static_cast<int>(c.draws.size()));
    }
}

// Grids are checked cell by cell against the draws they must be built from.
struct GridCase {
    const char* name;
    std::int32_t level;
    // At levels 3 and 4 a zero chooses the grid; from level 5 the range is level - 3 and a nonzero
    // value does.
    ScriptedInt choice;  // the level's first draw, scripted to choose the grid
    // From level 5 this is level - 3, so cells fill up as levels rise: half are solid at level 5
    // and 8 in 9 at level 12, before one is opened.
    int cellChance;      // the n given to the grid: negative for 1/-n solid, positive for (n-1)/n
    bool kindDraw;       // level 3 still makes its kind draw after the grid
};

TEST_F(Rows, GridBarriersAreBuiltCellByCell) {
    const GridCase cases[] = {
        {"level 3", 3, {3, 0}, -4, true},
        {"level 4", 4, {2, 0}, -3, false},
        {"level 5", 5, {2, 1}, 2, false},
        {"level 7", 7, {4, 3}, 4, false},
        {"level 12", 12, {9, 8}, 9, false},
    };
    for (const GridCase& c : cases) {
        // Declared outside the variant loop so that each variant continues the search from the
        // last seed and tests a different grid.
        std::uint32_t seed = 0;
        for (int variant = 0; variant < 20; ++variant) {
            SCOPED_TRACE(testing::Message() << c.name << ", variant " << variant);
            world.level = c.level;
            // The next seed whose first draw chooses the grid.
            do {
                ++seed;
            } while (ReferenceGenerator(seed).Int(c.choice.n) != c.choice.value);
            ReferenceGenerator g(seed);
            // Skips the draw that chose the grid, which MakeBarrier uses up before it builds the
            // cells.
            g.Draw();
            std::uint32_t cells = 0;
            for (int i = 0; i < 25; ++i) {
                // A negative n makes a cell solid on zero, a positive n on anything but zero. For
                // -4 that is one cell in four, for 4 three in four.
                bool solid = c.cellChance < 0 ? g.Int(-c.cellChance) == 0 : g.Int(c.cellChance) != 0;
                if (solid) cells |= 1u << i;
            }
            // Subtracting one bit from the full 25-bit mask leaves a mask that opens just that
            // cell. The draw is made even if the cell is already open.
            cells &= 0x1FFFFFFu - (1u << g.Int(25));
            // One choice, 25 cells and one opening make 27 draws. Level 3 makes 28, and its final
            // kind draw does not affect the grid.
            int expectedDraws = 1 + 25 + 1 + (c.kindDraw ? 1 : 0);

            world.random.state = seed;
            BarrierCode code = MakeBarrier(world);
            EXPECT_EQ(code, BarrierGrid | cells) << std::hex << code;
            EXPECT_EQ(DrawsUsedSince(seed), expectedDraws);
        }
    }
}

TEST_F(Rows, GridAlwaysKeepsTheLastDrawnCellOpen) {
    // With n large nearly every cell is solid; the last draw must still open one.
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        world.random.state = seed;
        // Called directly, so there is no choosing draw first: the 25 cell draws come at once and
        // the 26th names the open cell. With n = 1000 a cell is otherwise open about once in a
        // thousand.
        BarrierCode code = MakeGridBarrier(world, 1000);
        ASSERT_EQ(code & BarrierKindMask, BarrierGrid);
        ASSERT_EQ(code & 0x3E000000u, 0u);
        ReferenceGenerator g(seed);
        for (int i = 0; i < 25; ++i) g.Draw();
        int open = g.Int(25);
        ASSERT_EQ(code & (1u << open), 0u) << "seed " << seed;
        ASSERT_LT(std::popcount(Pattern(code)), 25);
    }
}

TEST_F(Rows, GridCellChanceFollowsTheSignOfN) {
    struct Case {
        int n;
        double solidShare;
    };
    // The ends of the scale are n = 1 and n = -1. Int(1) can give nothing but 0, so n = 1 makes no
    // cell solid and n = -1 makes them all solid.
    const Case cases[] = {{-4, 0.25}, {-3, 1.0 / 3}, {2, 0.5}, {4, 0.75}, {1, 0.0}, {-1, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        world.random.state = 555;
        int solid = 0;
        const int grids = 400;
        for (int i = 0; i < grids; ++i) solid += std::popcount(Pattern(MakeGridBarrier(world, c.n)));
        // One of the 25 cells is always forced open, so 24 cells carry the chance at most.
        double share = static_cast<double>(solid) / (grids * 25.0);
        // The forced opening falls on a random cell, so it removes 1/25 of the solid share on
        // average. For n = -1 that leaves 24 of 25 cells, or 0.96.
        EXPECT_NEAR(share, c.solidShare * 24.0 / 25.0, 0.03);
    }
}

// Goes through all 20 combinations of draws. Each of the ten pairs of lines arises twice, once in
// each order, so the pairs are equally likely.
TEST_F(Rows, PickTwoBitsGivesTwoDistinctBits) {
    for (int first = 0; first < 5; ++first) {
        for (int second = 0; second < 4; ++second) {
            SCOPED_TRACE(testing::Message() << "draws " << first << ", " << second);
            const std::uint32_t seed = SeedForDraws({{5, first}, {4, second}});
            world.random.state = seed;
            BarrierCode bits = PickTwoBits(world);
            // With first 4 and second 3 the second stays at 3; with both 0 it moves up to 1. Four
            // values thus cover the four remaining places without a redraw.
            int other = second < first ? second : second + 1;  // the second skips the first's place
            EXPECT_EQ(bits, (1u << first) | (1u << other));
            EXPECT_EQ(DrawsUsedSince(seed), 2);
        }
    }
    // The case the rule is written for: both draws 2 give bits 2 and 3.
    world.random.state = SeedForDraws({{5, 2}, {4, 2}});
    EXPECT_EQ(PickTwoBits(world), 12u);
}

TEST_F(Rows, MakeLineBarrierHasItsThreeShapes) {
    struct Case {
        std::vector<ScriptedInt> draws;
        BarrierCode expected;
    };
    const Case cases[] = {
        {{{3, 1}, {5, 0}, {4, 0}, {2, 1}}, BarrierSlabs | (31u - 3u)},
        {{{3, 2}, {5, 4}, {4, 0}, {2, 0}}, BarrierColumns | (31u - 17u)},
        {{{3, 0}, {4, 3}, {5, 1}, {4, 3}, {2, 1}}, BarrierSlabs | 18u},
        {{{3, 0}, {4, 0}, {5, 2}, {2, 0}}, BarrierColumns | 27u},
        {{{3, 0}, {4, 0}, {5, 0}, {2, 1}}, BarrierSlabs | 30u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.expected);
        const std::uint32_t seed = SeedForDraws(c.draws);
        world.random.state = seed;
        EXPECT_EQ(MakeLineBarrier(world), c.expected);
        EXPECT_EQ(DrawsUsedSince(seed), static_cast<int>(c.draws.size()));
    }
}

// Over many rows, each level produces exactly its own family of patterns, and all of them.
TEST_F(Rows, EachLevelProducesItsPatternFamily) {
    // Expands each pattern into its slab and column codes, since either kind may carry it.
    auto lineCodes = [](std::initializer_list<std::uint32_t> patterns) {
        std::set<BarrierCode> codes;
        for (std::uint32_t p : patterns) {
            codes.insert(BarrierSlabs | p);
            codes.insert(BarrierColumns | p);
        }
        return codes;
    };
    // Level 1 has the five single lines and the four adjacent pairs; level 2 has the adjacent
    // pairs and the three adjacent triples; level 3 has all ten pairs of five lines.
    const std::set<BarrierCode> level1 = lineCodes({1, 2, 4, 8, 16, 3, 6, 12, 24});
    const std::set<BarrierCode> level2 = lineCodes({3, 6, 12, 24, 7, 14, 28});
    const std::set<BarrierCode> twoLines = lineCodes({3, 5, 6, 9, 10, 12, 17, 18, 20, 24});

    struct Case {
        std::int32_t level;
        const std::set<BarrierCode>* lines;  // every line code the level may give, all expected to appear
        bool grids;
    };
    const Case cases[] = {{1, &level1, false}, {2, &level2, false}, {3, &twoLines, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        world.level = c.level;
        world.rowsPassed = 0;
        world.random.state = static_cast<std::uint32_t>(1000 + c.level);
        std::set<BarrierCode> seen;
        int gridCount = 0;
        for (int i = 0; i < 3000; ++i) {
            // With no rows passed, index 19 is in range and odd, so this row gets a barrier at
            // each level tested.
            GenerateBarrierRow(world, 19);
            BarrierCode code = world.barrierRows[19];
            ASSERT_TRUE(IsValidBarrier(code)) << std::hex << code;
            if ((code & BarrierKindMask) == BarrierGrid) {
                ++gridCount;
                ASSERT_LT(std::popcount(Pattern(code)), 25);
            } else {
                ASSERT_TRUE(c.lines->count(code)) << std::hex << code;
                seen.insert(code);
            }
        }
        // Needs enough rows for the rarest code to appear. At level 3 a given pair and kind comes
        // up at least once in 60 rows, or about 50 times in 3000.
        EXPECT_EQ(seen, *c.lines);
        if (c.grids) {
            EXPECT_NEAR(gridCount / 3000.0, 1.0 / 3, 0.04);
        } else {
            EXPECT_EQ(gridCount, 0);
        }
    }
}

TEST_F(Rows, HighLevelsChooseGridsByTheirShare) {
    // From level 5 the grid comes with chance (level - 4) / (level - 3); the rest are line barriers
    // with three, two or four solid lines.
    for (std::int32_t level : {4, 5, 6, 9}) {
        SCOPED_TRACE(level);
        world.level = level;
        world.rowsPassed = 0;
        world.random.state = static_cast<std::uint32_t>(level) * 101u;
        int grids = 0;
        for (int i = 0; i < 3000; ++i) {
            GenerateBarrierRow(world, 19);
            BarrierCode code = world.barrierRows[19];
            ASSERT_TRUE(IsValidBarrier(code)) << std::hex << code;
            if ((code & BarrierKindMask) == BarrierGrid) {
                ++grids;
            } else {
                int lines = std::popcount(Pattern(code));
                // Counts solid lines, not which ones: three is the usual result of a line barrier,
                // two comes next, and four is the rarest.
                ASSERT_TRUE(lines >= 2 && lines <= 4) << std::hex << code;
            }
        }
        // Level 4 needs its own value because the formula would give 0 there, while its choice is
        // one in two. Level 5 also gives 1/2, and level 9 gives 5/6.
        double share = level == 4 ? 0.5 : (level - 4.0) / (level - 3.0);
        EXPECT_NEAR(grids / 3000.0, share, 0.04);
    }
}

}  // namespace

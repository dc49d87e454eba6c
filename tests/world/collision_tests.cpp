// The ship's collisions: barrier cells by ship position, the crossing of the barrier plane, missiles.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "weapons/collision.h"
#include "world_fixture.h"

namespace {

// Checks what CheckShipCollision returns and changes for a ship placed by hand, and how
// DecodeBarrier spreads a code over 5 x 5 cells. The fixture's tests write the ship, barrier row 0
// or the missiles straight into the shared world, then make a single call that takes the ship's
// previous y, so no world step comes between set-up and result. The world outlives each table
// case, so a loop has to set again whatever an earlier case or the call may have changed. The last
// test hands codes to DecodeBarrier directly and needs no world.
class Collision : public worldtest::WorldTest {
protected:
    // The base set-up must be called by name, because this override replaces it, and it goes first
    // so that EmptyTrench has the last word on the trench.
    void SetUp() override {
        WorldTest::SetUp();
        EmptyTrench();
    }
    // A step in which the nose (shipY + 0.08) goes from 0.48 to 0.53, across the barrier plane.
    static int CrossBarrier(BarrierCode code, float shipX, float shipZ) {
        world.barrierRows[0] = code;
        world.shipX = shipX;
        world.shipZ = shipZ;
        world.shipY = 0.45f;
        // The argument is the y where the step began and world.shipY the y where it ends. Row 0's
        // plane at y 0.5 lies between the two nose positions, so the result depends on the cells
        // alone.
        return CheckShipCollision(world, 0.4f);
    }
};

// Bits run along a band first: Cell(2, 2) is bit 5 * 2 + 2 = 12, and Cell(4, 4) is bit 24, the
// highest cell bit.
constexpr BarrierCode Cell(int column, int band) { return 1u << (5 * band + column); }
// The low 25 bits, one for each cell of a grid; the barrier's kind is ORed in separately.
constexpr BarrierCode kAllCells = 0x1FFFFFFu;
// Bits 4, 9, 14, 19 and 24, which lie five apart because a column crosses every band.
constexpr BarrierCode kColumnFour = Cell(4, 0) | Cell(4, 1) | Cell(4, 2) | Cell(4, 3) | Cell(4, 4);
// Bits 20 to 24, which are adjacent because they share a band.
constexpr BarrierCode kBandFour = Cell(0, 4) | Cell(1, 4) | Cell(2, 4) | Cell(3, 4) | Cell(4, 4);

struct CellCase {
    const char* name;
    BarrierCode code;
    // The ship's centre. It reaches 0.0625 to either side in x and 0.05 up and down in z, over
    // cells 0.25 wide and 0.2 high: at x 0.4375 the right edge is at 0.5, where column 2 begins,
    // and that already counts as covering column 2.
    float shipX, shipZ;
    int struck;
};

TEST_F(Collision, BarrierStrikesWhereTheShipCoversASolidCell) {
    // The low bits are read by kind: one per column, one per slab, or one per grid cell. So 0x1B
    // (bits 0, 1, 3 and 4) leaves just column 2 or band 2 open. One solid cell among those covered
    // is enough for a strike.
    const CellCase cases[] = {
        {"column 2 solid, ship in column 2", BarrierColumns | 4u, 0.625f, 0.5f, 1},
        {"column 2 solid, ship in column 1", BarrierColumns | 4u, 0.3125f, 0.5f, 0},
        {"column 2 solid, right edge on the border", BarrierColumns | 4u, 0.4375f, 0.5f, 1},
        {"floor band solid, ship over bands 0 and 1", BarrierSlabs | 1u, 0.625f, 0.2f, 1},
        {"floor band solid, ship in band 1", BarrierSlabs | 1u, 0.625f, 0.3f, 0},
        {"grid hole at cell 12, ship in it", BarrierGrid | (kAllCells & ~Cell(2, 2)), 0.625f, 0.5f, 0},
        {"grid hole at cell 12, ship over columns 1 and 2", BarrierGrid | (kAllCells & ~Cell(2, 2)), 0.5f, 0.5f, 1},
        {"grid hole at cell 12, ship in band 1", BarrierGrid | (kAllCells & ~Cell(2, 2)), 0.625f, 0.3f, 1},
        {"grid hole at cell 12, ship over bands 2 and 3", BarrierGrid | (kAllCells & ~Cell(2, 2)), 0.625f, 0.56f, 1},
        {"single grid cell under the ship", BarrierGrid | Cell(2, 2), 0.625f, 0.5f, 1},
        {"single grid cell beside the ship", BarrierGrid | Cell(3, 2), 0.625f, 0.5f, 0},
        {"slabs above and below the ship", BarrierSlabs | 0x1Bu, 0.625f, 0.5f, 0},
        {"columns left and right of the ship", BarrierColumns | 0x1Bu, 0.625f, 0.5f, 0},
        {"a kind with nothing solid", BarrierGrid, 0.625f, 0.5f, 0},
        {"no barrier", 0u, 0.625f, 0.5f, 0},
        // At the right wall the ship's cells reach column 5, which does not exist: it is open.
        {"right wall, column 4 open", BarrierGrid | (kAllCells & ~kColumnFour), 1.1875f, 0.5f, 0},
        {"right wall, column 4 solid", BarrierColumns | 16u, 1.1875f, 0.5f, 1},
        {"right wall, columns 0..3 solid", BarrierColumns | 15u, 1.1875f, 0.5f, 0},
        // At the top the ship's levels may reach level 5, which does not exist either.
        {"top, band 4 open", BarrierGrid | (kAllCells & ~kBandFour), 0.625f, 0.95f, 0},
        {"top, bands 0..3 solid", BarrierSlabs | 15u, 0.625f, 0.95f, 0},
        {"top, band 4 solid", BarrierSlabs | 16u, 0.625f, 0.95f, 1},
        {"top right corner, only cell 24 open", BarrierGrid | (kAllCells & ~Cell(4, 4)), 1.1875f, 0.95f, 0},
        {"top right corner, cell 24 solid", BarrierGrid | Cell(4, 4), 1.1875f, 0.95f, 1},
        {"bottom left corner, cell 0 solid", BarrierGrid | Cell(0, 0), 0.0625f, 0.05f, 1},
        {"bottom left corner, only cell 0 open", BarrierGrid | (kAllCells & ~Cell(0, 0)), 0.0625f, 0.05f, 0},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CrossBarrier(c.code, c.shipX, c.shipZ), c.struck);
        EXPECT_EQ(world.barrierRows[0], c.code) << "a barrier is never changed";
    }
}

TEST_F(Collision, BarrierIsTestedOnlyWhenTheNoseReachesItsPlane) {
    struct Case {
        float prevY, shipY;
        int struck;
    };
    // The plane is crossed when the nose starts at or before y 0.5 and ends beyond it: 0.42 + 0.08
    // = 0.5 still counts, while 0.45 + 0.08 = 0.53 is past it.
    const Case cases[] = {
        {0.4f, 0.45f, 1},  // nose 0.48 -> 0.53
        {0.0f, 0.99f, 1},  // a long step across
        {0.42f, 0.6f, 1},  // starting just at the plane
        {0.45f, 0.6f, 0},  // already past
        {0.1f, 0.3f, 0},   // not there yet
        {0.5f, 0.5f, 0},   // standing beyond it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.prevY << " -> " << c.shipY);
        // All five slabs are solid, so the ship's x and z cannot matter and only the movement in y
        // decides.
        world.barrierRows[0] = BarrierSlabs | 31u;
        world.shipY = c.shipY;
        EXPECT_EQ(CheckShipCollision(world, c.prevY), c.struck);
    }
}

struct MissileCase {
    const char* name;
    std::vector<std::array<float, 3>> missiles;
    // One entry per missile, in the same order, since both lists are indexed together below.
    std::vector<bool> strikes;
};

// The ship's box: x 0.125..0.25, z 0.45..0.55, nose swept from y 0.48 to 0.53.
TEST_F(Collision, MissileStrikesWhenWithinItsRadiusOfTheBox) {
    // The distance is measured to the nearest point of the box and must be below 0.15. At a corner
    // both axes count: 0.1 and 0.1 give about 0.141, a strike, but 0.11 and 0.11 give about 0.156,
    // a miss. Ahead, 0.675 - 0.53 = 0.145 strikes and 0.69 - 0.53 = 0.16 does not.
    const MissileCase cases[] = {
        {"exactly 0.15 beside the box", {{0.25f + 0.15f, 0.5f, 0.5f}}, {false}},
        {"a little nearer", {{0.25f + 0.14f, 0.5f, 0.5f}}, {true}},
        {"inside the box", {{0.1875f, 0.5f, 0.5f}}, {true}},
        {"above the box", {{0.1875f, 0.5f, 0.65f}}, {true}},
        {"ahead of the nose", {{0.1875f, 0.675f, 0.5f}}, {true}},
        {"too far ahead", {{0.1875f, 0.69f, 0.5f}}, {false}},
        {"behind the swept stretch", {{0.1875f, 0.32f, 0.5f}}, {false}},
        {"at a corner, 0.1 off on two axes", {{0.35f, 0.5f, 0.65f}}, {true}},
        {"at a corner, 0.11 off on two axes", {{0.36f, 0.5f, 0.66f}}, {false}},
        {"two at once", {{0.1875f, 0.5f, 0.5f}, {0.3f, 0.55f, 0.5f}}, {true, true}},
        {"one of two", {{1.0f, 0.5f, 0.5f}, {0.2f, 0.6f, 0.45f}}, {false, true}},
    };
    for (const MissileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A strike uses up missiles and starts explosions, so each case needs a cleared game
        // before its own missiles are placed.
        worldtest::ClearGame();
        EmptyTrench();
        world.shipX = 0.1875f;
        world.shipZ = 0.5f;
        world.shipY = 0.45f;
        for (std::size_t k = 0; k < c.missiles.size(); ++k) {
            world.missiles[k].active = 1;
            std::memcpy(world.missiles[k].position, c.missiles[k].data(), sizeof(float) * 3);
        }
        // The call reports 0 or 1 rather than a count, so two strikes at once still give 1.
        int anyStrike = 0;
        for (bool s : c.strikes) anyStrike |= s;
        EXPECT_EQ(CheckShipCollision(world, 0.4f), anyStrike);
        int burst = 0;
        for (std::size_t k = 0; k < c.missiles.size(); ++k) {
            EXPECT_EQ(world.missiles[k].active == 0, c.strikes[k]) << "missile " << k;
            if (!c.strikes[k]) continue;
            // Explosions fill the slots from 0 in missile order, whatever the missile's own index:
            // in "one of two" missile 1's explosion is in slot 0.
            const Explosion& e = world.explosions[burst++];
            EXPECT_EQ(e.life, 0.7f);
            EXPECT_EQ(e.center[0], c.missiles[k][0]);
            EXPECT_EQ(e.center[1], c.missiles[k][1]);
            EXPECT_EQ(e.center[2], c.missiles[k][2]);
        }
        // The slots after the expected bursts must be unused, which catches an explosion made for
        // a missile that missed.
        for (int k = burst; k < kExplosionCount; ++k) EXPECT_EQ(world.explosions[k].life, 0.0f);
    }
}

TEST_F(Collision, InactiveMissilesAreIgnored) {
    world.shipY = 0.45f;
    // Slot 2 holds a position that strikes when the missile is active, as the next test shows with
    // the same coordinates, so the flag alone makes the difference here.
    world.missiles[2].active = 0;
    world.missiles[2].position[0] = 0.625f;
    world.missiles[2].position[1] = 0.5f;
    world.missiles[2].position[2] = 0.5f;
    EXPECT_EQ(CheckShipCollision(world, 0.4f), 0);
    EXPECT_EQ(world.explosions[0].life, 0.0f);
}

TEST_F(Collision, MissileStrikeReportsOnceEvenOverABarrier) {
    world.barrierRows[0] = BarrierSlabs | 31u;
    world.shipY = 0.45f;
    world.missiles[0].active = 1;
    world.missiles[0].position[0] = 0.625f;
    world.missiles[0].position[1] = 0.5f;
    world.missiles[0].position[2] = 0.5f;
    EXPECT_EQ(CheckShipCollision(world, 0.4f), 1);
    // The barrier alone would give the result 1; the cleared flag shows that the missile was
    // handled as well.
    EXPECT_EQ(world.missiles[0].active, 0);
}

TEST(BarrierCells, PointInColumnOneBandFourByKind) {
    // (0.3, 0.95) lies in column 1, band 4: bit 21 of a grid, bit 1 of columns, bit 4 of slabs.
    struct Case {
        BarrierCode code;
        bool wholeColumn, wholeBand;
    };
    const Case cases[] = {
        {BarrierGrid | (1u << 21), false, false},
        {BarrierColumns | (1u << 1), true, false},
        {BarrierSlabs | (1u << 4), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code);
        const BarrierCells cells = DecodeBarrier(c.code);
        for (int band = 0; band < 5; ++band) {
            for (int column = 0; column < 5; ++column) {
                // Cell (1, 4) is solid for every kind. Columns repeat it through all bands and
                // slabs through all columns, while the grid blocks that cell alone.
                const bool expected = (band == 4 && column == 1) || (c.wholeColumn && column == 1) ||
                                      (c.wholeBand && band == 4);
                EXPECT_EQ(cells.blocked[band][column], expected) << "band " << band << ", column " << column;
            }
        }
    }
    // The two extremes: a zero code leaves all 25 cells open, and a grid with every cell bit set
    // blocks them all.
    const BarrierCells none = DecodeBarrier(0u);
    const BarrierCells full = DecodeBarrier(BarrierGrid | kAllCells);
    for (int band = 0; band < 5; ++band) {
        for (int column = 0; column < 5; ++column) {
            EXPECT_FALSE(none.blocked[band][column]);
            EXPECT_TRUE(full.blocked[band][column]);
        }
    }
}

}  // namespace

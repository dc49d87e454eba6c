// Rays nearly parallel to a surface, from windows of extreme shape: the beam must stay in the trench,
// the gun scan inside its rows, and no huge float may be turned into a row index.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "weapons/laser.h"
#include "world/start.h"
#include "world/step.h"
#include "world_fixture.h"

namespace {

class ExtremeWindow : public worldtest::WorldTest {};

struct Window {
    int width, height;
};

// The guns fill every slot of every row; the fields beside the gun rows hold patterns that would
// read as guns if a scan left rows 0..19.
void FillTrenchWithGuns() {
    for (auto& row : world.gunRows) row = 0x1FF;
    world.rowsPassed = 0x01FF01FF;
    world.barrierRows[0] = 0x01FF01FFu;
}

int GunCount() {
    int n = 0;
    for (GunRow row : world.gunRows) n += std::popcount(static_cast<unsigned>(row));
    return n;
}

TEST_F(ExtremeWindow, BeamStaysInTheTrenchForAnyWindowAndAim) {
    const Window windows[] = {{100000, 1}, {1, 100000}, {1, 150}, {1, 200}, {1, 300},
                              {20000, 3},  {640, 480},  {1, 1}};
    const float half = 0.5f;
    const float aims[] = {0.0f, 1.0f, half, std::nextafter(half, 0.0f), std::nextafter(half, 1.0f), 0.25f, 0.75f};
    struct Ship {
        float x, z;
    };
    const Ship ships[] = {{0.0625f, 0.05f}, {0.1f, 0.5f}, {0.625f, 0.5f}, {1.1875f, 0.95f}, {1.12f, 0.14f}};
    for (const Window& w : windows) {
        for (float aimX : aims) {
            for (float aimY : aims) {
                for (const Ship& ship : ships) {
                    SCOPED_TRACE(testing::Message() << w.width << "x" << w.height << ", aim " << aimX << ", "
                                                    << aimY << ", ship " << ship.x << ", " << ship.z);
                    worldtest::ClearGame();
                    EmptyTrench();
                    FillTrenchWithGuns();
                    world.view = ViewSize{w.width, w.height};
                    world.shipX = ship.x;
                    world.shipZ = ship.z;
                    world.shotAimX = aimX;
                    world.shotAimY = aimY;
                    ResolveLaserShot(world);
                    const float* p = world.shotPoint;
                    ASSERT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]));
                    // A gun struck behind the ship is entered on the far side of its sphere, which
                    // can lie up to its radius, 0.15, inside the surface it stands on.
                    ASSERT_GE(p[0], -0.151f);
                    ASSERT_LE(p[0], 1.25f + 0.151f);
                    ASSERT_GE(p[2], -0.151f);
                    ASSERT_LE(p[2], 1.0f + 1e-3f);
                    ASSERT_LE(p[1], 21.0f + 1e-3f);
                    ASSERT_GE(p[1], 0.3f) << "nothing lies further behind the ship than row 0's guns";
                    ASSERT_EQ(world.rowsPassed, 0x01FF01FF);
                    ASSERT_EQ(world.barrierRows[0], 0x01FF01FFu);
                    ASSERT_TRUE(world.score == 0 || world.score == 15) << world.score;
                    ASSERT_EQ(GunCount(), 20 * 9 - world.score / 15);
                }
            }
        }
    }
}

TEST_F(ExtremeWindow, GamesWithTheBeamAlwaysOnStayInBounds) {
    const Window windows[] = {{100000, 1}, {1, 200}, {1, 100000}};
    for (const Window& w : windows) {
        SCOPED_TRACE(testing::Message() << w.width << "x" << w.height);
        StartWorld(world, {.seed = 17,
                    .level = 6,
                    .demo = true,
                    .windowWidth = w.width,
                    .windowHeight = w.height,
                    .events = worldtest::CountGameOver});
        const float edges[] = {0.0f, 1.0f, std::nextafter(0.5f, 0.0f), std::nextafter(0.5f, 1.0f), 0.5f};
        for (int step = 0; step < 3000; ++step) {
            SetAim(world, edges[step % 5], edges[(step / 5) % 5]);
            FireLaser(world);
            UpdateWorld(world, step % 7 == 0 ? 0.2 : 1.0 / 60);
            ASSERT_TRUE(std::isfinite(world.shotPoint[0]) && std::isfinite(world.shotPoint[1]) &&
                        std::isfinite(world.shotPoint[2]));
            for (GunRow row : world.gunRows) ASSERT_EQ(row & ~0x1FFu, 0);
            ASSERT_GE(world.shipX, 0.0625f);
            ASSERT_LE(world.shipX, 1.1875f);
            ASSERT_GE(world.shipZ, 0.05f);
            ASSERT_LE(world.shipZ, 0.95f);
        }
    }
}

}  // namespace

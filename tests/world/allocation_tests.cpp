// The world step allocates nothing: the test binary's global allocator counts calls while armed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "weapons/explosions.h"
#include "weapons/laser.h"
#include "world/gun_fire.h"
#include "world/random.h"
#include "world/step.h"
#include "world_fixture.h"

namespace {
bool countingAllocations = false;
long allocationCount = 0;

void* CountedAllocation(std::size_t size) {
    if (countingAllocations) ++allocationCount;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return CountedAllocation(size); }
void* operator new[](std::size_t size) { return CountedAllocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

class Allocation : public worldtest::WorldTest {};

// A busy high-level game: six missiles in flight, four explosions, the beam firing all along.
TEST_F(Allocation, BusyGameAllocatesNothing) {
    world.demo = 1;
    world.random.state = 5;
    StartGame(world, 12);
    const float velocity[3] = {0.05f, -0.5f, 0.02f};
    for (int k = 0; k < kMissileCount; ++k) {
        const float position[3] = {0.2f + 0.15f * k, 6.0f + k, 0.3f + 0.1f * k};
        LaunchMissile(world, position, velocity);
    }
    for (int k = 0; k < kExplosionCount; ++k) {
        const float center[3] = {0.6f, 3.0f + 2 * k, 0.5f};
        SpawnExplosion(world, center, k);
    }

    // The counter must see an allocation made while it is armed, or the check below proves nothing.
    countingAllocations = true;
    int* probe = new int(3);
    countingAllocations = false;
    delete probe;
    ASSERT_EQ(allocationCount, 1);
    allocationCount = 0;

    countingAllocations = true;
    for (int step = 0; step < 5000; ++step) {
        SetAim(world, static_cast<float>(step % 100) / 99.0f, static_cast<float>((step * 7) % 100) / 99.0f);
        FireLaser(world);
        UpdateWorld(world, step % 10 == 0 ? 0.25 : 1.0 / 60);
    }
    countingAllocations = false;
    EXPECT_EQ(allocationCount, 0);
}

}  // namespace

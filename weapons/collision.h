// The ship's collisions with missiles and with the barrier of its row.
#pragma once

#include "world/world.h"

// prevY: shipY before this step's move. Returns 1 if a missile or the barrier struck the ship.
int CheckShipCollision(World& world, float prevY);

// The 5 x 5 table of blocked cells of a barrier code, indexed [band][column].
struct BarrierCells {
    bool blocked[5][5];
};
BarrierCells DecodeBarrier(BarrierCode code);

// Gun fire: whether a gun fires at a row shift, and the launch of its missile.
#pragma once

struct World;

// Row 2..19, slot 0..8 with its bit set. Returns 1 if the gun fired (even if no slot was free).
int GunTryFire(World& world, int row, int slot);

// Puts a missile into the first free slot; does nothing when all six are in use.
void LaunchMissile(World& world, const float* position, const float* velocity);

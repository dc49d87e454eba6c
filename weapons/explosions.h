// Explosions: the start of a burst in one of the four slots.
#pragma once

struct World;

// kind 0: in the open; 1: left wall; 2: floor; 3: right wall. Draws 200 random values.
void SpawnExplosion(World& world, const float* center, int kind);

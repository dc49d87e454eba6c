// Levels and damage: the level-up and the cost of a hit.
#pragma once

struct World;

void NextLevel(World& world);
void ShipHit(World& world);

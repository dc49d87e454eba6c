// Levels and damage: the level-up and the cost of a hit.
#pragma once

void NextLevel();
void ShipHit();

// The laser shot: the trigger and the casting of the beam against trench, explosions, guns and missiles.
#pragma once

struct World;

void FireLaser(World& world);
void ResolveLaserShot(World& world);

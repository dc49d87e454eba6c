// The laser shot: the trigger and the casting of the beam against trench, explosions, guns and missiles.
#pragma once

void FireLaser();
void ResolveLaserShot();

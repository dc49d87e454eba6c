// The world step and the aim it steers toward.
#pragma once

struct World;

// Advances the World by dt seconds (never negative; no cap of its own).
void UpdateWorld(World& world, double dt);

// Stores the mouse aim, each in [0, 1]; changes nothing else.
void SetAim(World& world, float x, float y);

// An aim fraction brought into [0, 1]: outside it clamps to the nearer end, NaN to 0.
float ClampAim(float a);

// Maps [0, 1] onto [0, 1]: slope 0.8 at the ends, 2 in the middle, point-symmetric about 0.5.
double EaseCurve(float a);

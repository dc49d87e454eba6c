// A gamepad through SDL's game-controller layer: one controller at a time, picked up when it is plugged
// in and let go when it is pulled out. Owns the game-controller subsystem and the open controller;
// only StartGamepad and PollGamepad change them.
#pragma once

// What the controller did since the previous poll, and where its stick or d-pad points now.
struct GamepadPoll {
    bool connected = false;  // a controller is open
    float x = 0.0f;          // -1 (left) .. 1 (right); 0 with the stick at rest and no d-pad held
    float y = 0.0f;          // -1 (down) .. 1 (up)
    int southPresses = 0;    // presses of the south face button
    int startPresses = 0;    // presses of Start
    int backPresses = 0;     // presses of Back (Select, Share, View, the minus button)
};

// Loads SDL and starts its game-controller subsystem alone (sound starts its own). If SDL's
// subsystem fails, prints one line, "vektrel: gamepad off: <reason>"; without the SDL library it
// says nothing (the sound has said so). Either way every later poll reports no controller. Safe to
// call again, from one thread at a time; it may run on another thread than the polls.
void StartGamepad();

// Reads the controller's events and state. A controller plugged in since the last poll is opened
// when none is; the open one pulled out is closed and another attached one, if any, taken instead.
GamepadPoll PollGamepad();

// The stick's raw axes (-32768 .. 32767, y growing downwards) as a direction: a radial dead zone
// keeps a resting stick at (0, 0), and the rest of the travel is stretched to reach 1 at the rim
// (each axis clamped to [-1, 1]).
void StickDirection(int rawX, int rawY, float& x, float& y);

// The play screen: a player's game driven in real time.
#pragma once

#include "app/screen_state.h"

// PlayEnter, PlayLeave, PlayDisplay, PlayIdle, PlayMouse, PlayMotion.
extern const Screen PlayScreen;

// The longest step the World is advanced by in one idle tick, however long the program stalled.
constexpr double kMaxPlayStep = 1.0;

// The replay screen: a recorded game played again in the window at its own pace, with the HUD and
// the sound; it records nothing and keeps no score.
#pragma once

#include <string>

#include "screens/screen.h"

// ReplayEnter, ReplayTick, ReplayPaint, ReplayPress and ReplayCommand; paced as play.
extern const Screen ReplayScreen;

// Reads and checks the recording (a cut-short one plays as far as it goes). False with one line
// saying what is wrong, and nothing loaded.
bool LoadReplay(const std::string& path, std::string* error);

// Starts the loaded recording's game from its header: called before the replay screen is entered.
// The window on the screen is left as it is; the World is fed the recorded size.
void StartReplay();

// Space, Pause and the gamepad's Start on the replay screen: pauses the replay in place (the view
// with "Paused" over it) or resumes it, timed from the resume. Does nothing on any other screen.
void ToggleReplayPause();

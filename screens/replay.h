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
// The window on the screen is left as it is; the World is fed the recorded size. The replay
// leads back to returnTo (a press, Esc, Back, or two seconds after its end). who names the player in
// the replay's marks; empty: the score table's entry for this recording names them, if there is one.
void StartReplay(const Screen* returnTo = nullptr, const std::string& who = {});

// The speeds a replay plays at, slowest first: the World steps by the recorded step lengths at every
// speed, only more of them or fewer to a second, so the end is the recorded end.
constexpr double kReplaySpeeds[] = {0.5, 1.0, 2.0, 4.0};
constexpr int kReplaySpeedCount = 4;
constexpr int kNormalReplaySpeed = 1;  // the index of 1x, where every replay starts

// The index into kReplaySpeeds of the speed the replay plays at.
int ReplaySpeed();

// The recorded game as far as the replay has played it: 0 at the start to 1 at its end.
float ReplayProgress();

// Space, Pause and the gamepad's Start on the replay screen: pauses the replay in place (the view
// with "Paused" over it) or resumes it, timed from the resume. Does nothing on any other screen.
void ToggleReplayPause();

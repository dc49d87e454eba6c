// The play screen: a player's game driven in real time.
#pragma once

#include "platform/clock.h"  // kMaxPlayStep, the longest step a tick hands the World
#include "screens/screen.h"

// PlayEnter, PlayLeave, PlayTick, PlayPaint, PlayPress, PlayPoint and PlayCommand; paced by
// --max-fps; the pointer aims.
extern const Screen PlayScreen;

// The pause command (Space, Pause and the gamepad's Start): pauses play in place, or resumes it. While paused the World
// is not stepped, presses and motion do nothing, the view is drawn with "Paused" over it and the
// game asks for no frames; on resume the step is timed from the resume. Does nothing on any other
// screen, or while no screen is current.
void TogglePlayPause();

// Pauses play if it runs (the help shown over it); a paused game stays paused.
void PausePlay();

// A new game starts running: called before the play screen is entered for one.
void StartPlayUnpaused();

// Whether play is paused (a hidden game that was paused stays so).
bool PlayPaused();

// The sound's state shown briefly over any screen when a key changes it ("Music off", "Volume 70%").
// Written by ShowSoundNotice from the shell's key callbacks; the screens' drawing reads it.
#pragma once

constexpr double kSoundNoticeSeconds = 1.5;  // how long a notice stays

// Shows the text (copied, cut at 31 characters) for kSoundNoticeSeconds from now, replacing any
// notice still showing.
void ShowSoundNotice(const char* text);

// Draws the notice, if one is showing, low in the middle of the frame, over whatever is drawn; call
// just before the frame is swapped. Leaves the matrices, the colour and the depth test as they were.
void DrawSoundNotice();

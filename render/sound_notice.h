// The sound's state shown briefly over any screen when a key changes it ("Music off", "Volume 70%").
// Written by ShowSoundNotice from the shell's key callbacks; the screens' drawing reads it.
#pragma once

constexpr double kSoundNoticeSeconds = 1.5;  // how long a notice stays

// Shows the text (copied, cut at 31 characters) for kSoundNoticeSeconds from now, replacing any
// notice still showing.
void ShowSoundNotice(const char* text);

// Draws the notice, if one is showing, low in the middle of the frame (or where PlaceSoundNotice put
// it), over whatever is drawn; call just before the frame is swapped. Leaves the matrices, the colour
// and the depth test as they were.
void DrawSoundNotice();

// The notice's baseline in the overlay frame (z at depth 1), for a screen whose own texts stand where
// the notice usually goes; written by such a screen as it is entered and left. kSoundNoticeLow is
// where it usually goes.
constexpr float kSoundNoticeLow = -0.33f;
void PlaceSoundNotice(float z);

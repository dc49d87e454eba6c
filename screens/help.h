// The help screen: every key, mouse and gamepad control, what play shows, what reduced flashing does
// and where the files are kept. Shown from the title, from play (which it pauses) and from the game
// over; going back returns to the title or to the paused game.
#pragma once

#include "screens/screen.h"

// HelpEnter, DoNothing, DoNothing, HelpPaint, HelpPress, DoNothing, HelpKey, HelpCommand.
extern const Screen HelpScreen;

// Shows the help from the current screen: play is paused first and comes back paused; from the
// title or the game over, going back leads to the title.
void ShowHelp();

// The key that shows the help on the title, in play and on the game-over screen.
constexpr unsigned char kHelpKey = 'h';

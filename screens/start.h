// Where the screens begin: the title screen first, and a player's lost game leading to the
// game-over screen.
#pragma once

// Has the world's game-over request switch to the game-over screen, and enters the title screen.
// Called once by start-up, after everything the title's first frame needs.
void StartScreens();

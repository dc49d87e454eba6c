// Where the screens begin: the title screen first.
#pragma once

// Enters the title screen. Called once by start-up, after everything the title's first frame needs.
void StartScreens();

// Whether the X display the game would open can be opened, asked before GLUT tries (GLUT ends the
// process with a message of its own when it cannot).
#pragma once

#include <string>

// The display GLUT will open: the value of a -display option on the command line, else $DISPLAY
// (empty when neither is set).
std::string DisplayName(int argc, char** argv);

// Opens and closes a connection to the named display; false when it cannot be opened or the name
// is empty.
bool CanOpenDisplay(const std::string& name);

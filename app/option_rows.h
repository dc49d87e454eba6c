// The options screen's rows: each setting a player may change from inside the game, how it shows,
// how a change is carried out at once, and the line the settings file keeps for it. Owns the
// values in force of the settings no other module keeps (reduced flashing, the frame cap, the
// start-up mode); written only through the rows and ConnectOptionRows.
#pragma once

#include "app/options.h"

// Hands the options screen its rows, from the options in force as the game starts. givenNames are
// the options the command line gave (without their "--"), which the screen marks as set for this run.
void ConnectOptionRows(const GameOptions& options, const std::vector<std::string>& givenNames);

// The names (without "--" and any "=value") of the game's own options on a command line, before
// they are taken out of it: every argument starting with "--" up to a lone "--", the values of
// GLUT's -display and -geometry aside.
std::vector<std::string> GivenOptionNames(int argc, char** argv);

// Changes to the settings file asked for while the game runs (the options screen), written on a
// thread of their own so that no disk or lock wait holds a frame. Owns that thread and the changes
// waiting for it; KeepSetting adds to them, the thread alone writes the file.
#pragma once

#include <string>

#include "keep/settings_file.h"

// Asks for the change to be made to the settings file at path, and returns at once. A change to a
// setting still waiting replaces the one asked for before it.
void KeepSetting(const std::string& path, const SettingChange& change);

// Why the settings file could not be written, once: the first failure since the game started, handed
// out by the first call after it; empty before any failure and on every later call.
std::string TakeSettingsFailure();

// Waits until every change asked for so far has been written or has failed.
void WaitForSettingsKept();

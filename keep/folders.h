// Where the game keeps its files: the data folder (score table, recordings) and the settings file,
// found by the XDG rules. Nothing here is written but the folders it makes, with mode 0700.
// The keep-nothing switch is set once by the entry point (--no-keep) before anything is kept.
#pragma once

#include <string>

// The game's data folder ($XDG_DATA_HOME/vektrel, ~/.local/share/vektrel), made with mode 0700 on
// demand (with any missing folder above it); empty + reason when there is none (no HOME, a folder
// that cannot be made, nothing to be kept) — then nothing is kept.
std::string DataFolder(std::string* reason);

// Where that folder is, without making it (for what only reads, such as --scores); empty + reason
// when none is named or nothing is to be kept.
std::string DataFolderLocation(std::string* reason);

// The settings file ($XDG_CONFIG_HOME/vektrel/vektrel.conf, ~/.config/vektrel/vektrel.conf); empty
// when there is no home to find it in or nothing is to be read. Never made.
std::string SettingsFilePath();

// Where the settings file is, whether or not this run reads it (a settings file that says
// "no-keep" is still the one the options screen changes); empty with no home to find it in.
std::string SettingsFileLocation();

// --no-keep: nothing read or written, no recording, for the rest of the process.
void SetKeepNothing(bool keepNothing);
bool KeepNothing();

// Makes path and every missing folder above it with mode 0700; true when path is a folder after.
bool MakeFolders(const std::string& path, std::string* reason);

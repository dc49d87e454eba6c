// The settings file: the game's long options, one a line ("mute", "max-fps = 60"), '#' comments and
// blank lines allowed. This reads and splits the lines; the command line's option table applies them.
#pragma once

#include <string>
#include <vector>

constexpr std::size_t kMaxSettingsBytes = 16 * 1024;  // the rest of a larger file is not read
constexpr std::size_t kMaxSettingLine = 200;          // a longer line is a bad line

struct SettingLine {
    int lineNumber = 0;     // 1 for the file's first line
    std::string name;       // the option's name without its "--"
    bool hasValue = false;  // "name = value" (blanks around '=' and at either end are dropped)
    std::string value;
};

struct SettingsFile {
    std::vector<SettingLine> lines;     // the lines that name a setting, in file order
    std::vector<std::string> problems;  // one line each: "FILE:LINE: what is wrong", or about the file
};

// Reads path; a missing file is no settings and no problem.
SettingsFile ReadSettingsFile(const std::string& path);

// Splits text as it would stand in the file at path (the name goes into the problems).
SettingsFile ParseSettings(const std::string& path, const std::string& text);

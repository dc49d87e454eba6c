// The settings file: the game's long options, one a line ("mute", "max-fps = 60"), '#' comments and
// blank lines allowed. This reads and splits the lines, and changes single lines in place; the
// command line's option table applies them.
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
    std::vector<int> problemLines;      // each problem's line number, 0 for one about the whole file
};

// Reads path; a missing file is no settings and no problem.
SettingsFile ReadSettingsFile(const std::string& path);

// Splits text as it would stand in the file at path (the name goes into the problems).
SettingsFile ParseSettings(const std::string& path, const std::string& text);

// One setting as it is to stand in the file: its line ("volume = 70", "mute"), or no line at all.
struct SettingChange {
    std::string name;   // the option's name without its "--"
    bool present = true;  // false: the setting is taken out of the file
    std::string line;   // the whole line, without its newline, when present
};

// The text with the change made and every other byte as it was: the last line naming the setting
// (the one that wins when the file is read) is replaced, or, with none, the line is added at the end;
// taking a setting out removes every line naming it. Comments, blank lines, lines of other or unknown
// settings and their line endings stay.
std::string ChangeSettingsText(const std::string& text, const SettingChange& change);

// Makes the changes to the file at path, in order, through a durable write under a lock in its
// folder (both made if missing); a file that would not change is not written. A file that cannot
// be read whole as text (unreadable, too large, binary) is not rewritten. False + reason on failure,
// the file then as it was.
bool ChangeSettingsFile(const std::string& path, const std::vector<SettingChange>& changes, std::string* reason);

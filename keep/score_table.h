// The score table: the ten best games, and its text form. The form is a header line with a name and a
// version, one entry a line with tab-separated fields in a fixed order, and an end line:
//   vektrel-scores 1
//   1234<TAB>3<TAB>57<TAB>2026-12-24T12:00:00Z<TAB>640x480<TAB>alice<TAB>DIGEST<TAB>RECORDING
//   end
// Lines starting with '#' are comments. "-" stands for no digest or no recording. Holds no state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t kTableSize = 10;           // the best games kept
constexpr std::size_t kMaxTableBytes = 64 * 1024;  // a table file larger than this is not read
constexpr const char* kTableFormatName = "vektrel-scores";
constexpr int kTableFormatVersion = 1;

struct ScoreEntry {
    std::int32_t score = 0;         // points, 0 or more
    std::int32_t level = 1;         // the level the game ended at, 1 or more
    std::int32_t rows = 0;          // rows passed in that level, 0 or more
    std::string date;               // when the game ended, ISO 8601 UTC: 2026-12-24T12:00:00Z
    std::int32_t windowWidth = 0;   // pixels, 1 to kMaxWindowSide
    std::int32_t windowHeight = 0;
    std::string name;               // the player's name, made safe (keep/player_name.h)
    std::string digest;             // the recording's digest (lowercase hex), empty when none
    std::string recording;          // the recording's file name in the recordings folder, empty when none
};

struct ScoreTable {
    std::vector<ScoreEntry> entries;  // best first, at most kTableSize
};

enum class TableParse { Sound, Damaged, OtherVersion };

struct ParsedTable {
    TableParse status = TableParse::Sound;
    ScoreTable table;
    std::string problem;  // what is wrong, one line without its newline ("line 3: bad score 'x1'")
};

std::string FormatScoreTable(const ScoreTable& table);

// Reads the text of a table file, trusting none of it. Entries out of order (a hand-edited score)
// are put in order, not dropped.
ParsedTable ParseScoreTable(std::string_view text);

// Puts the entry in its place: after every entry with as many points or more, so that an earlier
// game keeps its place on a tie. Returns the place (1 for the best) or 0 when the entry does not
// make the table; an entry pushed off the end is moved to dropped.
int InsertScore(ScoreTable& table, const ScoreEntry& entry, std::vector<ScoreEntry>* dropped);

// A file name the recordings folder may hold: letters, digits, '.', '_' and '-', not starting
// with '.', at most 64 bytes. A hand-edited table naming anything else names no recording.
bool IsRecordingFileName(std::string_view name);

// "1st", "2nd", "3rd", "4th", ... "11th", "12th", "13th", "21st" ...
std::string Ordinal(int place);

// The score table's text form and its ranking. Holds no state.
#include "keep/score_table.h"

#include "keep/player_name.h"

#include <algorithm>
#include <array>
#include <optional>

#include "common/whole_number.h"
#include "world/view.h"

namespace {

// Turns a score table into text and back, and ranks a new entry among the kept ones. One array of
// field rows drives both directions: formatting walks it to write a line, parsing walks it to
// check a line's tab-separated pieces, so both agree on the order. Parsing goes line by line from
// the header to the end line, and the first fault gives up the whole text, returning a status and
// a one-line problem with no entries. Insertion relies on the best-first order, which parsing
// restores by sorting.
constexpr std::size_t kMaxLineBytes = 512;
constexpr std::size_t kMaxDigestBytes = 128;
constexpr std::size_t kMaxRecordingName = 64;
constexpr std::string_view kNone = "-";
constexpr std::string_view kEndLine = "end";

// Leaves value as it was when the text is refused. The maximum passed in must fit 32 bits, as the
// cast does not check again.
bool ParseCount(std::string_view text, std::int32_t minimum, std::int32_t maximum, std::int32_t& value)
{
    const auto count = ReadWholeNumber(text, minimum, maximum);
    if (count) {
        value = static_cast<std::int32_t>(*count);
    }
    return count.has_value();
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// YYYY-MM-DDTHH:MM:SSZ, each part in its range.
bool IsIsoDate(std::string_view text)
{
    constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:ddZ";
    if (text.size() != kShape.size()) {
        return false;
    }
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        if (kShape[i] == 'd' ? !IsDigit(text[i]) : text[i] != kShape[i]) {
            return false;
        }
    }
    // Reads two digits as a number, which holds only because the loop above has proved them
    // digits: in 2026-12-24T12:00:00Z, part(5) is 12 and part(8) is 24. The day is held to 31
    // whatever the month, and second 60 is let through, as UTC has leap seconds.
    const auto part = [&](std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    return part(5) >= 1 && part(5) <= 12 && part(8) >= 1 && part(8) <= 31 && part(11) <= 23 &&
           part(14) <= 59 && part(17) <= 60;
}

// True for empty text too, so the digest field tests for that itself.
bool IsLowerHex(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return IsDigit(c) || (c >= 'a' && c <= 'f'); });
}

// A name as SafePlayerName makes it: no control character, no blank, at most 4 bytes a character.
bool IsSafeName(std::string_view text)
{
    if (text.empty() || text.size() > 4 * kMaxNameCharacters) {
        return false;
    }
    return std::none_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, the bytes of a non-ASCII UTF-8 character are negative and would
        // count as control characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F;
    });
}

// One row per field, in the order the fields stand on a line.
struct FieldRow {
    const char* title;
    bool (*parse)(std::string_view text, ScoreEntry& entry);
    std::string (*format)(const ScoreEntry& entry);
};

// Keeps a missing value visible as a field of its own; the parsers of digest and recording turn
// the dash back into an empty string and refuse an empty field.
std::string OrNone(const std::string& text)
{
    return text.empty() ? std::string(kNone) : text;
}

constexpr std::size_t kFieldCount = 8;
// The order here is the file format: ParseEntry matches by position, so moving, adding or removing
// a row makes tables already written unreadable under the same version number. kFieldCount must
// match the rows, as a missing one would leave null function pointers.
constexpr std::array<FieldRow, kFieldCount> kFields = {{
    {"score",
     [](std::string_view t, ScoreEntry& e) { return ParseCount(t, 0, INT32_MAX, e.score); },
     [](const ScoreEntry& e) { return std::to_string(e.score); }},
    {"level",
     [](std::string_view t, ScoreEntry& e) { return ParseCount(t, 1, INT32_MAX, e.level); },
     [](const ScoreEntry& e) { return std::to_string(e.level); }},
    {"rows",
     [](std::string_view t, ScoreEntry& e) { return ParseCount(t, 0, INT32_MAX, e.rows); },
     [](const ScoreEntry& e) { return std::to_string(e.rows); }},
    {"date",
     [](std::string_view t, ScoreEntry& e) {
         e.date = t;
         return IsIsoDate(t);
     },
     [](const ScoreEntry& e) { return e.date; }},
    {"window",
     [](std::string_view t, ScoreEntry& e) {
         const std::size_t x = t.find('x');
         // The height is parsed only once the width has passed: "640x480" gives 640 and 480.
         return x != std::string_view::npos && ParseCount(t.substr(0, x), 1, kMaxWindowSide, e.windowWidth) &&
                ParseCount(t.substr(x + 1), 1, kMaxWindowSide, e.windowHeight);
     },
     [](const ScoreEntry& e) { return std::to_string(e.windowWidth) + "x" + std::to_string(e.windowHeight); }},
    {"name",
     [](std::string_view t, ScoreEntry& e) {
         e.name = t;
         return IsSafeName(t);
     },
     [](const ScoreEntry& e) { return e.name; }},
    {"digest",
     [](std::string_view t, ScoreEntry& e) {
         e.digest = t == kNone ? std::string() : std::string(t);
         return t == kNone || (!t.empty() && t.size() <= kMaxDigestBytes && IsLowerHex(t));
     },
     [](const ScoreEntry& e) { return OrNone(e.digest); }},
    {"recording",
     [](std::string_view t, ScoreEntry& e) {
         e.recording = t == kNone ? std::string() : std::string(t);
         return t == kNone || IsRecordingFileName(t);
     },
     [](const ScoreEntry& e) { return OrNone(e.recording); }},
}};

std::string Shown(std::string_view text)
{
    std::string shown;
    for (std::size_t i = 0; i < text.size() && i < 40; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        shown += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    return "'" + shown + (text.size() > 40 ? "...'" : "'");
}

// One entry line; false with the problem set when a field is missing, extra or bad.
bool ParseEntry(std::string_view line, ScoreEntry& entry, std::string& problem)
{
    std::size_t field = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        // With no tab left, the length is npos and substr takes the rest of the line. A tab at the
        // very end yields one more, empty field.
        const std::string_view text = line.substr(start, tab == std::string_view::npos ? tab : tab - start);
        // Must come before kFields is indexed: a ninth piece would read past the array.
        if (field >= kFieldCount) {
            problem = "more than " + std::to_string(kFieldCount) + " fields";
            return false;
        }
        if (!kFields[field].parse(text, entry)) {
            problem = std::string("bad ") + kFields[field].title + " " + Shown(text);
            return false;
        }
        ++field;
        if (tab == std::string_view::npos) {
            break;
        }
        start = tab + 1;
    }
    if (field != kFieldCount) {
        // field is the index of the first one missing, so a line with three good fields says "no
        // date field".
        problem = "no " + std::string(kFields[field].title) + " field";
        return false;
    }
    return true;
}

// The header line: true with the version when it names this format.
bool ParseHeader(std::string_view line, int& version)
{
    const std::string_view name = kTableFormatName;
    // The length test comes first, so that line[name.size()] exists and at least one character
    // follows the blank.
    if (line.size() <= name.size() + 1 || line.substr(0, name.size()) != name || line[name.size()] != ' ') {
        return false;
    }
    const std::string_view number = line.substr(name.size() + 1);
    std::int32_t value = 0;
    // A number outside this range makes the line no header at all, so the text is reported as
    // Damaged, not as OtherVersion.
    if (!ParseCount(number, 0, 1000000, value)) {
        return false;
    }
    version = value;
    return true;
}

ParsedTable Damaged(std::string problem)
{
    ParsedTable parsed;
    parsed.status = TableParse::Damaged;
    parsed.problem = std::move(problem);
    return parsed;
}


// The table's first line: nothing when it names this format, else what reading the file comes to.
std::optional<ParsedTable> RefusedHeader(std::string_view line, const std::string& at)
{
    int version = 0;
    if (!ParseHeader(line, version)) {
        return Damaged(at + "not a score table (the first line is " + Shown(line) + ")");
    }
    if (version != kTableFormatVersion) {
        ParsedTable parsed;
        parsed.status = TableParse::OtherVersion;
        parsed.problem = "made by another version of the format (" + std::string(line) + ")";
        return parsed;
    }
    return std::nullopt;
}

}  // namespace

// Fields go out unchecked. An entry with an empty date, or a name holding a tab, makes text that
// ParseScoreTable refuses as a whole. The row of titles starts with '#', so reading skips it as a
// comment.
std::string FormatScoreTable(const ScoreTable& table)
{
    std::string text = std::string(kTableFormatName) + " " + std::to_string(kTableFormatVersion) + "\n#";
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        text += (i == 0 ? " " : "\t");
        text += kFields[i].title;
    }
    text += "\n";
    for (const ScoreEntry& entry : table.entries) {
        for (std::size_t i = 0; i < kFieldCount; ++i) {
            if (i > 0) {
                text += '\t';
            }
            text += kFields[i].format(entry);
        }
        text += '\n';
    }
    // Written even for an empty table: without it, a file cut exactly between two lines would pass
    // for a shorter table.
    text += kEndLine;
    text += '\n';
    return text;
}

ParsedTable ParseScoreTable(std::string_view text)
{
    if (text.empty()) {
        return Damaged("the file is empty");
    }
    if (text.find('\0') != std::string_view::npos) {
        return Damaged("the file holds binary bytes, not text");
    }
    ParsedTable parsed;
    bool headerSeen = false;
    bool endSeen = false;
    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t newline = text.find('\n', start);
        if (newline == std::string_view::npos) {
            // lineNumber still counts the lines finished before this one, hence the + 1.
            return Damaged("line " + std::to_string(lineNumber + 1) + " is cut short (no end of line)");
        }
        const std::string_view line = text.substr(start, newline - start);
        start = newline + 1;
        ++lineNumber;
        const std::string at = "line " + std::to_string(lineNumber) + ": ";
        if (line.size() > kMaxLineBytes) {
            return Damaged(at + "longer than " + std::to_string(kMaxLineBytes) + " bytes");
        }
        // The header is tested before comments are skipped, so a '#' line may not stand above it.
        if (!headerSeen) {
            if (std::optional<ParsedTable> refused = RefusedHeader(line, at)) {
                return *refused;
            }
            headerSeen = true;
            continue;
        }
        // Stands before the comment test, so even a comment or a blank line after the end line is
        // refused.
        if (endSeen) {
            return Damaged(at + "text after the end line");
        }
        if (!line.empty() && line[0] == '#') {
            continue;
        }
        if (line == kEndLine) {
            endSeen = true;
            continue;
        }
        // Reached only by an entry line, so ten entries followed by the end line pass and an
        // eleventh entry is refused.
        if (parsed.table.entries.size() == kTableSize) {
            return Damaged(at + "more than " + std::to_string(kTableSize) + " entries");
        }
        ScoreEntry entry;
        std::string problem;
        if (!ParseEntry(line, entry, problem)) {
            return Damaged(at + problem);
        }
        parsed.table.entries.push_back(entry);
    }
    if (!endSeen) {
        return Damaged("no end line: the file is cut short");
    }
    // Stable, so that equal scores keep the file's order, in which the earlier game stands first:
    // 50, 80, 50 becomes 80, 50, 50 with the first 50 still ahead.
    std::stable_sort(parsed.table.entries.begin(), parsed.table.entries.end(),
                     [](const ScoreEntry& a, const ScoreEntry& b) { return a.score > b.score; });
    return parsed;
}

// Needs entries sorted best first. Inserting 70 into 90, 70, 70, 40 stops at the 40, index 3, and
// returns place 4. In a full table, a score equal to the last finds no lower one, so the index is
// 10 and the result 0, with nothing changed or dropped.
int InsertScore(ScoreTable& table, const ScoreEntry& entry, std::vector<ScoreEntry>* dropped)
{
    auto& entries = table.entries;
    const auto at = std::find_if(entries.begin(), entries.end(),
                                 [&](const ScoreEntry& kept) { return kept.score < entry.score; });
    // Taken before the insert, which invalidates the iterator.
    const auto place = static_cast<std::size_t>(at - entries.begin());
    if (place >= kTableSize) {
        return 0;
    }
    entries.insert(at, entry);
    // The new entry's index is below kTableSize, so it is never the one popped here. dropped may
    // be null when the caller has no use for the entries pushed off.
    while (entries.size() > kTableSize) {
        if (dropped != nullptr) {
            dropped->push_back(entries.back());
        }
        entries.pop_back();
    }
    return static_cast<int>(place) + 1;
}

// With no slash and no leading dot, a name cannot lead out of the folder it is joined to.
// ParseEntry fails on any other name but the dash, which makes the whole table Damaged.
bool IsRecordingFileName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxRecordingName || name[0] == '.') {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '_' || c == '-';
    });
}

std::string Ordinal(int place)
{
    const int lastTwo = place % 100;
    const char* suffix = "th";
    // 11 to 13 keep "th" in every hundred: 112 leaves 12 and gives "112th", while 21 goes on to
    // its last digit and gives "21st".
    if (lastTwo < 11 || lastTwo > 13) {
        switch (place % 10) {
        case 1: suffix = "st"; break;
        case 2: suffix = "nd"; break;
        case 3: suffix = "rd"; break;
        default: break;
        }
    }
    return std::to_string(place) + suffix;
}

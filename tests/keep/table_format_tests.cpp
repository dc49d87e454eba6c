// The score table's text form, its ranking, the player's name and the settings file's lines: what a
// person or a script reading the files sees, and what the game makes of a hand-edited one.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "keep/player_name.h"
#include "keep/score_table.h"
#include "keep/settings_file.h"

namespace {

// Checks the text side of score keeping on strings built in memory: a table is formatted, parsed,
// damaged, ranked or given a cleaned player name, and the result is compared with a literal. Entry
// makes a well-formed record in which only score and name vary, and Scores reduces a table to its
// score column so that order can be compared in one step. The damage cases are built from the same
// sound text that the formatting test expects, so a change of the format shows up in both. The
// settings test stands apart and uses none of these helpers.
ScoreEntry Entry(std::int32_t score, const std::string& name = "alice")
{
    ScoreEntry e;
    e.score = score;
    e.level = 3;
    e.rows = 57;
    e.date = "2026-12-24T12:00:00Z";
    e.windowWidth = 640;
    e.windowHeight = 480;
    e.name = name;
    e.digest = "00ff12ab";
    e.recording = "game-1.vrec";
    return e;
}

std::vector<std::int32_t> Scores(const ScoreTable& table)
{
    std::vector<std::int32_t> scores;
    for (const ScoreEntry& e : table.entries) {
        scores.push_back(e.score);
    }
    return scores;
}

// Byte for byte what formatting Entry(1234) gives, so a change to Entry's fixed fields has to be
// made here too. The damage cases cut this text by counting from its end, which makes the lengths
// of the last two lines matter as well.
const std::string kOneEntry =
    "vektrel-scores 1\n"
    "# score\tlevel\trows\tdate\twindow\tname\tdigest\trecording\n"
    "1234\t3\t57\t2026-12-24T12:00:00Z\t640x480\talice\t00ff12ab\tgame-1.vrec\n"
    "end\n";

TEST(ScoreTableText, IsTheDocumentedFormAndReadsBackTheSame)
{
    ScoreTable table;
    table.entries.push_back(Entry(1234));
    EXPECT_EQ(FormatScoreTable(table), kOneEntry);

    // An empty digest and an empty recording are each written as a lone dash, since the line must
    // still carry eight tab-separated fields. A score of 0 is a valid entry.
    ScoreEntry bare = Entry(0, "bob");
    bare.digest.clear();
    bare.recording.clear();
    table.entries.push_back(bare);
    const std::string text = FormatScoreTable(table);
    EXPECT_NE(text.find("\tbob\t-\t-\n"), std::string::npos) << text;
    const ParsedTable parsed = ParseScoreTable(text);
    ASSERT_EQ(parsed.status, TableParse::Sound) << parsed.problem;
    // The second comparison is between texts, not entries: whatever the parser made of the dashes
    // has to be written as dashes again.
    EXPECT_EQ(FormatScoreTable(parsed.table), text);
}

// One damaged text and how the parser must report it. The what string also becomes part of the
// test's name, so it has to differ from case to case even after punctuation is replaced.
struct DamageCase {
    const char* what;
    std::string text;
    TableParse status;
    const char* problem;  // a part of the one line that says what is wrong
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DamageCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* os)
{
    *os << c.what;
}

class ScoreTableDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(ScoreTableDamage, IsRecognisedWithOneLineSayingWhat)
{
    const DamageCase& c = GetParam();
    const ParsedTable parsed = ParseScoreTable(c.text);
    EXPECT_EQ(parsed.status, c.status) << c.what;
    EXPECT_NE(parsed.problem.find(c.problem), std::string::npos) << c.what << ": " << parsed.problem;
    // The problem has to stay on one line even when the text that caused it has several.
    EXPECT_EQ(parsed.problem.find('\n'), std::string::npos);
}

// The entry line of kOneEntry on its own, with its newline, so copies can be joined directly.
const std::string kEntryLine = "1234\t3\t57\t2026-12-24T12:00:00Z\t640x480\talice\t00ff12ab\tgame-1.vrec\n";

std::string WithEntry(const std::string& line)
{
    return "vektrel-scores 1\n" + line + "end\n";
}

// One entry above the limit of ten. The line repeated is sound by itself, so the count is what
// gets the table refused.
std::string ElevenEntries()
{
    std::string text = "vektrel-scores 1\n";
    for (int i = 0; i < 11; ++i) {
        text += kEntryLine;
    }
    return text + "end\n";
}

// Cutting 4 characters removes exactly the end line; cutting 20 removes it, the recording field
// and the last three digits of the digest, leaving a line that stops at 00ff1. The binary text is
// given its length, 17 for the first line plus 4 bytes, because a plain literal would end at the
// zero byte. 4294967296 is 2 to the 32nd and would turn into a harmless-looking 0 if it wrapped. A
// later version has a status of its own, and the unreadable line below it is not what gets
// reported.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ScoreTableDamage,
    testing::Values(
        DamageCase{"empty", "", TableParse::Damaged, "empty"},
        DamageCase{"cut in a line", kOneEntry.substr(0, kOneEntry.size() - 20), TableParse::Damaged, "cut short"},
        DamageCase{"cut between lines", kOneEntry.substr(0, kOneEntry.size() - 4), TableParse::Damaged,
                   "no end line"},
        DamageCase{"garbage", "hello there\nwhat is this\n", TableParse::Damaged, "not a score table"},
        DamageCase{"binary", std::string("vektrel-scores 1\n\x01\x00\xff\xfe", 21), TableParse::Damaged, "binary"},
        DamageCase{"letter in the score", WithEntry("12a4\t3\t57\t2026-12-24T12:00:00Z\t640x480\ta\t-\t-\n"),
                   TableParse::Damaged, "line 2: bad score '12a4'"},
        DamageCase{"negative rows", WithEntry("1\t3\t-5\t2026-12-24T12:00:00Z\t640x480\ta\t-\t-\n"),
                   TableParse::Damaged, "bad rows"},
        DamageCase{"score past 32 bits", WithEntry("4294967296\t3\t5\t2026-12-24T12:00:00Z\t640x480\ta\t-\t-\n"),
                   TableParse::Damaged, "bad score"},
        DamageCase{"a field missing", WithEntry("1\t3\t5\t2026-12-24T12:00:00Z\t640x480\ta\t-\n"),
                   TableParse::Damaged, "no recording field"},
        DamageCase{"a field too many", WithEntry("1\t3\t5\t2026-12-24T12:00:00Z\t640x480\ta\t-\t-\tx\n"),
                   TableParse::Damaged, "more than 8 fields"},
        DamageCase{"month 13", WithEntry("1\t3\t5\t2026-13-24T12:00:00Z\t640x480\ta\t-\t-\n"),
                   TableParse::Damaged, "bad date"},
        DamageCase{"a window of 0 pixels", WithEntry("1\t3\t5\t2026-12-24T12:00:00Z\t0x480\ta\t-\t-\n"),
                   TableParse::Damaged, "bad window"},
        DamageCase{"a recording outside its folder",
                   WithEntry("1\t3\t5\t2026-12-24T12:00:00Z\t640x480\ta\t-\t../../.bashrc\n"), TableParse::Damaged,
                   "bad recording"},
        DamageCase{"spaces in place of tabs",
                   WithEntry("1 3 5 2026-12-24T12:00:00Z 640x480 a - -\n"), TableParse::Damaged, "bad score"},
        DamageCase{"eleven entries", ElevenEntries(), TableParse::Damaged, "more than 10 entries"},
        DamageCase{"text after the end", kOneEntry + kEntryLine, TableParse::Damaged, "after the end line"},
        DamageCase{"a later version", "vektrel-scores 2\nanything at all\n", TableParse::OtherVersion,
                   "vektrel-scores 2"}),
    [](const testing::TestParamInfo<DamageCase>& info) {
        std::string name;
        for (const char* c = info.param.what; *c != '\0'; ++c) {
            // Test names may hold only letters, digits and underscores, so "cut in a line" becomes
            // cut_in_a_line. The cast is needed because isalnum is undefined for negative char
            // values.
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        }
        return name;
    });

TEST(ScoreTableText, AHandEditedScoreIsPutInOrderNotDropped)
{
    // The better score stands on the lower line, so the expected order can only come from the
    // parser sorting what it read.
    const std::string text = WithEntry(kEntryLine + "99999\t1\t0\t2026-12-24T12:00:00Z\t640x480\tmallory\t-\t-\n");
    const ParsedTable parsed = ParseScoreTable(text);
    ASSERT_EQ(parsed.status, TableParse::Sound) << parsed.problem;
    EXPECT_EQ(Scores(parsed.table), (std::vector<std::int32_t>{99999, 1234}));
    // The whole entry has to move with its score, not the number alone.
    EXPECT_EQ(parsed.table.entries[0].name, "mallory");
}

// Both score lists run from best to worst. The place counts from 1, and 0 means the game did not
// get into the table. A game that is turned away is not listed in dropped, which holds only
// entries pushed out by the new one.
struct InsertCase {
    const char* what;
    std::vector<std::int32_t> before;
    std::int32_t score;
    int place;
    std::vector<std::int32_t> after;
    std::vector<std::int32_t> dropped;
};

TEST(ScoreTableRanking, AGameTakesItsPlaceAndATieKeepsTheEarlierGameAhead)
{
    const std::vector<std::int32_t> ten = {100, 90, 80, 70, 60, 50, 40, 30, 20, 10};
    // In the full table 55 has five better scores above it, so it takes place 6 and pushes out the
    // 10. A tie ranks below the earlier game: a second 40 after 50 and 40 comes third, and a
    // second 10 in the full table would come eleventh, so it is refused.
    const InsertCase cases[] = {
        {"first game", {}, 0, 1, {0}, {}},
        {"new best", {50, 40}, 60, 1, {60, 50, 40}, {}},
        {"in between", {50, 40}, 45, 2, {50, 45, 40}, {}},
        {"a tie goes below", {50, 40}, 40, 3, {50, 40, 40}, {}},
        {"full, pushes the last off", ten, 55, 6, {100, 90, 80, 70, 60, 55, 50, 40, 30, 20}, {10}},
        {"full, below the last", ten, 5, 0, ten, {}},
        {"full, equal to the last", ten, 10, 0, ten, {}},
    };
    for (const InsertCase& c : cases) {
        ScoreTable table;
        for (std::int32_t s : c.before) {
            table.entries.push_back(Entry(s));
        }
        std::vector<ScoreEntry> dropped;
        EXPECT_EQ(InsertScore(table, Entry(c.score, "new"), &dropped), c.place) << c.what;
        EXPECT_EQ(Scores(table), c.after) << c.what;
        std::vector<std::int32_t> droppedScores;
        for (const ScoreEntry& e : dropped) {
            droppedScores.push_back(e.score);
        }
        EXPECT_EQ(droppedScores, c.dropped) << c.what;
        if (c.place > 0) {
            // Scores alone cannot show which of two tied games is ahead: 50, 40, 40 reads the same
            // either way. The name tells the new entry from those made with the default name.
            EXPECT_EQ(table.entries[static_cast<std::size_t>(c.place - 1)].name, "new") << c.what;
        }
    }
}

TEST(ScoreTableRanking, PlacesReadAsOrdinals)
{
    // The last digit picks the ending, except that 11, 12 and 13 take "th", also after a hundred
    // as in 111. So 21 is "21st" but 11 is "11th".
    const std::pair<int, const char*> cases[] = {{1, "1st"}, {2, "2nd"},   {3, "3rd"},   {4, "4th"},
                                                 {10, "10th"}, {11, "11th"}, {12, "12th"}, {13, "13th"},
                                                 {21, "21st"}, {22, "22nd"}, {111, "111th"}};
    for (const auto& [place, text] : cases) {
        EXPECT_EQ(Ordinal(place), text);
    }
}

TEST(PlayerNames, AreStoredSafelyAndReadBackFromTheTable)
{
    // The UTF-8 bytes of U+FFFD, the replacement character.
    const std::string fffd = "\xEF\xBF\xBD";
    // Each bad byte gets a replacement of its own, so the three bytes of the surrogate give three.
    // The length limit counts characters, not bytes: the last row keeps kMaxNameCharacters
    // replacements of three bytes each. That row needs the limit to be at most 40, the row before
    // it at most 100. Some literals are split in two because a following letter b would otherwise
    // be read as a further hex digit.
    const std::pair<std::string, std::string> cases[] = {
        {"alice", "alice"},
        {"Zo\xC3\xAB", "Zo\xC3\xAB"},                      // valid UTF-8 is kept
        {"\xFF\xFE" "bob", fffd + fffd + "bob"},          // stray bytes
        {"\xC0\xAF", fffd + fffd},                         // an overlong '/'
        {"\xED\xA0\x80x", fffd + fffd + fffd + "x"},       // a surrogate
        {"\xE2\x82", fffd + fffd},                         // a sequence cut short
        {"a\tb\nc d", "a_b_c_d"},                          // no field or line separator ever
        {"a\x01" "b\x7F", "a?b?"},                         // C0 controls and DEL
        {"a\xC2\x85" "b", "a?b"},                          // a C1 control
        {"", "player"},
        {std::string(100, 'x'), std::string(kMaxNameCharacters, 'x')},
        {std::string(40, '\xFF'), [&] { std::string s; for (std::size_t i = 0; i < kMaxNameCharacters; ++i) s += fffd; return s; }()},
    };
    for (const auto& [login, kept] : cases) {
        const std::string safe = SafePlayerName(login);
        EXPECT_EQ(safe, kept) << "login " << testing::PrintToString(login);
        ScoreTable table;
        // The cleaned name goes through the real table format, where a leftover tab or newline
        // would split the line and make the parse fail.
        table.entries.push_back(Entry(1, safe));
        const ParsedTable parsed = ParseScoreTable(FormatScoreTable(table));
        ASSERT_EQ(parsed.status, TableParse::Sound) << testing::PrintToString(login) << ": " << parsed.problem;
        EXPECT_EQ(parsed.table.entries[0].name, safe);
    }
}

// One question mark stands for one character, however many bytes it takes: two for the first name,
// four for the last.
TEST(PlayerNames, AreDrawnInPlainAscii)
{
    EXPECT_EQ(AsciiName("Zo\xC3\xAB"), "Zo?");
    EXPECT_EQ(AsciiName("\xEF\xBF\xBD" "bob"), "?bob");
    EXPECT_EQ(AsciiName("\xF0\x9F\x98\x80!"), "?!");
}

TEST(SettingsLines, NameTheOptionsAndSayWhichLineIsBad)
{
    const std::string text =
        "# my settings\n"
        "\n"
        "mute\n"
        "  max-fps =  60  \n"
        "--window\n"
        "= 5\n"
        "Reduce-Flashing\n"
        + std::string(300, 'x') + "\n"
        "reduce-flashing\r\n"
        "volume=70";
    // The accepted lines are 3, 4, 9 and 10. They show that blanks around name and value are
    // trimmed, that a carriage return before the newline is dropped and that a last line without a
    // newline still counts.
    const SettingsFile file = ParseSettings("/c/vektrel.conf", text);
    ASSERT_EQ(file.lines.size(), 4u);
    EXPECT_EQ(file.lines[0].name, "mute");
    EXPECT_FALSE(file.lines[0].hasValue);
    EXPECT_EQ(file.lines[0].lineNumber, 3);
    EXPECT_EQ(file.lines[1].name, "max-fps");
    EXPECT_TRUE(file.lines[1].hasValue);
    EXPECT_EQ(file.lines[1].value, "60");
    EXPECT_EQ(file.lines[2].name, "reduce-flashing");
    EXPECT_EQ(file.lines[2].lineNumber, 9);
    EXPECT_EQ(file.lines[3].name, "volume");
    EXPECT_EQ(file.lines[3].value, "70");
    const std::vector<std::string> lineNumbers = {"/c/vektrel.conf:5: ", "/c/vektrel.conf:6: ", "/c/vektrel.conf:7: ",
                                                  "/c/vektrel.conf:8: "};
    ASSERT_EQ(file.problems.size(), lineNumbers.size());
    for (std::size_t i = 0; i < lineNumbers.size(); ++i) {
        // rfind with position 0 can match only at the start, so this asks whether the problem
        // begins with the path and line number. Problems must come in file order, one for each bad
        // line.
        EXPECT_EQ(file.problems[i].rfind(lineNumbers[i], 0), 0u) << file.problems[i];
    }
}

}  // namespace

// The score table on disk: where it is kept, what a game's end writes, and the promises that nothing
// kept is lost or torn: the backup, write errors, damaged tables, proofs, and no folder at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "keep/durable_file.h"
#include "keep/folders.h"
#include "keep/keep_fixture.h"
#include "keep/score_keeper.h"
#include "keep/score_table.h"

namespace {

using keeptest::CountLines;
using keeptest::KeepTest;
using keeptest::ReadAll;
using keeptest::ReadHead;
using keeptest::StandInPlayer;
using keeptest::StderrOf;
using keeptest::WriteAll;

// Gives the permission bits together with the set-id and sticky bits. The struct starts zeroed and
// the result of stat is not looked at, so a path that does not exist reads as mode 0 and fails a
// comparison with 0700 or 0600.
int ModeOf(const std::string& path)
{
    struct stat info {};
    stat(path.c_str(), &info);
    return static_cast<int>(info.st_mode & 07777);
}

// Reads the scores back from the file, not from the keeper's memory, in the order the parser gives
// them. The parse status is not looked at, so a test that cares whether the table is sound must
// check that itself.
std::vector<std::int32_t> TableScores(const std::string& path)
{
    const ParsedTable parsed = ParseScoreTable(ReadAll(path));
    std::vector<std::int32_t> scores;
    for (const ScoreEntry& e : parsed.table.entries) {
        scores.push_back(e.score);
    }
    return scores;
}

// ---- where things are kept ----------------------------------------------------------------------

using DataFolderTest = KeepTest;

// SetUp makes the XDG folders but not vektrel inside them, so the folders whose modes are checked
// here come from DataFolder itself. Each setenv takes effect at the next call, without reopening
// anything.
TEST_F(DataFolderTest, FollowsTheXdgRulesAndMakesPrivateFolders)
{
    std::string reason;
    EXPECT_EQ(DataFolder(&reason), folder);
    EXPECT_EQ(ModeOf(folder), 0700);

    // A relative XDG_DATA_HOME is ignored: the default below HOME, each new level made 0700.
    setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(DataFolder(&reason), root + "/home/.local/share/vektrel");
    for (const char* level : {"/home/.local", "/home/.local/share", "/home/.local/share/vektrel"}) {
        EXPECT_EQ(ModeOf(root + level), 0700) << level;
    }
    // A relative value could be resolved against HOME or against the working directory; neither
    // place may gain a folder.
    EXPECT_FALSE(std::filesystem::exists(root + "/home/relative"));
    EXPECT_FALSE(std::filesystem::exists("relative"));

    // The settings path follows the same rule as the data folder: a relative value falls back to
    // .config below HOME, an absolute one is used as it stands.
    setenv("XDG_CONFIG_HOME", "cfg", 1);
    EXPECT_EQ(SettingsFilePath(), root + "/home/.config/vektrel/vektrel.conf");
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    EXPECT_EQ(SettingsFilePath(), root + "/config/vektrel/vektrel.conf");
    EXPECT_FALSE(std::filesystem::exists(root + "/config/vektrel")) << "the settings folder is never made";
}

// One way to end up without a data folder. The arrange step is a plain function pointer, so its
// lambdas capture nothing and get the test's root as an argument; reason is a fragment to be found
// in the text that DataFolder gives.
struct NoFolderCase {
    const char* what;
    void (*arrange)(const std::string& root);
    const char* reason;
};

// Each case runs SetUp and TearDown by hand, since it needs a home of its own and changes the
// environment. SetUp also sets again what the case before it had unset, and turns keeping back on
// after --no-keep.
TEST_F(DataFolderTest, WithoutOneTheGameKeepsNothingAndSaysSoOnce)
{
    const NoFolderCase cases[] = {
        {"no home, no XDG_DATA_HOME",
         [](const std::string&) {
             // Both must go: with HOME alone still set, the default folder below it would be used.
             unsetenv("HOME");
             unsetenv("XDG_DATA_HOME");
         },
         "neither XDG_DATA_HOME nor HOME"},
        {"a file where the folder goes",
         [](const std::string& r) {
             // The value is absolute and so is accepted, but it names a regular file, and no
             // vektrel folder can be made below a file.
             setenv("XDG_DATA_HOME", (r + "/data/file").c_str(), 1);
             WriteAll(r + "/data/file", "x");
         },
         "cannot make the folder"},
        {"--no-keep", [](const std::string&) { SetKeepNothing(true); }, "--no-keep"},
    };
    for (const NoFolderCase& c : cases) {
        SetUp();
        c.arrange(root);
        std::string reason;
        EXPECT_EQ(DataFolder(&reason), "") << c.what;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
        // The capture spans opening, a game's end and both path queries, so the count of one line
        // below shows that the later calls stay silent after the first notice.
        const std::string said = StderrOf([&] {
            OpenScoreKeeping();
            FinishedGame game;
            game.score = 10;
            EXPECT_FALSE(KeepFinishedGame(game).kept) << c.what;
            EXPECT_EQ(NewRecordingPath(), "") << c.what;
            EXPECT_EQ(LastRecordingPath(), "") << c.what;
        });
        EXPECT_EQ(CountLines(said), 1) << c.what << ": " << said;
        EXPECT_NE(said.find("no scores or recordings are kept"), std::string::npos) << said;
        // A refusal must not leave a half-made folder behind, neither at the XDG place nor at the
        // default below HOME.
        EXPECT_FALSE(std::filesystem::exists(root + "/data/vektrel")) << c.what;
        EXPECT_FALSE(std::filesystem::exists(root + "/home/.local")) << c.what;
        TearDown();
    }
    // The fixture's own TearDown still runs after the body, so it is given a fresh home to remove,
    // with the environment set again.
    SetUp();
}

// ---- a game's end -------------------------------------------------------------------------------

using GameEndTest = KeepTest;

// Follows one game through all that its end writes: the standing, each field of the entry, the
// entry's recording, the last game's recording and the mode of the table file.
TEST_F(GameEndTest, WritesTheEntryKeepsItsRecordingAndTheLastGame)
{
    OpenScoreKeeping();
    const FinishedGame first = RecordedGame(500, "first game\n");
    const Standing standing = KeepFinishedGame(first);
    EXPECT_TRUE(standing.kept);
    EXPECT_EQ(standing.place, 1);
    EXPECT_EQ(StandingText(standing), "New best score");

    const ParsedTable parsed = ParseScoreTable(ReadAll(TablePath()));
    // The assertion stops the test here, because the entry is taken by index further down and an
    // unsound or empty table would have none.
    ASSERT_EQ(parsed.status, TableParse::Sound) << parsed.problem;
    ASSERT_EQ(parsed.table.entries.size(), 1u);
    const ScoreEntry& entry = parsed.table.entries[0];
    EXPECT_EQ(entry.score, 500);
    EXPECT_EQ(entry.level, 2);
    EXPECT_EQ(entry.rows, 7);
    EXPECT_EQ(entry.date, "2026-12-24T12:00:00Z");
    EXPECT_EQ(entry.windowWidth, 640);
    EXPECT_EQ(entry.windowHeight, 480);
    // The name comes from LOGNAME, which SetUp sets to tester; the finished game itself is given
    // no name.
    EXPECT_EQ(entry.name, "tester");
    EXPECT_EQ(entry.digest, "0123abcd");
    // The entry holds a file name relative to the recordings folder, not a full path.
    EXPECT_EQ(ReadAll(RecordingsPath() + "/" + entry.recording), "first game\n");
    EXPECT_EQ(ReadAll(LastRecordingPath()), "first game\n");
    // The best game's recording stays at the path it was streamed to, so that path must remain
    // valid after the game is kept.
    EXPECT_EQ(BestRecordingPath(), first.recordingPath);
    EXPECT_EQ(ModeOf(TablePath()), 0600);
}

// The scores 100 to 109 fill the table's ten places, so a game of 5 finds none. Such a game still
// counts as kept, with place 0: kept tells that saving went well, not that the game entered the
// table.
TEST_F(GameEndTest, AGameOffTheTableIsStillTheLastRecordingButLeavesTheFolder)
{
    OpenScoreKeeping();
    for (int i = 0; i < 10; ++i) {
        KeepFinishedGame(RecordedGame(100 + i));
    }
    const std::string tableBefore = ReadAll(TablePath());
    const FinishedGame low = RecordedGame(5, "the low game\n");
    const Standing standing = KeepFinishedGame(low);
    EXPECT_TRUE(standing.kept);
    EXPECT_EQ(standing.place, 0);
    EXPECT_EQ(StandingText(standing), "Not in the table");
    EXPECT_EQ(ReadAll(TablePath()), tableBefore) << "a game off the table writes no table";
    EXPECT_EQ(ReadAll(LastRecordingPath()), "the low game\n");
    EXPECT_FALSE(std::filesystem::exists(low.recordingPath));
    // One recording for each of the ten entries; the last game's recording is still readable, yet
    // is not counted among them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(RecordingsPath()), {}), 10);
}

// The table starts as 100, 110 and so on up to 190. A game of 155 has four scores above it (190,
// 180, 170, 160), so it comes 5th, and the 100 drops out to keep the table at ten.
TEST_F(GameEndTest, TheOldTableBecomesTheBackupAndAPushedOffRecordingGoes)
{
    OpenScoreKeeping();
    std::vector<FinishedGame> games;
    for (int i = 0; i < 10; ++i) {
        games.push_back(RecordedGame(100 + 10 * i));
        KeepFinishedGame(games.back());
    }
    const std::string tableBefore = ReadAll(TablePath());
    const Standing standing = KeepFinishedGame(RecordedGame(155));
    EXPECT_EQ(StandingText(standing), "5th of 10");
    // The backup is the table as it stood just before this game, byte for byte, so it still lists
    // the 100 whose recording is removed.
    EXPECT_EQ(ReadAll(BackupPath()), tableBefore);
    EXPECT_EQ(TableScores(TablePath()),
              (std::vector<std::int32_t>{190, 180, 170, 160, 155, 150, 140, 130, 120, 110}));
    EXPECT_FALSE(std::filesystem::exists(games[0].recordingPath)) << "the 100 fell off the table";
    for (std::size_t i = 1; i < games.size(); ++i) {
        EXPECT_TRUE(std::filesystem::exists(games[i].recordingPath)) << i;
    }
}

// The process id in a recording's name tells whether its game may still be going on. The test
// plants four files: one of an ended process, one of a running process, one of this process and
// one with a foreign name. The next game's end must remove just the first.
TEST_F(GameEndTest, PrefixesOfGamesLeftBeforeTheirEndGoButAGameStillPlayedStays)
{
    OpenScoreKeeping();
    const FinishedGame kept = RecordedGame(300);
    KeepFinishedGame(kept);
    // A process that has ended, and one that still runs (another instance in the middle of a game).
    const pid_t ended = fork();
    // The child leaves with _exit, so it runs neither the test framework's exit handlers nor a
    // second flush of the buffers it inherited.
    if (ended == 0) {
        _exit(0);
    }
    // Reaping matters: until it is waited for, an ended child is a zombie whose process id still
    // exists, and it could pass for a running game.
    waitpid(ended, nullptr, 0);
    const pid_t running = fork();
    // This child sleeps in pause until it is killed below, so its process id is sure to be in use
    // while the game's end is kept.
    if (running == 0) {
        pause();
        _exit(0);
    }
    const std::string abandoned = RecordingsPath() + "/game-20261224T120000Z-" + std::to_string(ended) + "-1.vrec";
    const std::string playing = RecordingsPath() + "/game-20261224T120000Z-" + std::to_string(running) + "-1.vrec";
    const std::string ours = NewRecordingPath();  // this process's next game, not begun
    const std::string foreign = RecordingsPath() + "/notes.txt";
    for (const std::string& path : {abandoned, playing, ours, foreign}) {
        WriteAll(path, "x\n");
    }
    // The score does not matter here; keeping a game is what sets off the clearing.
    KeepFinishedGame(RecordedGame(5));
    // The child is killed and reaped before the expectations are checked, so none is left
    // sleeping, whatever they find.
    kill(running, SIGKILL);
    waitpid(running, nullptr, 0);
    EXPECT_FALSE(std::filesystem::exists(abandoned));
    EXPECT_TRUE(std::filesystem::exists(playing));
    EXPECT_TRUE(std::filesystem::exists(ours));
    EXPECT_TRUE(std::filesystem::exists(foreign)) << "a file the game did not name is not its to remove";
    EXPECT_TRUE(std::filesystem::exists(kept.recordingPath));
}

// The words best and last are looked up, and an empty path with a reason means there is nothing to
// replay. Other text is passed through unchanged and not checked for existence, so ./best reaches
// a file that is really called best.
TEST_F(GameEndTest, ReplayNamesTheBestAndTheLastGame)
{
    OpenScoreKeeping();
    std::string reason;
    EXPECT_EQ(ReplayPathFor("best", &reason), "");
    EXPECT_EQ(reason, "the score table holds no recorded game");
    EXPECT_EQ(ReplayPathFor("last", &reason), "");
    EXPECT_EQ(reason, "no game has been recorded yet");

    const FinishedGame best = RecordedGame(900, "best game\n");
    KeepFinishedGame(best);
    KeepFinishedGame(RecordedGame(100, "last game\n"));
    EXPECT_EQ(ReadAll(ReplayPathFor("best", &reason)), "best game\n");
    EXPECT_EQ(ReadAll(ReplayPathFor("last", &reason)), "last game\n");
    EXPECT_EQ(ReplayPathFor("./best", &reason), "./best");
    EXPECT_EQ(ReplayPathFor("/some/file.vrec", &reason), "/some/file.vrec");

    // The last game's recording is still on disk at this point; with keeping switched off it must
    // not be offered all the same.
    SetKeepNothing(true);
    EXPECT_EQ(ReplayPathFor("last", &reason), "");
    EXPECT_EQ(reason, "no recordings are kept: --no-keep was given");
}

// ---- write errors -------------------------------------------------------------------------------

struct WriteFault {
    const char* what;
    FileWriteCalls calls;
    const char* reason;
};

// Gives the real calls with one of them replaced by a stub that fails with the given errno: 0 is
// open, 1 write, 2 fsync, and other values rename. Failing(1, ENOSPC) thus acts like a full disk
// while open, fsync and rename still work.
FileWriteCalls Failing(int which, int error)
{
    // The calls are plain function pointers, so the lambdas cannot capture the error; they read it
    // from this static. The latest call of Failing therefore sets the error for every set of calls
    // it has handed out.
    static int failWith = 0;
    failWith = error;
    FileWriteCalls calls = RealFileWriteCalls();
    switch (which) {
    case 0: calls.open = [](const char*, int, mode_t) -> int { errno = failWith; return -1; }; break;
    case 1: calls.write = [](int, const void*, std::size_t) -> ssize_t { errno = failWith; return -1; }; break;
    case 2: calls.fsync = [](int) -> int { errno = failWith; return -1; }; break;
    default: calls.rename = [](const char*, const char*) -> int { errno = failWith; return -1; }; break;
    }
    return calls;
}

using WriteErrorTest = KeepTest;

// Two good games give each case a table, a backup and a last recording to lose. A third game then
// ends while one call fails, and the files, the names in the folder and the table in memory must
// all be as before.
TEST_F(WriteErrorTest, LeavesTheOldTableAndRecordingsByteForByte)
{
    // The reasons are the system's own texts for the errno values, as strerror gives them on
    // Linux.
    const struct {
        const char* what;
        int which;
        int error;
        const char* reason;
    } cases[] = {
        {"full disk", 1, ENOSPC, "No space left on device"},
        {"read-only folder", 0, EROFS, "Read-only file system"},
        {"flush fails", 2, EIO, "Input/output error"},
        {"rename fails", 3, EROFS, "Read-only file system"},
    };
    for (const auto& c : cases) {
        SetUp();
        OpenScoreKeeping();
        KeepFinishedGame(RecordedGame(100, "game 100\n"));
        KeepFinishedGame(RecordedGame(200, "game 200\n"));
        const std::string tableBefore = ReadAll(TablePath());
        const std::string backupBefore = ReadAll(BackupPath());
        const std::string lastBefore = ReadAll(LastRecordingPath());
        // Taken before the third game has a recording, which is why that one name is added to the
        // expected listing further down.
        const auto listingBefore = Listing();

        // The recording is written while the real calls are in place, so the fault strikes the
        // game's end and not the preparation.
        const FinishedGame game = RecordedGame(300, "game 300\n");
        SetFileWriteCalls(Failing(c.which, c.error));
        Standing standing;
        const std::string said = StderrOf([&] { standing = KeepFinishedGame(game); });
        // The real calls come back before anything is checked, and the 400 game below needs them
        // to be kept.
        SetFileWriteCalls(RealFileWriteCalls());

        EXPECT_FALSE(standing.kept) << c.what;
        EXPECT_EQ(StandingText(standing), "") << c.what;
        EXPECT_EQ(ReadAll(TablePath()), tableBefore) << c.what;
        EXPECT_EQ(ReadAll(BackupPath()), backupBefore) << c.what;
        EXPECT_EQ(CountLines(said), 1) << c.what << ": " << said;
        EXPECT_NE(said.find(TablePath()), std::string::npos) << c.what << ": " << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << c.what << ": " << said;
        EXPECT_EQ(ReadAll(LastRecordingPath()), lastBefore) << c.what;
        // Every old file is there, no half-written table or temporary is left; the game's own
        // recording stays where it was streamed.
        auto expected = listingBefore;
        // Listing gives names relative to the data folder, so the path is rebuilt as the
        // recordings folder's name and the file's name.
        expected.insert(std::string(kRecordingsFolderName) + "/" + std::filesystem::path(game.recordingPath).filename().string());
        EXPECT_EQ(Listing(), expected) << c.what;
        // The table in memory must not run ahead of the disk: the 300 is not in the file, so it
        // may not show here either.
        EXPECT_EQ(KnownScoreTable().entries.size(), 2u) << c.what;
        // The game plays on: the next game's end, with the disk back, is kept.
        EXPECT_EQ(KeepFinishedGame(RecordedGame(400)).place, 1) << c.what;
        TearDown();
    }
    SetUp();
}

// Once the rename is done the new table is what a reader finds, so a failed folder flush is a
// warning and not a lost game. The game counts as kept, and the last recording moves on with the
// table; otherwise the two would tell of different games.
TEST_F(WriteErrorTest, AFolderFlushThatFailsAfterTheRenameSaysTheNewTableIsInPlace)
{
    OpenScoreKeeping();
    KeepFinishedGame(RecordedGame(100, "game 100\n"));
    // The folder's flush fails once, just after the new table took the name scores.
    static bool tableRenamed = false;
    // Both flags are static because the lambdas below must convert to function pointers and so can
    // capture nothing. They are reset by hand, since statics would carry over if the test ran
    // again in the same process.
    static bool failed = false;
    tableRenamed = false;
    failed = false;
    FileWriteCalls calls = RealFileWriteCalls();
    calls.rename = [](const char* from, const char* to) -> int {
        const std::string target = to;
        // The compared tail is the 7 characters of /scores. With the slash included, a name that
        // merely ends in scores does not match, and the size check keeps the subtraction from
        // wrapping on a shorter path.
        tableRenamed |= target.size() >= 7 && target.compare(target.size() - 7, 7, "/scores") == 0;
        return ::rename(from, to);
    };
    calls.fsync = [](int fd) -> int {
        struct stat info {};
        // Strikes at the first flush of a folder after the table's rename. Flushes of files pass,
        // as do folder flushes before the rename, and the failed flag lets the later ones through.
        if (tableRenamed && !failed && fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
            failed = true;
            errno = EIO;
            return -1;
        }
        return ::fsync(fd);
    };
    const FinishedGame game = RecordedGame(300, "game 300\n");
    SetFileWriteCalls(calls);
    Standing standing;
    const std::string said = StderrOf([&] { standing = KeepFinishedGame(game); });
    SetFileWriteCalls(RealFileWriteCalls());

    // Without this the test could pass its later checks with no fault at all, for instance if the
    // folder were no longer flushed after the rename.
    ASSERT_TRUE(failed) << "the fault never struck";
    EXPECT_EQ(said, "vektrel: the score table " + TablePath() + " is in place, but may not be on disk yet: "
                    "cannot flush the folder: Input/output error\n");
    EXPECT_TRUE(standing.kept);
    EXPECT_EQ(StandingText(standing), "New best score");
    EXPECT_NE(ReadAll(TablePath()).find("300\t"), std::string::npos);
    EXPECT_EQ(ReadAll(LastRecordingPath()), "game 300\n") << "the last game's recording is the game just ended";
}

// ---- damaged tables -----------------------------------------------------------------------------

struct DamagedCase {
    // One kind of damage and what must follow from it. The damage step gets the table's path and
    // is a plain function pointer, so Sparse fits as well as a lambda without captures.
    const char* what;
    void (*damage)(const std::string& table);
    bool withBackup;
    const char* says;                 // in the one line the player sees
    std::vector<std::int32_t> shown;  // the table the game goes on with
};

// Makes a file of 1 GB by its size (1 << 30 is 1073741824 bytes) out of an empty one. The file is
// extended as a hole, so on file systems with sparse files it takes hardly any room.
void Sparse(const std::string& path)
{
    WriteAll(path, "");
    std::filesystem::resize_file(path, 1ull << 30);
}

using DamagedTableTest = KeepTest;

// Each case damages a table of 300, 200 and 100 and opens it again. With a backup the game goes on
// with 200 and 100: the newest game's entry is the price of the damage. Without one it goes on
// with an empty table.
TEST_F(DamagedTableTest, IsSetAsideUnderADatedNameAndTheBackupUsed)
{
    // The binary sample is built with an explicit length of 9 because it holds zero bytes, at
    // which a plain C string would end. Its literal is split after \x7f since the E that follows
    // is itself a hex digit and would be read into the escape.
    const DamagedCase cases[] = {
        {"empty", [](const std::string& t) { WriteAll(t, ""); }, true, "the file is empty", {200, 100}},
        {"truncated", [](const std::string& t) { std::filesystem::resize_file(t, 40); }, true, "cut short", {200, 100}},
        {"garbage", [](const std::string& t) { WriteAll(t, "#!/bin/sh\nrm -rf /\n"); }, true, "not a score table",
         {200, 100}},
        {"binary", [](const std::string& t) { WriteAll(t, std::string("\x7f" "ELF\x02\x01\x00\x00\xff", 9)); }, true,
         "binary", {200, 100}},
        {"a hand-edited line",
         [](const std::string& t) {
             std::string text = ReadAll(t);
             text.replace(text.find("300\t"), 4, "3x0\t");
             WriteAll(t, text);
         },
         true, "bad score '3x0'", {200, 100}},
        {"1 GB", Sparse, true, "1073741824 bytes", {200, 100}},
        {"empty, no backup", [](const std::string& t) { WriteAll(t, ""); }, false, "a new table starts", {}},
    };
    for (const DamagedCase& c : cases) {
        SetUp();
        OpenScoreKeeping();
        KeepFinishedGame(RecordedGame(100));
        KeepFinishedGame(RecordedGame(200));
        KeepFinishedGame(RecordedGame(300));  // the backup now holds 200 and 100
        if (!c.withBackup) {
            std::filesystem::remove(BackupPath());
        }
        // When the backup was removed this reads as an empty string, and so does the check further
        // down, so one comparison serves both kinds of case.
        const std::string backupBefore = ReadAll(BackupPath());
        c.damage(TablePath());
        // Size and first 4096 bytes stand for the whole content, so the 1 GB case need not be read
        // into memory.
        const auto damagedSize = std::filesystem::file_size(TablePath());
        const std::string damagedHead = ReadHead(TablePath(), 4096);

        // Opening again in the same process reads the table afresh, as a new start of the game
        // would.
        const std::string said = StderrOf(OpenScoreKeeping);
        EXPECT_EQ(CountLines(said), 1) << c.what << ": " << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << c.what << ": " << said;
        EXPECT_NE(said.find("set aside as scores.damaged-"), std::string::npos) << c.what << ": " << said;
        std::vector<std::int32_t> shown;
        for (const ScoreEntry& e : KnownScoreTable().entries) {
            shown.push_back(e.score);
        }
        EXPECT_EQ(shown, c.shown) << c.what;

        // On disk: the damaged file whole under its dated name, the backup untouched, no table yet.
        std::string asideName;
        for (const auto& item : std::filesystem::directory_iterator(folder)) {
            if (item.path().filename().string().rfind("scores.damaged-", 0) == 0) {
                asideName = item.path().string();
            }
        }
        // The name carries a date the test cannot foretell, so the file is found by its prefix;
        // the assertion keeps an empty name from reaching file_size.
        ASSERT_FALSE(asideName.empty()) << c.what;
        EXPECT_EQ(std::filesystem::file_size(asideName), damagedSize) << c.what;
        EXPECT_EQ(ReadHead(asideName, 4096), damagedHead) << c.what;
        EXPECT_EQ(ReadAll(BackupPath()), backupBefore) << c.what;
        EXPECT_FALSE(std::filesystem::exists(TablePath())) << c.what;

        // The next game goes into the table the game went on with.
        KeepFinishedGame(RecordedGame(150));
        std::vector<std::int32_t> after = c.shown;
        // Inserts before the first score below 150, which keeps the order from best to worst: 200,
        // 100 becomes 200, 150, 100, and an empty table becomes just 150.
        after.insert(std::find_if(after.begin(), after.end(), [](std::int32_t s) { return s < 150; }), 150);
        EXPECT_EQ(TableScores(TablePath()), after) << c.what;
        TearDown();
    }
    SetUp();
}

// A table of another version is not treated as damage: it is neither set aside nor replaced. Even
// a game of 900, which would beat the 100 kept earlier, is refused, so what the other version
// wrote survives byte for byte.
TEST_F(DamagedTableTest, ATableOfAnotherVersionIsLeftAloneAndNothingIsWritten)
{
    OpenScoreKeeping();
    KeepFinishedGame(RecordedGame(100));
    const std::string later = "vektrel-scores 7\nwhatever a later game writes\n";
    WriteAll(TablePath(), later);
    const std::string said = StderrOf(OpenScoreKeeping);
    EXPECT_NE(said.find("another version"), std::string::npos) << said;
    EXPECT_EQ(CountLines(said), 1) << said;
    // The capture here just keeps the refusal's message out of the test's output; its text is not
    // checked.
    StderrOf([&] { EXPECT_FALSE(KeepFinishedGame(RecordedGame(900)).kept); });
    EXPECT_EQ(ReadAll(TablePath()), later);
}

// Showing the table differs from opening it for play: the damaged file is reported and the backup
// shown, but nothing is set aside. The listing catches new or missing names, and the read after it
// catches a changed table.
TEST_F(DamagedTableTest, TheScoresCommandChangesNothingOnDisk)
{
    OpenScoreKeeping();
    KeepFinishedGame(RecordedGame(100));
    KeepFinishedGame(RecordedGame(200));
    WriteAll(TablePath(), "garbage\n");
    const auto listing = Listing();
    std::FILE* out = std::tmpfile();
    const std::string said = StderrOf([&] { EXPECT_EQ(PrintScoreTable(out, nullptr), 0); });
    EXPECT_NE(said.find("is damaged"), std::string::npos) << said;
    EXPECT_NE(said.find("showing the backup"), std::string::npos) << said;
    EXPECT_EQ(Listing(), listing);
    EXPECT_EQ(ReadAll(TablePath()), "garbage\n");
    std::fclose(out);
}

// ---- proofs -------------------------------------------------------------------------------------

using ProofTest = KeepTest;

TEST_F(ProofTest, AnEntryIsProvenOnlyByARecordingThatEndsAtItsScore)
{
    OpenScoreKeeping();
    const FinishedGame game = RecordedGame(500, "honest\n");
    KeepFinishedGame(game);
    // A copy, so clearing its recording name further down does not touch the keeper's own table.
    ScoreEntry entry = KnownScoreTable().entries.at(0);
    EXPECT_EQ(ProofOf(entry, folder, StandInPlayer), "proven");

    ScoreEntry edited = entry;
    edited.score = 5000;  // a hand-edited score
    // A result of 0 from rfind with position 0 means the text begins with unproven; the rest of
    // the wording is left open.
    EXPECT_EQ(ProofOf(edited, folder, StandInPlayer).rfind("unproven", 0), 0u);

    WriteAll(game.recordingPath, "tampered\n");
    EXPECT_EQ(ProofOf(entry, folder, StandInPlayer), "unproven (it ends otherwise at step 12)");

    std::filesystem::remove(game.recordingPath);
    EXPECT_EQ(ProofOf(entry, folder, StandInPlayer), "unproven (its recording is gone)");

    entry.recording.clear();
    EXPECT_EQ(ProofOf(entry, folder, StandInPlayer), "unproven (no recording)");
}

TEST_F(ProofTest, TheScoresCommandShowsAHandEditedEntryAsUnprovenNotDropped)
{
    OpenScoreKeeping();
    KeepFinishedGame(RecordedGame(500));
    KeepFinishedGame(RecordedGame(400));
    std::string text = ReadAll(TablePath());
    text.replace(text.find("400\t"), 4, "9999\t");
    WriteAll(TablePath(), text);

    std::FILE* out = std::tmpfile();
    EXPECT_EQ(PrintScoreTable(out, StandInPlayer), 0);
    std::rewind(out);
    char buffer[4096] = {};
    // One byte less than the buffer is asked for, and the string is built from the count really
    // read, so text past 4095 bytes would be cut off.
    const std::size_t got = std::fread(buffer, 1, sizeof buffer - 1, out);
    std::fclose(out);
    const std::string printed(buffer, got);
    ASSERT_EQ(CountLines(printed), 5) << printed;  // where, the titles, two entries, what proven means
    // The newline and the padding tie the match to the start of a line, so a 1 or 2 inside a score
    // or a date cannot be taken for a place number.
    const std::size_t first = printed.find("\n    1 ");
    const std::size_t second = printed.find("\n    2 ");
    ASSERT_NE(first, std::string::npos) << printed;
    ASSERT_NE(second, std::string::npos) << printed;
    // Skips the newline that the match began with and stops before the one that starts the second
    // entry.
    const std::string line1 = printed.substr(first + 1, second - first - 1);
    const std::string line2 = printed.substr(second + 1, printed.find('\n', second + 1) - second - 1);
    EXPECT_NE(printed.find("\nproven: the entry's recording replays to its score on this version of the game; "),
              std::string::npos) << printed;
    EXPECT_NE(line1.find("9999"), std::string::npos) << line1;
    EXPECT_NE(line1.find("unproven"), std::string::npos) << line1;
    EXPECT_NE(line2.find(" 500 "), std::string::npos) << line2;
    // The word unproven contains proven, so this check alone would accept either; the one after it
    // settles which it is.
    EXPECT_NE(line2.find("proven"), std::string::npos) << line2;
    EXPECT_EQ(line2.find("unproven"), std::string::npos) << line2;
}

}  // namespace

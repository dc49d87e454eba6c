// Finished games whose end could not be kept at once: a lock held by another game, a table lost with
// no backup. Their recordings are the truth the table is rebuilt from; none that could rank is ever
// removed. Each test has a home of its own.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "keep/durable_file.h"
#include "keep/keep_fixture.h"
#include "keep/score_keeper.h"
#include "keep/score_table.h"

namespace {

using keeptest::KeepTest;
using keeptest::ReadAll;
using keeptest::StderrOf;
using keeptest::WriteAll;

// A recording as the game writes one, ending in its closing line, or cut short without it; the
// checker below says it proves unless its text says otherwise.
std::string RecordingText(std::int32_t score, bool finished = true, const char* note = "")
{
    // The note goes in after the header and straight before the step line, so it has to bring its
    // own newline, as "# forged\n" does; without one it would swallow "s 0 40".
    std::string text = std::string("vektrel-recording 2\nversion 1.0.0\ndate 2026-12-24T12:00:00Z\ngenerator 5\n"
                                   "level 1\nwindow 800 600\n") + note + "s 0 40\n";
    if (finished) {
        // The fields are score, level, rows and digest. FakeCheck answers with the same level 2
        // and 7 rows, and Finished() sets the same digest, so a game and its recording agree.
        text += "end " + std::to_string(score) + " 2 7 00000000000000ab\n";
    }
    return text;
}

// Counts the runs of FakeCheck across the whole process, so SetUp zeroes it and the test that
// measures a rebuild zeroes it again just before.
int checks = 0;

// The check of a recording, standing in for the game's: a recording proves the score of its closing
// line unless it holds the word "forged".
PlayedRecording FakeCheck(const std::string& path)
{
    checks += 1;
    const std::string text = ReadAll(path);
    PlayedRecording played;
    // A recording cut short has no "end " and comes back unmatched, with its score, level and rows
    // left as PlayedRecording starts them.
    const std::size_t end = text.rfind("end ");
    played.matched = end != std::string::npos && text.find("forged") == std::string::npos;
    played.problem = played.matched ? "" : "the game played again differs";
    if (end != std::string::npos) {
        // std::stoi stops at the first character that is no digit: "300 2 7 00000000000000ab"
        // gives 300.
        played.score = std::stoi(text.substr(end + 4));
        played.level = 2;
        played.rows = 7;
    }
    return played;
}

std::vector<std::int32_t> Scores(const ScoreTable& table)
{
    std::vector<std::int32_t> scores;
    for (const ScoreEntry& entry : table.entries) {
        scores.push_back(entry.score);
    }
    return scores;
}

std::vector<std::int32_t> TableOnDisk(const std::string& path)
{
    return Scores(ParseScoreTable(ReadAll(path)).table);
}

// The lock as another game holds it: its own open file, so that this process's lock waits for it.
class HeldLock {
public:
    // An flock lock belongs to the open file, not to the process, so a second open() of the same
    // path conflicts even within one process. O_CREAT lets the lock be taken before the file
    // exists.
    explicit HeldLock(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_CREAT, 0600))
    {
        EXPECT_EQ(flock(fd_, LOCK_EX), 0);
    }
    ~HeldLock() { Release(); }
    void Release()
    {
        // Closing the descriptor gives up the lock. Setting it to -1 makes the destructor's later
        // call do nothing after an explicit Release(); otherwise it could close a descriptor
        // number reused since.
        if (fd_ >= 0) {
            close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_;
};

class PendingTest : public KeepTest {
protected:
    void SetUp() override
    {
        KeepTest::SetUp();
        checks = 0;
        SetRecordingChecker(FakeCheck);
        // A short wait, so that a finish that meets a held lock gives up after 200 ms and the
        // tests stay quick.
        SetLockWait(std::chrono::milliseconds(200));
    }
    void TearDown() override
    {
        // The checker and the lock wait are settings of the process, not of the fixture, and would
        // reach into the next test if left.
        SetRecordingChecker(nullptr);
        SetLockWait(std::chrono::seconds(5));
        KeepTest::TearDown();
    }

    FinishedGame Finished(std::int32_t score, const char* note = "")
    {
        // RecordedGame puts the text on disk as the game's recording. The digest is set by hand to
        // the one in the closing line, which a later entry made from the recording must also show.
        FinishedGame game = RecordedGame(score, RecordingText(score, true, note));
        game.digest = "00000000000000ab";
        return game;
    }

    std::string LockPath() const { return folder + "/" + kLockFileName; }
};

TEST_F(PendingTest, AGameEndingWhileTheLockIsHeldWaitsInItsRecordingAndGoesInNext)
{
    OpenScoreKeeping();
    KeepFinishedGame(Finished(100));
    const FinishedGame held = Finished(300);
    HeldLock lock(LockPath());
    // The held lock outlasts the 200 ms wait, so this finish returns with nothing written and the
    // 300 exists in its recording alone.
    Standing standing;
    const std::string said = StderrOf([&] { standing = KeepFinishedGame(held); });
    EXPECT_FALSE(standing.kept);
    EXPECT_EQ(said, "vektrel: cannot lock " + LockPath() + ": another game holds it; this game's score waits in its "
                    "recording " + held.recordingPath + " and goes into the table at the next start, game end or "
                    "--scores that gets the lock\n");
    EXPECT_EQ(TableOnDisk(TablePath()), std::vector<std::int32_t>{100});
    // Must come before the next finish, which would otherwise give up as well and leave two games
    // waiting.
    lock.Release();

    // The next game's end takes it first (it ended first), then the game itself.
    const Standing next = KeepFinishedGame(Finished(200));
    EXPECT_EQ(TableOnDisk(TablePath()), (std::vector<std::int32_t>{300, 200, 100}));
    // 2nd, not 1st: the waiting 300 is already in the table when the place of the 200 is worked
    // out.
    EXPECT_EQ(StandingText(next), "2nd of 3");
    EXPECT_TRUE(std::filesystem::exists(held.recordingPath));
    const ScoreTable table = ParseScoreTable(ReadAll(TablePath())).table;
    // The entry holds the bare file name, without the folder. Its date and window size come from
    // the recording's header lines.
    EXPECT_EQ(table.entries[0].recording, std::filesystem::path(held.recordingPath).filename().string());
    EXPECT_EQ(table.entries[0].date, "2026-12-24T12:00:00Z") << "the date its recording's header gives";
    EXPECT_EQ(table.entries[0].windowWidth, 800);
    EXPECT_EQ(table.entries[0].digest, "00000000000000ab");
}

TEST_F(PendingTest, ScoresTakesAPendingGameAndStartUpNeverWaitsForTheLock)
{
    OpenScoreKeeping();
    KeepFinishedGame(Finished(100));
    // Five seconds here against the one-second limit below: a start that waited for the lock would
    // overshoot clearly, while a slow machine still has room.
    SetLockWait(std::chrono::seconds(5));
    {
        HeldLock lock(LockPath());
        const auto start = std::chrono::steady_clock::now();
        const std::string said = StderrOf(OpenScoreKeeping);
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_LT(waited, std::chrono::seconds(1)) << "the title waited for the lock";
        EXPECT_EQ(said, "");
        EXPECT_EQ(Scores(KnownScoreTable()), std::vector<std::int32_t>{100}) << "the table is read as it stands";
        // Short again, so that the 400 fails to get the lock quickly. It stays in its recording
        // until the block ends and the lock is free.
        SetLockWait(std::chrono::milliseconds(200));
        StderrOf([&] { KeepFinishedGame(Finished(400)); });
    }
    std::FILE* out = std::tmpfile();
    // The printed text is thrown away; what counts is that printing first took the waiting 400
    // into the table on disk.
    EXPECT_EQ(PrintScoreTable(out, FakeCheck), 0);
    std::fclose(out);
    EXPECT_EQ(TableOnDisk(TablePath()), (std::vector<std::int32_t>{400, 100}));
}

TEST_F(PendingTest, ALostTableIsRebuiltFromTheRecordingsThatProve)
{
    OpenScoreKeeping();
    for (std::int32_t score : {100, 200, 300}) {
        KeepFinishedGame(Finished(score));
    }
    // Not handed to KeepFinishedGame, so the rebuild can learn of it from its recording alone. At
    // 900 it would rank first if it were believed.
    const FinishedGame forged = Finished(900, "# forged\n");
    WriteAll(forged.recordingPath, RecordingText(900, true, "# forged\n"));
    const std::string cut = NewRecordingPath();
    // With no closing line there is no final score to prove, so this game can't enter the table.
    WriteAll(cut, RecordingText(800, false));
    // Table and backup both go, which leaves the recordings as the one source for a rebuild.
    std::filesystem::remove(TablePath());
    std::filesystem::remove(BackupPath());

    OpenScoreKeeping();
    std::string said;
    // The outer lambda runs at once, so standing can be const while the message is caught in said
    // on the way.
    const Standing standing = [&] {
        Standing s;
        said = StderrOf([&] { s = KeepFinishedGame(Finished(150)); });
        return s;
    }();
    // The three proven games return and the new 150 falls between 200 and 100, hence 3rd of 4.
    // Neither 900 nor 800 appears.
    EXPECT_EQ(TableOnDisk(TablePath()), (std::vector<std::int32_t>{300, 200, 150, 100}));
    EXPECT_EQ(StandingText(standing), "3rd of 4");
    EXPECT_NE(said.find("the finished game " + forged.recordingPath + " is not put in the score table: the game "
                        "played again differs"),
              std::string::npos)
        << said;
    EXPECT_TRUE(std::filesystem::exists(forged.recordingPath)) << "a recording is never removed while it could rank";
}

TEST_F(PendingTest, ARebuildChecksAtMostTheTenBestAndKeepsEveryOneThatCouldRank)
{
    OpenScoreKeeping();
    std::vector<std::string> paths;
    // Writes recordings of 10 to 140 points with no finished game reported for them. The even
    // counts are forged (20, 40, up to 140), the odd ones honest (10, 30, up to 130).
    for (std::int32_t score = 1; score <= 14; ++score) {
        paths.push_back(NewRecordingPath());
        WriteAll(paths.back(), RecordingText(score * 10, true, score % 2 == 0 ? "# forged\n" : ""));
    }
    checks = 0;
    // An empty finished game sets off the rebuild and adds the entry of 0 points seen in the table
    // below.
    StderrOf([] { KeepFinishedGame(FinishedGame{}); });
    EXPECT_EQ(checks, 10);
    // The ten best are 140 down to 50. Five of them are forged, so 130, 110, 90, 70 and 50 go in.
    // The 30 and 10 lie past the limit of ten checks and stay out, though they are honest and the
    // table has room.
    EXPECT_EQ(TableOnDisk(TablePath()), (std::vector<std::int32_t>{130, 110, 90, 70, 50, 0}));
    // The unchecked ones must survive because they could still rank, and the refused ones are kept
    // too.
    for (const std::string& path : paths) {
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }
}

}  // namespace

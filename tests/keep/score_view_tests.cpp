// What the scores screen is shown and what it can do to the table: the table read as it stands with
// each entry's proof worked out off the caller's thread, a damaged table shown with its reason and
// left in place, clearing with a dated copy of the cleared table that keeps its recordings, and
// --replay best when the best entry has no recording.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "keep/keep_fixture.h"
#include "keep/score_keeper.h"
#include "keep/score_view.h"

namespace {

using keeptest::KeepTest;
using keeptest::ReadAll;
using keeptest::StandInPlayer;
using keeptest::WriteAll;

// The view once every row's proof is known (or the limit, which a loaded machine meets, is past).
ScoreView SettledView()
{
    // A steady clock, so that a change of the system's time can neither cut the wait short nor
    // stretch it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (true) {
        const ScoreView view = CopyScoreView();
        // A view not yet read has no rows and would pass the loop below at once, so read is asked
        // first. A clearing still under way also counts as unsettled.
        bool settled = view.read && view.clear != ClearState::Clearing;
        for (const ScoreRow& row : view.rows) {
            settled = settled && row.proof != RowProof::Checking;
        }
        // Past the limit the view is returned as it is, so the caller's own expectations fail with
        // their messages instead of the test hanging.
        if (settled || std::chrono::steady_clock::now() > deadline) {
            return view;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

class ScoreViewTest : public KeepTest {
protected:
    // A game recorded by another instance of the game that has ended since, as a game from an earlier
    // run is: its recording's name carries a process id that is no longer running.
    FinishedGame EarlierRunsGame(std::int32_t score, const std::string& bytes)
    {
        // The child exists to give a process id that was real and has ended. _exit leaves without
        // running the test program's exit handlers or flushing its copied output buffers.
        const pid_t ended = fork();
        if (ended == 0) {
            _exit(0);
        }
        // Until it is waited for, an ended child stays in the process table and its id still
        // counts as in use.
        waitpid(ended, nullptr, 0);
        FinishedGame game = RecordedGame(score, bytes);
        // RecordedGame wrote the file under a name of its own. It is replaced by the same bytes
        // under the ended process's id, and the game's path has to follow.
        std::filesystem::remove(game.recordingPath);
        game.recordingPath = RecordingsPath() + "/game-20261224T120000Z-" + std::to_string(ended) + "-1.vrec";
        WriteAll(game.recordingPath, bytes);
        return game;
    }
};

TEST_F(ScoreViewTest, EveryEntryShowsWhetherItsRecordingProvesIt)
{
    OpenScoreKeeping();
    const FinishedGame proven = RecordedGame(500, "honest\n");
    const FinishedGame tampered = RecordedGame(400, "tampered\n");
    const FinishedGame gone = RecordedGame(300, "soon gone\n");
    FinishedGame unrecorded = RecordedGame(200);
    // File and path both go before the game is kept, so its entry names no recording. The 300
    // differs: its entry names a file that is deleted afterwards.
    std::filesystem::remove(unrecorded.recordingPath);
    unrecorded.recordingPath.clear();
    for (const FinishedGame& game : {proven, tampered, gone, unrecorded}) {
        KeepFinishedGame(game);
    }
    // After the game is kept, so that the table still names the missing file.
    std::filesystem::remove(gone.recordingPath);

    // Starts the proofs and leaves them running, so the rows are judged once SettledView has seen
    // none of them still checking.
    RefreshScoreView(StandInPlayer);
    const ScoreView view = SettledView();
    ASSERT_TRUE(view.read);
    EXPECT_EQ(view.problem, "");
    EXPECT_TRUE(view.clearable);
    struct Expected {
        int score;
        RowProof proof;
        const char* text;
        bool watchable;
    };
    // Watchable is apart from proven: the 400 fails its check but its file is there to play, while
    // the last two have no file.
    const Expected expected[] = {
        {500, RowProof::Proven, "proven", true},
        {400, RowProof::Unproven, "unproven (it ends otherwise at step 12)", true},
        {300, RowProof::RecordingGone, "unproven (its recording is gone)", false},
        {200, RowProof::NoRecording, "unproven (no recording)", false},
    };
    // Must stop the test on a mismatch, as the loop indexes expected by the number of rows in the
    // view.
    ASSERT_EQ(view.rows.size(), std::size(expected));
    for (std::size_t i = 0; i < view.rows.size(); ++i) {
        const ScoreRow& row = view.rows[i];
        EXPECT_EQ(row.place, static_cast<int>(i) + 1);
        EXPECT_EQ(row.entry.score, expected[i].score);
        EXPECT_EQ(row.proof, expected[i].proof) << row.entry.score;
        EXPECT_EQ(row.proofText, expected[i].text) << row.entry.score;
        // An empty path is how a row says there is nothing to watch.
        EXPECT_EQ(!row.recordingPath.empty(), expected[i].watchable) << row.entry.score;
    }
    EXPECT_EQ(view.rows[0].recordingPath, proven.recordingPath);
}

TEST_F(ScoreViewTest, ARecordingThatKillsItsCheckLeavesTheGameRunningAndSaysSo)
{
    WriteAll(root + "/crash.vrec", "crash\n");
    const PlayedRecording played = PlayInChild(StandInPlayer, root + "/crash.vrec");
    EXPECT_FALSE(played.matched);
    EXPECT_EQ(played.problem, "the check stopped on signal " + std::to_string(SIGABRT));

    WriteAll(root + "/fine.vrec", "fine\n");
    const PlayedRecording fine = PlayInChild(StandInPlayer, root + "/fine.vrec");
    EXPECT_TRUE(fine.matched);
    // The result has to cross from the child process to this one, so the numbers are checked as
    // well as the verdict.
    EXPECT_EQ(fine.score, 500);
    EXPECT_EQ(fine.rows, 7);
}

TEST_F(ScoreViewTest, ADamagedTableShowsWhyAndStaysAsItIs)
{
    OpenScoreKeeping();
    KeepFinishedGame(RecordedGame(500));
    KeepFinishedGame(RecordedGame(400));  // the table with 500 alone becomes the backup
    WriteAll(TablePath(), "vektrel-scores 1\n500\tgarbage\n");
    // Taken after the damage, so that a file set aside, rewritten under a new name or added later
    // would show as a difference.
    const auto before = Listing();

    RefreshScoreView(StandInPlayer);
    const ScoreView view = SettledView();
    EXPECT_NE(view.problem.find("is damaged (line 2: bad level 'garbage')"), std::string::npos) << view.problem;
    EXPECT_FALSE(view.clearable);
    ASSERT_EQ(view.rows.size(), 1u) << "the sound backup is shown";
    // The backup is one game behind the table, so the 400 is missing from what is shown.
    EXPECT_EQ(view.rows[0].entry.score, 500);
    EXPECT_EQ(ReadAll(TablePath()), "vektrel-scores 1\n500\tgarbage\n");
    EXPECT_EQ(Listing(), before) << "nothing set aside or written";

    std::string backup, reason;
    EXPECT_FALSE(ClearScoreTable(&backup, &reason));
    EXPECT_NE(reason.find("is damaged"), std::string::npos) << reason;
    EXPECT_EQ(Listing(), before) << "a damaged table is not cleared";
}

TEST_F(ScoreViewTest, ClearingKeepsTheClearedTableBesideItWithItsRecordings)
{
    OpenScoreKeeping();
    // Both recordings carry the ids of ended processes because the sweep goes after those; names
    // with this running process's id would not put it to the test.
    const FinishedGame first = EarlierRunsGame(500, "first\n");
    KeepFinishedGame(first);
    const FinishedGame second = EarlierRunsGame(400, "second\n");
    KeepFinishedGame(second);
    const std::string table = ReadAll(TablePath());

    ClearScoresFromView(StandInPlayer);
    const ScoreView view = SettledView();
    // SettledView has waited out the Clearing state, so a failed clearing shows here with its
    // note. After success the note is the bare file name of the copy.
    ASSERT_EQ(view.clear, ClearState::Cleared) << view.clearNote;
    EXPECT_TRUE(view.rows.empty());
    // rfind from position 0 can match at the start alone, so this asks whether the name begins so.
    EXPECT_EQ(view.clearNote.rfind("scores.cleared-", 0), 0u) << view.clearNote;
    EXPECT_EQ(ReadAll(folder + "/" + view.clearNote), table) << "the cleared table, byte for byte";
    EXPECT_TRUE(ParseScoreTable(ReadAll(TablePath())).table.entries.empty());

    // A later game's end sweeps away the recordings of ended runs that no table names; the cleared
    // table's stay.
    ForgetKnownScoreTable();
    // The finish that sets off the sweep. Its 10 points rank below both cleared games, so they
    // would stand above it if they came back.
    KeepFinishedGame(RecordedGame(10));
    EXPECT_EQ(ReadAll(first.recordingPath), "first\n");
    EXPECT_EQ(ReadAll(second.recordingPath), "second\n");
    // One entry: the recordings of 500 and 400 are still on disk, yet they are not taken for
    // waiting games and put back into the table.
    ASSERT_EQ(ParseScoreTable(ReadAll(TablePath())).table.entries.size(), 1u);
}

TEST_F(ScoreViewTest, ClearingAnEmptyTableOrWithNothingKeptChangesNothing)
{
    OpenScoreKeeping();
    std::string backup, reason;
    EXPECT_FALSE(ClearScoreTable(&backup, &reason));
    EXPECT_EQ(reason, "there is no table to clear");
    SetKeepNothing(true);
    // There is still no table either, so both refusals apply, and the one about --no-keep is the
    // one given.
    EXPECT_FALSE(ClearScoreTable(&backup, &reason));
    EXPECT_EQ(reason, "no scores are kept: --no-keep was given");
    // A refused clearing must not leave an empty table behind.
    EXPECT_FALSE(std::filesystem::exists(folder + "/" + kTableFileName));
}

TEST_F(ScoreViewTest, ReplayBestPlaysTheBestRecordedGameWhenTheBestHasNoRecording)
{
    OpenScoreKeeping();
    FinishedGame best = RecordedGame(900);
    std::filesystem::remove(best.recordingPath);
    best.recordingPath.clear();
    KeepFinishedGame(best);
    KeepFinishedGame(RecordedGame(500, "the fifth-hundred\n"));
    const FinishedGame third = RecordedGame(100, "third\n");
    KeepFinishedGame(third);

    std::string reason, note;
    // The stored bytes tell which recording was picked without the test knowing its file name.
    EXPECT_EQ(ReadAll(ReplayPathFor("best", &reason, &note)), "the fifth-hundred\n");
    EXPECT_EQ(note, "the best game (900 by tester) has no recording; playing the best recorded one, 2nd "
                    "(500 by tester)");

    for (const ScoreEntry& entry : KnownScoreTable().entries) {
        // The 900 has an empty name, and joined to the folder it would name the recordings folder
        // itself.
        if (!entry.recording.empty()) {
            std::filesystem::remove(RecordingsPath() + "/" + entry.recording);
        }
    }
    // Still holds the text of the first call, so it is emptied to show that a failed choice writes
    // no note.
    note.clear();
    EXPECT_EQ(ReplayPathFor("best", &reason, &note), "");
    // The count takes in all three entries, the one that was kept without a recording and the two
    // whose files are now gone.
    EXPECT_EQ(reason, "none of the 3 games in the score table has its recording");
    EXPECT_EQ(note, "");
}

}  // namespace

// A player's game as one thing: started with its recording, ended by the World's one report of its
// end once the step that made it has run to its end, its recording finished and its entry kept, and
// its standing asked for by the game-over screen.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "keep/score_keeper.h"
#include "record/recording.h"
#include "screens/game_over.h"
#include "screens/play.h"
#include "screens/session.h"
#include "screens/test_clock.h"
#include "screens/title.h"
#include "world/levels.h"
#include "world/world.h"

namespace {

// A data folder of the test's own, so that the table starts empty and the game's entry is the best.
class SessionTest : public ScreenTest {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vektrel-session.XXXXXX";
        data = mkdtemp(pattern);
        saved = std::getenv("XDG_DATA_HOME");
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        ScreenTest::SetUp();
        OpenScoreKeeping();
    }

    void TearDown() override
    {
        ScreenTest::TearDown();
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
        std::filesystem::remove_all(data);
    }

    static std::string LastLine(const std::string& path)
    {
        std::ifstream in(path);
        std::string line;
        std::string last;
        while (std::getline(in, line)) {
            last = line;
        }
        return last;
    }

    // Starts a game and loses it at the given score while this test holds the table's lock, as another
    // game saving would; returns the lock's descriptor (close it to let the keeping in), -1 on failure.
    int LoseAGameWithTheLockHeld(int score)
    {
        StartSession();
        world.score = score;
        world.shields = 0;
        const int held = open((data + "/vektrel/scores.lock").c_str(), O_RDWR | O_CREAT, 0600);
        if (held < 0 || flock(held, LOCK_EX) != 0) {
            return -1;
        }
        ShipHit(world);
        return held;
    }

    std::string data, saved;
};

TEST_F(SessionTest, ALostGameIsFinishedKeptAndShownOnceItsStepHasRunToItsEnd)
{
    testclock::Set(1000);
    StartSession();
    StartPlayUnpaused();
    SetScreen(&PlayScreen);
    ASSERT_TRUE(RecordingOpen());
    testclock::Set(1500);
    PlayScreen.tick();
    world.score = 321;

    // The ship hit with no shield left, as a step reports it: nothing ends before the play screen's
    // step is over.
    world.shields = 0;
    ShipHit(world);
    EXPECT_TRUE(SessionOver());
    EXPECT_EQ(CurrentScreen(), &PlayScreen);
    EXPECT_TRUE(RecordingOpen());

    testclock::Set(1600);
    const std::string printed = PrintedBy([] { PlayScreen.tick(); });
    EXPECT_EQ(CurrentScreen(), &GameOverScreen);
    EXPECT_FALSE(SessionOver());
    EXPECT_FALSE(RecordingOpen());
    // The step ran on past the hit (a row passed scores the level) and the game ends as it left it.
    EXPECT_GE(world.score, 321);
    EXPECT_NE(printed.find("Game over! Level: 1  Score: " + std::to_string(world.score) + "\n"), std::string::npos)
        << printed;

    WaitForKeeping();
    const std::optional<Standing> standing = SessionStanding();
    ASSERT_TRUE(standing.has_value());
    EXPECT_TRUE(standing->kept);
    EXPECT_EQ(standing->place, 1);
    ASSERT_EQ(KnownScoreTable().entries.size(), 1u);
    EXPECT_EQ(KnownScoreTable().entries[0].score, world.score);
    // The entry's recording is the game's, finished with its closing line.
    const std::string recording = LastRecordingPath();
    ASSERT_FALSE(recording.empty());
    EXPECT_EQ(LastLine(recording).rfind("end ", 0), 0u) << LastLine(recording);

    // Nothing more comes of that game: further ticks of another screen do not end it again.
    SetScreen(nullptr);
    EXPECT_EQ(KnownScoreTable().entries.size(), 1u);
}

// The disk and the table's lock are waited for off the frame: with the lock held by another game, the
// game's end returns at once and the game-over screen has no standing to show until it is kept.
TEST_F(SessionTest, TheGamesEndWaitsForNoLockAndTheStandingComesOnceKept)
{
    const int held = LoseAGameWithTheLockHeld(77);
    ASSERT_GE(held, 0);
    ASSERT_TRUE(SessionOver());
    const auto start = std::chrono::steady_clock::now();
    EndSession();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100)) << "the frame waited";
    EXPECT_FALSE(SessionStanding().has_value()) << "a standing shown before the game is kept";
    EXPECT_FALSE(RecordingOpen());
    StartSession();  // a new game may start while the last is being kept
    EXPECT_TRUE(RecordingOpen());
    close(held);
    WaitForKeeping();
    const std::optional<Standing> standing = SessionStanding();
    ASSERT_TRUE(standing.has_value());
    EXPECT_EQ(StandingText(*standing), "New best score");
    ASSERT_EQ(KnownScoreTable().entries.size(), 1u);
    EXPECT_EQ(KnownScoreTable().entries[0].score, 77);
    AbandonRecording();
}

// A game kept only once the title shows (the lock held past the game-over screen) is the title's best
// from the next tick on, without leaving the title.
TEST_F(SessionTest, TheTitleShowsAGameKeptWhileItIsShown)
{
    const int held = LoseAGameWithTheLockHeld(55);
    ASSERT_GE(held, 0);
    EndSession();
    SetScreen(&TitleScreen);
    TitleScreen.tick();
    EXPECT_STREQ(TitleBestLine(), "") << "a best shown before the game is kept";
    close(held);
    WaitForKeeping();
    testclock::Advance(20);
    TitleScreen.tick();
    EXPECT_EQ(std::string(TitleBestLine()).rfind("Best: 55  ", 0), 0u) << TitleBestLine();
    SetScreen(nullptr);
}

// A game left before its end (the window hidden, then Esc) is not kept: no report of its end came.
TEST_F(SessionTest, AGameThatDidNotEndIsNotKept)
{
    StartSession();
    StartPlayUnpaused();
    SetScreen(&PlayScreen);
    testclock::Advance(500);
    PlayScreen.tick();
    EXPECT_FALSE(SessionOver());
    EndSession();  // without a report of the end it does nothing
    EXPECT_TRUE(RecordingOpen());
    EXPECT_TRUE(KnownScoreTable().entries.empty());
    PrintedBy([] { SetScreen(nullptr); });
    AbandonRecording();
}

}  // namespace

// A player's game as one thing: started with its recording, ended by the World's one report of its
// end once the step that made it has run to its end, its recording finished and its entry kept, and
// its standing asked for by the game-over screen.
#include <gtest/gtest.h>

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

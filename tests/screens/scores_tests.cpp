// The scores screen as a player uses it: S on the title shows the whole table with each entry's
// proof; an entry is chosen by the keys, the mouse or a gamepad and its replay watched, at any speed
// to its recorded end, coming back here; the table is cleared only after a question, with the old one
// kept beside it; a table or a recording that cannot be read says why, and nothing is lost.
#include <GL/freeglut.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/input.h"
#include "app/shell_screen.h"
#include "app/startup.h"
#include "app/window.h"
#include "keep/score_keeper.h"
#include "keep/score_view.h"
#include "platform/gamepad.h"
#include "record/playback.h"
#include "record/recording.h"
#include "render/scores_view.h"
#include "screens/replay.h"
#include "screens/scores.h"
#include "screens/test_clock.h"
#include "screens/title.h"
#include "support/gl_test_window.h"
#include "world/world_events.h"
#include "world/step.h"
#include "world/world.h"

namespace {

std::string DataFolderPath()
{
    return std::string(std::getenv("XDG_DATA_HOME")) + "/vektrel";
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ended = false;

void NoteEnd(const WorldEvent& event)
{
    ended = ended || event.kind == WorldEventKind::GameOver;
}

// A player's game at the given level, recorded where the game keeps its recordings and kept in the
// table at its end, as the play screen keeps one: flown straight ahead (so it ends at the first
// barrier that has no hole there), 16 ms a step.
FinishedGame KeepGame(std::int32_t level)
{
    const std::string path = NewRecordingPath();
    const RecordingHeader header{1234u + static_cast<std::uint32_t>(level), level, 640, 480, "2026-12-24T12:00:00Z"};
    std::string reason;
    EXPECT_TRUE(BeginRecording(path, header, &reason)) << reason;
    const WorldEventHandler shell = world.events;
    StartScriptedGame(world, GameStart{header.generatorState, level, 640, 480, false});
    world.events = NoteEnd;
    ended = false;
    for (int i = 0; i < 200000 && !ended; ++i) {
        RecordStep(0.016);
        UpdateWorld(world, 0.016);
    }
    world.events = shell;
    const FinishedRecording finished = FinishRecording();
    EXPECT_TRUE(finished.ok) << finished.error;
    FinishedGame game;
    game.score = finished.score;
    game.level = finished.level;
    game.rows = finished.rows;
    game.date = "2026-12-24T12:00:00Z";
    game.windowWidth = 640;
    game.windowHeight = 480;
    game.digest = finished.digest;
    game.recordingPath = path;
    KeepFinishedGame(game);
    return game;
}

class ScoresTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        std::filesystem::remove_all(DataFolderPath());
        OpenScoreKeeping();
        GlutReshape(640, 480);  // the viewport and projection of the frames read back
        SetScreen(&TitleScreen);
    }

    void TearDown() override
    {
        SetScreen(nullptr);
        std::filesystem::remove_all(DataFolderPath());
        OpenScoreKeeping();
        ScreenTest::TearDown();
    }

    // S on the title, then the screen's ticks until the table is read and every proof is known (or
    // the limit, which a loaded machine meets, is past).
    void ShowTable()
    {
        GlutKeyboard('s', 0, 0);
        ASSERT_EQ(CurrentScreen(), &ScoresScreen);
        Settle();
    }

    static void Settle()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            CurrentScreen()->tick();
            const ScoreView view = CopyScoreView();
            bool settled = view.read && view.clear != ClearState::Clearing;
            for (const ScoreRow& row : view.rows) {
                settled = settled && row.proof != RowProof::Checking;
            }
            if (settled) {
                CurrentScreen()->tick();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // The screen's frame, RGB from the bottom row up.
    static std::vector<unsigned char> Frame()
    {
        CurrentScreen()->paint();
        return ShownFrame();
    }
};

// Pixels of a colour in the rows [y0, y1) from the top of a 640 x 480 frame.
enum class Hue { Sky, Green, Orange, White };

int Count(const std::vector<unsigned char>& rgb, Hue hue, int y0, int y1, int x0 = 0, int x1 = 640)
{
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = rgb.data() + 3 * (static_cast<std::size_t>(479 - y) * 640 + x);
            const int r = p[0], g = p[1], b = p[2];
            switch (hue) {
            case Hue::Sky:
                count += b > 120 && g > b * 7 / 10 && g < b * 97 / 100 && r < b * 3 / 4;
                break;
            case Hue::Green:
                count += g > 150 && r > g / 2 && r < g * 4 / 5 && b > g / 2 && b < g * 4 / 5;
                break;
            case Hue::Orange:
                count += r > 150 && g > r * 3 / 5 && g < r * 9 / 10 && b < r / 2;
                break;
            case Hue::White:
                count += r > 220 && g > 220 && b > 220;
                break;
            }
        }
    }
    return count;
}

// The notice's line, above the keys at the foot of a 480-pixel window.
constexpr int kNoticeTop = 412;
constexpr int kNoticeBottom = 440;

// The page's rows, from the top of a 480-pixel window: row i from RowTop(i), rowHeight high.
int RowTop(int row)
{
    const ScoresLayout layout = LayoutScores(480);
    return static_cast<int>(layout.firstRowTop + layout.rowHeight * static_cast<float>(row));
}

int RowHeight()
{
    return static_cast<int>(LayoutScores(480).rowHeight);
}

TEST_F(ScoresTest, TheWholeTableShowsWithEachEntrysProof)
{
    const FinishedGame kept = KeepGame(3);
    const FinishedGame gone = KeepGame(2);
    KeepGame(1);
    std::filesystem::remove(gone.recordingPath);
    ShowTable();
    const ScoreView view = CopyScoreView();
    ASSERT_EQ(view.rows.size(), 3u);
    const std::vector<unsigned char> frame = Frame();
    // Each row: its cells in sky blue (or white when chosen), its proof in green (proven) or grey.
    for (int row = 0; row < 3; ++row) {
        const bool chosen = row == 0;
        const int top = RowTop(row), bottom = RowTop(row) + RowHeight();
        EXPECT_GE(Count(frame, chosen ? Hue::White : Hue::Sky, top, bottom), 100) << "row " << row;
        const bool proven = view.rows[static_cast<std::size_t>(row)].proof == RowProof::Proven;
        EXPECT_EQ(Count(frame, Hue::Green, top, bottom) > 20, proven) << "row " << row;
    }
    EXPECT_EQ(view.rows[1].proof == RowProof::RecordingGone, view.rows[1].entry.score == gone.score);
    // Between the rows, a gap: no row touches the next.
    for (int row = 0; row < 2; ++row) {
        const int gapTop = RowTop(row + 1) - RowHeight() / 6;
        EXPECT_EQ(Count(frame, Hue::Sky, gapTop, gapTop + 2), 0) << "below row " << row;
    }
    (void)kept;
}

// The keys, the mouse and the pad each choose an entry and watch it; Esc, a click or the pad's Back
// come back to the scores from the replay.
enum class Way { Keys, Mouse, Pad };

struct WatchCase {
    const char* name;
    Way way;
};

class ScoresWatchTest : public ScoresTest, public testing::WithParamInterface<WatchCase> {
protected:
    void TearDown() override
    {
        if (stick != nullptr) {
            SDL_JoystickClose(stick);
            SDL_JoystickDetachVirtual(device);
            PollInput();
        }
        ScoresTest::TearDown();
    }

    void PlugInPad()
    {
        WaitForSdlStartup();
        StartGamepad();
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(device, 0) << SDL_GetError();
        stick = SDL_JoystickOpen(device);
        ASSERT_NE(stick, nullptr) << SDL_GetError();
        PollInput();
    }

    void PadPress(SDL_GameControllerButton button)
    {
        SDL_JoystickSetVirtualButton(stick, button, 1);
        PollInput();
        SDL_JoystickSetVirtualButton(stick, button, 0);
        PollInput();
    }

    int device = -1;
    SDL_Joystick* stick = nullptr;
};

TEST_P(ScoresWatchTest, ChoosesTheSecondEntryWatchesItAndComesBack)
{
    KeepGame(3);
    const FinishedGame second = KeepGame(2);
    ShowTable();
    ASSERT_EQ(CopyScoreView().rows.at(1).entry.score, second.score);
    switch (GetParam().way) {
    case Way::Keys:
        CommandScreen(ScreenCommand::Down);
        CommandScreen(ScreenCommand::Choose);
        break;
    case Way::Mouse:
        GlutMotion(320, RowTop(1) + RowHeight() / 2);
        GlutMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 320, RowTop(1) + RowHeight() / 2);
        break;
    case Way::Pad:
        PlugInPad();
        PadPress(SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // a move down the rows on a screen that does not aim
        PadPress(SDL_CONTROLLER_BUTTON_A);
        break;
    }
    ASSERT_EQ(CurrentScreen(), &ReplayScreen) << GetParam().name;
    for (int i = 0; i < 30; ++i) {
        testclock::Advance(16);
        CurrentScreen()->tick();
    }
    switch (GetParam().way) {
    case Way::Keys:
        GlutKeyboard(27, 0, 0);
        break;
    case Way::Mouse:
        GlutMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 10, 10);
        break;
    case Way::Pad:
        PadPress(SDL_CONTROLLER_BUTTON_BACK);
        break;
    }
    EXPECT_EQ(CurrentScreen(), &ScoresScreen) << GetParam().name;
    // Back on the scores, the second row is still the chosen one, lit in white.
    Settle();
    const std::vector<unsigned char> frame = Frame();
    EXPECT_GE(Count(frame, Hue::White, RowTop(1), RowTop(1) + RowHeight()), 100) << GetParam().name;
    EXPECT_LT(Count(frame, Hue::White, RowTop(0), RowTop(0) + RowHeight()), 10) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Scores, ScoresWatchTest,
                         testing::Values(WatchCase{"ByTheKeys", Way::Keys}, WatchCase{"ByTheMouse", Way::Mouse},
                                         WatchCase{"ByAGamepad", Way::Pad}),
                         [](const testing::TestParamInfo<WatchCase>& info) { return std::string(info.param.name); });

TEST_F(ScoresTest, WatchedAtFourTimesAnEntryEndsAtItsScoreAndStillProvesIt)
{
    const FinishedGame game = KeepGame(4);
    ShowTable();
    CommandScreen(ScreenCommand::Choose);
    ASSERT_EQ(CurrentScreen(), &ReplayScreen);
    GlutKeyboard(']', 0, 0);
    GlutKeyboard(']', 0, 0);
    EXPECT_EQ(kReplaySpeeds[ReplaySpeed()], 4.0);
    int ticks = 0;
    while (CurrentScreen() == &ReplayScreen && ticks < 100000) {
        testclock::Advance(16);
        CurrentScreen()->tick();
        ticks += 1;
    }
    EXPECT_EQ(CurrentScreen(), &ScoresScreen) << "the replay's end leads back to the scores";
    EXPECT_EQ(world.score, game.score);
    EXPECT_EQ(world.level, game.level);
    const VerifyResult proof = VerifyRecording(game.recordingPath);
    EXPECT_EQ(proof.status, VerifyStatus::Proven) << proof.message;
    EXPECT_EQ(proof.score, game.score);
}

TEST_F(ScoresTest, TheTableIsClearedOnlyAfterTheQuestionAndKeptBesideTheNewOne)
{
    KeepGame(2);
    KeepGame(1);
    const std::string table = ReadAll(DataFolderPath() + "/scores");
    ShowTable();
    CommandScreen(ScreenCommand::Up);  // from the first row round to the row under the table
    CommandScreen(ScreenCommand::Choose);
    EXPECT_GE(Count(Frame(), Hue::Orange, kNoticeTop, kNoticeBottom), 50) << "the question, in orange above the keys";
    CommandScreen(ScreenCommand::Back);  // no
    EXPECT_EQ(CurrentScreen(), &ScoresScreen);
    EXPECT_EQ(ReadAll(DataFolderPath() + "/scores"), table);
    CommandScreen(ScreenCommand::Choose);
    GlutKeyboard('y', 0, 0);
    Settle();
    const ScoreView view = CopyScoreView();
    ASSERT_EQ(view.clear, ClearState::Cleared) << view.clearNote;
    EXPECT_TRUE(view.rows.empty());
    EXPECT_EQ(ReadAll(DataFolderPath() + "/" + view.clearNote), table);
    EXPECT_TRUE(KnownScoreTable().entries.empty()) << "the title's best line goes with the table";
    CommandScreen(ScreenCommand::Back);
    EXPECT_EQ(CurrentScreen(), &TitleScreen);
}

TEST_F(ScoresTest, ARecordingThatCannotBePlayedSaysWhyAndTheScreenStays)
{
    const FinishedGame game = KeepGame(2);
    ShowTable();
    std::ofstream(game.recordingPath, std::ios::trunc) << "vektrel-recording 1\ngarbage here\n";
    CommandScreen(ScreenCommand::Choose);
    EXPECT_EQ(CurrentScreen(), &ScoresScreen);
    EXPECT_GE(Count(Frame(), Hue::Orange, kNoticeTop, kNoticeBottom), 50) << "why, in orange above the keys";
    EXPECT_TRUE(std::filesystem::exists(game.recordingPath)) << "nothing is removed";
}

TEST_F(ScoresTest, ATableThatCannotBeReadSaysWhyAndStaysAsItIs)
{
    std::filesystem::create_directories(DataFolderPath());
    std::ofstream(DataFolderPath() + "/scores") << "vektrel-scores 1\n12\tgarbage\n";
    ShowTable();
    const ScoreView view = CopyScoreView();
    EXPECT_NE(view.problem.find("is damaged"), std::string::npos) << view.problem;
    EXPECT_GE(Count(Frame(), Hue::Orange, kNoticeTop, kNoticeBottom), 50) << "the reason, in orange above the keys";
    EXPECT_EQ(ReadAll(DataFolderPath() + "/scores"), "vektrel-scores 1\n12\tgarbage\n");
    CommandScreen(ScreenCommand::Choose);  // nothing to watch, nothing to clear
    EXPECT_EQ(CurrentScreen(), &ScoresScreen);
}

}  // namespace

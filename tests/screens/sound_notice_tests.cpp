// The sound keys' notice: drawn small at the bottom over whichever screen shows, for 1.5 s, and the
// keys that change the sound show it.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/window.h"
#include "audio/sound.h"
#include "render/sound_notice.h"
#include "screens/game_over.h"
#include "screens/play.h"
#include "screens/test_clock.h"
#include "screens/title.h"
#include "support/gl_test_window.h"
#include "world/start.h"
#include "world/world.h"

namespace {

// The notice's pixels in the frame the current screen draws: a pale green no screen draws itself,
// counted in the bottom third, the top third and between.
struct NoticePixels {
    int bottom = 0;
    int top = 0;
    int between = 0;
};

NoticePixels DrawAndCount(const Screen* screen)
{
    screen->paint();
    const std::vector<unsigned char> pixels = ShownFrame();
    NoticePixels counted;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const unsigned char* p = &pixels[static_cast<std::size_t>((y * 640 + x) * 3)];
            if (p[1] > 120 && p[0] + 25 < p[1] && p[2] + 15 < p[1]) {
                (y < 160 ? counted.bottom : (y >= 320 ? counted.top : counted.between)) += 1;
            }
        }
    }
    return counted;
}

class SoundNoticeTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        glutReshapeWindow(640, 480);
        ASSERT_TRUE(PumpGlutEventsUntil(
            [] { return glutGet(GLUT_WINDOW_WIDTH) == 640 && glutGet(GLUT_WINDOW_HEIGHT) == 480; }, 5000));
        GlutReshape(640, 480);  // the game's projection, as its reshape callback sets it
        // A player's level-3 game, the handler the game installed left as it is.
        StartWorld(world, {.level = 3, .events = world.events});
    }
};

TEST_F(SoundNoticeTest, ANoticeShowsOverEveryScreenForASecondAndAHalf)
{
    // Low in the middle, except on the game-over screen, whose table stands there: above its lines.
    struct Case {
        const char* name;
        const Screen* screen;
        int NoticePixels::*where;
    };
    const Case cases[] = {{"title", &TitleScreen, &NoticePixels::bottom},
                          {"play", &PlayScreen, &NoticePixels::bottom},
                          {"game over", &GameOverScreen, &NoticePixels::top},
                          {"title after the game over", &TitleScreen, &NoticePixels::bottom}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testclock::Advance(2000);  // the last notice gone
        PrintedBy([&] { SetScreen(c.screen); });  // the game-over screen's line
        const NoticePixels before = DrawAndCount(c.screen);
        EXPECT_EQ(before.bottom + before.top + before.between, 0) << "no notice before a key";
        ShowSoundNotice("Volume 70%");
        const NoticePixels shown = DrawAndCount(c.screen);
        EXPECT_GT(shown.*c.where, 40);
        EXPECT_EQ(shown.bottom + shown.top + shown.between, shown.*c.where) << "small, in one place";
        testclock::Advance(1200);
        EXPECT_GT(DrawAndCount(c.screen).*c.where, 10) << "still there after 1.2 s, fading";
        testclock::Advance(400);
        EXPECT_EQ(DrawAndCount(c.screen).*c.where, 0) << "gone after 1.6 s";
        SetScreen(nullptr);
    }
}

TEST_F(SoundNoticeTest, TheSoundKeysChangeTheSoundAndSayIt)
{
    struct Case {
        unsigned char key;
        bool (*undo)();  // puts the sound back as it was; true when the key had changed it
    };
    const Case cases[] = {
        {'n', [] { return ToggleMusic(); }},             // the music was turned off
        {'m', [] { return !ToggleMute(); }},             // the sound was muted
        {'-', [] { return ChangeVolume(kVolumeStep) == 100; }},
        {'+', [] { return ChangeVolume(0) == 100; }},    // already full: stays, and says so
    };
    PrintedBy([] { SetScreen(&GameOverScreen); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        testclock::Advance(2000);  // the last notice gone
        ASSERT_EQ(DrawAndCount(&GameOverScreen).top, 0);
        GlutKeyboard(c.key, 0, 0);
        EXPECT_GT(DrawAndCount(&GameOverScreen).top, 40);
        EXPECT_TRUE(c.undo());
    }
    SetScreen(nullptr);
}

}  // namespace

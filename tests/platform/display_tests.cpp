// What the game reads of the display, the command line and the GL driver: a mode's refresh rate from
// its timings, the window's size and place from -geometry, and a GLX extension in the driver's list.
#include <gtest/gtest.h>

#include <vector>

#include "platform/display.h"
#include "platform/swap_control.h"

namespace {

// Feeds plain numbers and strings to three calculations the platform code depends on: refresh
// rate, window geometry and extension lookup. Each test keeps a table of cases with a local Case
// type, and the loop puts the case's label in a trace so that a failure names its row. The
// geometry rows all assume one screen size and one default window size, passed in the call at the
// bottom of the loop, and their expected places are worked out from those.
TEST(ModeRefresh, FromTheModesTimings)
{
    struct Case {
        const char* what;
        unsigned long dotClock;
        unsigned int hTotal;
        unsigned int vTotal;
        bool interlaced;
        bool doubleScan;
        double hz;
    };
    // The rate is the dot clock divided by the product of both totals: 148500000 / (2200 * 1125) =
    // 60. Interlacing doubles it, since two fields make a frame: 74250000 gives 30 frames and 60
    // fields. Double scanning halves it, from about 70.086 to 35.043. A zero clock or zero totals
    // must give 0 and not a division by zero.
    const Case cases[] = {
        {"1920x1080 at 60 (CEA)", 148500000, 2200, 1125, false, false, 60.0},
        {"1920x1080 at 59.94", 148352000, 2200, 1125, false, false, 59.9402},
        {"2560x1440 at 144", 586586000, 2720, 1497, false, false, 144.0592},
        {"1920x1080 interlaced: fields at 60", 74250000, 2200, 1125, true, false, 60.0},
        {"320x200 double scanned", 25175000, 800, 449, false, true, 35.0432},
        {"no clock (a virtual output)", 0, 2200, 1125, false, false, 0.0},
        {"no totals", 148500000, 0, 0, false, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Expected rates are rounded to four decimals, hence the tolerance, which is still far too
        // small to confuse 60 with 59.94.
        EXPECT_NEAR(ModeRefreshHz(c.dotClock, c.hTotal, c.vTotal, c.interlaced, c.doubleScan), c.hz, 0.001);
    }
}

TEST(WindowGeometryOption, SizeAndPlaceFromTheLastGeometry)
{
    struct Case {
        const char* what;
        std::vector<const char*> arguments;  // after the program's name
        int width;
        int height;
        bool placed;
        int x;
        int y;
    };
    // An offset from the right or bottom is taken from the screen less the window: 300x200-0-10
    // gives x = 800 - 300 - 0 = 500 and y = 600 - 200 - 10 = 390. The size is limited to 1 up to
    // the screen first, then the place, so a 500x300 window gets at most 300, 300. A window as
    // large as the screen can only sit at 0, 0. When the option is repeated, the last one replaces
    // the earlier one entirely, including its place.
    const Case cases[] = {
        {"none", {}, 640, 480, false, 0, 0},
        {"size and place", {"-geometry", "300x200+50+40"}, 300, 200, true, 50, 40},
        {"a place alone keeps the size", {"-geometry", "+10+20"}, 640, 480, true, 10, 20},
        {"a size alone leaves the place", {"-geometry", "400x300"}, 400, 300, false, 0, 0},
        {"offsets from the right and bottom", {"-geometry", "300x200-0-10"}, 300, 200, true, 500, 390},
        {"a place from the right for the default size", {"-geometry", "-20+0"}, 640, 480, true, 140, 0},
        {"the last one counts", {"-geometry", "100x100+1+1", "-display", ":9", "-geometry", "200x150"}, 200, 150,
         false, 0, 0},
        {"no value after it", {"-geometry"}, 640, 480, false, 0, 0},
        {"a value that is no geometry", {"-geometry", "big"}, 640, 480, false, 0, 0},
        // The window fits the 800 x 600 screen, whatever was asked.
        {"a size larger than the screen", {"-geometry", "99999x99999"}, 800, 600, false, 0, 0},
        {"one side larger than the screen", {"-geometry", "300x5000"}, 300, 600, false, 0, 0},
        {"the screen's own size", {"-geometry", "800x600"}, 800, 600, false, 0, 0},
        {"a size past an int", {"-geometry", "4294967295x4294967295"}, 800, 600, false, 0, 0},
        {"no size", {"-geometry", "0x0"}, 1, 1, false, 0, 0},
        {"a place far past the screen", {"-geometry", "500x300+99999+99999"}, 500, 300, true, 300, 300},
        {"a place just past the far edges", {"-geometry", "500x300+301+301"}, 500, 300, true, 300, 300},
        {"a place at the far edges", {"-geometry", "500x300+300+300"}, 500, 300, true, 300, 300},
        {"a place from the far edges past the near ones", {"-geometry", "500x300-99999-99999"}, 500, 300, true, 0,
         0},
        {"a place from the far edges with the window past them", {"-geometry", "500x300--10--20"}, 500, 300,
         true, 300, 300},
        {"a huge size and place", {"-geometry", "99999x99999+99999-99999"}, 800, 600, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The program's name fills the first slot as in main. Unlike main's list, this one has no
        // null pointer at its end, so the count alone says where it stops; the case with nothing
        // after -geometry depends on that.
        std::vector<char*> argv{const_cast<char*>("vektrel")};
        for (const char* argument : c.arguments) {
            argv.push_back(const_cast<char*>(argument));
        }
        const WindowGeometry g = GeometryFromArguments(static_cast<int>(argv.size()), argv.data(), 800, 600, 640, 480);
        EXPECT_EQ(g.width, c.width);
        EXPECT_EQ(g.height, c.height);
        EXPECT_EQ(g.placed, c.placed);
        // Without a requested place the coordinates are not compared, and the zeros in those rows
        // are only filler.
        if (c.placed) {
            EXPECT_EQ(g.x, c.x);
            EXPECT_EQ(g.y, c.y);
        }
    }
}

TEST(SwapControlList, FindsWholeNamesOnly)
{
    // Names are separated by single spaces, and the last one is ended by the end of the string. A
    // plain substring search would wrongly find GLX_EXT_swap_control inside the longer tear name,
    // and would find the empty name at once.
    const char* list = "GLX_ARB_create_context GLX_EXT_swap_control_tear GLX_MESA_swap_control GLX_SGI_swap_control";
    struct Case {
        const char* name;
        bool listed;
    };
    const Case cases[] = {
        {"GLX_MESA_swap_control", true},
        {"GLX_SGI_swap_control", true},   // the last entry
        {"GLX_ARB_create_context", true},  // the first
        {"GLX_EXT_swap_control", false},  // only as the start of a longer name
        {"swap_control", false},          // only as the end of one
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExtensionListed(list, c.name), c.listed);
    }
    // A null list counts as one without names.
    EXPECT_FALSE(ExtensionListed(nullptr, "GLX_MESA_swap_control"));
}

}  // namespace

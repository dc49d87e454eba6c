// What the game reads of the display and the GL driver before pacing its frames: a mode's refresh
// rate from its timings, and a GLX extension found in the driver's list.
#include <gtest/gtest.h>

#include "platform/display.h"
#include "platform/swap_control.h"

namespace {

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
        EXPECT_NEAR(ModeRefreshHz(c.dotClock, c.hTotal, c.vTotal, c.interlaced, c.doubleScan), c.hz, 0.001);
    }
}

TEST(SwapControlList, FindsWholeNamesOnly)
{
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
    EXPECT_FALSE(ExtensionListed(nullptr, "GLX_MESA_swap_control"));
}

}  // namespace

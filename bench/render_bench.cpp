// Frame-time benchmark of the world view: fixed World states drawn by DrawWorld in a 640 x 480 GLUT
// window on the software renderer. Run it under an X server of its own (tests/support/run-with-xvfb.sh).
// Sets up the global World itself for each state; nothing else runs in this process.
//
//   vektrel-render-bench                 the timed benchmarks (Google Benchmark flags apply), with a
//                                        whole play frame timed with the recorder off and on
//   vektrel-render-bench --checksums [DIR]  one line per state: its name and a hash of the frame read
//                                        back; with DIR, each frame also goes to DIR/NAME.ppm
//   vektrel-render-bench --frames NAME N draws N frames of one state and nothing else (for callgrind:
//                                        --toggle-collect=DrawFrames counts only those frames)
//   vektrel-render-bench --compare OLD_DIR NEW_DIR  compares the frames two builds wrote with --checksums
//                                        DIR, outside the box the level mark takes in this build's
//                                        frame of each state; exits with 1 when any differs there
//   vektrel-render-bench --colours       how the guns, barriers, missiles and beam of the busy level-12
//                                        frame stand apart in each colour scheme (contrast against their
//                                        surroundings, CIEDE2000 under simulated colour blindness); exits
//                                        with 1 when the distinct scheme falls short of its promise
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

#include <string>

#include "app/gl_state.h"
#include "app/shell_screen.h"
#include "colours/colour_vision.h"
#include "record/recording.h"
#include "render/colour_scheme.h"
#include "render/models.h"
#include "render/world_view.h"
#include "screens/texts.h"
#include "weapons/explosions.h"
#include "world/random.h"
#include "world/gun_fire.h"
#include "world/rows.h"
#include "world/step.h"
#include "world/start.h"
#include "world/view.h"
#include "world/world.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr GunRow kAllGuns = 0x1FF;
constexpr std::uint32_t kSeed = 20240601u;

// What the reshape does for the window.
void SetProjection()
{
    windowWidth = kWidth;
    windowHeight = kHeight;
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fieldOfView, static_cast<double>(kWidth) / kHeight, nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
}

// A player's game at level 1 just after the start: the first rows, "Starting..." showing.
World EarlyPlay()
{
    StartWorld(world, WorldStart{.seed = kSeed, .level = 1});
    world.shipY = 0.6f;
    world.messageFade = 0.7f;
    return world;
}

// Level 12 deep into the level: every row generated, all nine gun slots of rows 10 to 19 full, six
// missiles in flight, four live explosions, the beam showing and the level-up message fading.
World Level12()
{
    StartWorld(world, WorldStart{.seed = kSeed, .level = 12});
    world.rowsPassed = 100;
    for (int row = 1; row < kRowCount; ++row) {
        GenerateBarrierRow(world, row);
        GenerateGunRow(world, row);
    }
    for (int row = 10; row < kRowCount; ++row) {
        world.gunRows[row] = kAllGuns;
    }
    for (int i = 0; i < kMissileCount; ++i) {
        const float position[3] = {0.2f + 0.15f * i, 3.0f + 2.0f * i, 0.2f + 0.12f * i};
        const float velocity[3] = {0.08f - 0.03f * i, -0.5f, 0.05f};
        LaunchMissile(world, position, velocity);
        world.missiles[i].spinAngle = 37.0f * i;
    }
    for (int i = 0; i < kExplosionCount; ++i) {
        const float center[3] = {0.25f + 0.25f * i, 2.5f + 3.0f * i, 0.3f + 0.15f * i};
        SpawnExplosion(world, center, i);
        world.explosions[i].life = 0.6f - 0.1f * i;
    }
    world.shipY = 0.6f;
    world.shipX = 0.7f;
    world.shipZ = 0.4f;
    world.beamTimer = 0.12f;
    world.shotPoint[0] = 0.6f;
    world.shotPoint[1] = 9.0f;
    world.shotPoint[2] = 0.45f;
    world.score = 45678;
    world.shields = 3;
    std::snprintf(world.textLine1, sizeof world.textLine1, "Level %d!", 12);
    world.message = world.textLine1;
    world.messageFade = 0.5f;
    return world;
}

// Level 12 with rows 10 to 19 empty: no guns and no barriers there. Against Level12, what the far rows
// cost.
World Level12FarRowsEmpty()
{
    Level12();
    for (int row = 10; row < kRowCount; ++row) {
        world.gunRows[row] = 0;
        world.barrierRows[row] = 0;
    }
    return world;
}

// Early play during a hit flash: 16 h^2 = 3 pi / 2, the sine -1, so the flash adds nothing.
World FlashBetweenPulses()
{
    EarlyPlay();
    world.hitFlash = 0.54270029f;
    return world;
}

// Early play during a hit flash at sin(16 h^2) = sin(1), about 0.84.
World FlashPulse()
{
    EarlyPlay();
    world.hitFlash = 0.25f;
    return world;
}

struct State {
    const char* name;
    World (*make)();
    ColourScheme scheme = ColourScheme::Standard;
};

const State kStates[] = {
    {"EarlyPlay", EarlyPlay},
    {"Level12", Level12},
    {"Level12FarRowsEmpty", Level12FarRowsEmpty},
    {"FlashBetweenPulses", FlashBetweenPulses},
    {"FlashPulse", FlashPulse},
    {"Level12Distinct", Level12, ColourScheme::Distinct},
};

// Sets the World and the colours the state is drawn in.
void Prepare(const State& state)
{
    SetColourScheme(state.scheme);
    world = state.make();
}

const State* FindState(const char* name)
{
    for (const State& state : kStates) {
        if (std::strcmp(state.name, name) == 0) {
            return &state;
        }
    }
    return nullptr;
}

// One frame as a player's game draws it and puts it on the screen, finished by the renderer.
void DrawFrame()
{
    DrawWorld();
    PresentFrame();
    glFinish();
}

// Frames drawn before any is timed or counted: the software renderer compiles its shader variants on
// first use, some of them only on the second frame of a state, and reads them from its disk cache when
// it can, so without these the first figures would depend on what an earlier run left in that cache.
constexpr int kWarmUpFrames = 5;

void WarmUp()
{
    for (int i = 0; i < kWarmUpFrames; ++i) {
        DrawFrame();
    }
}

// Kept out of line so that callgrind can count exactly these frames.
__attribute__((noinline)) void DrawFrames(long count)
{
    for (long i = 0; i < count; ++i) {
        DrawFrame();
    }
}

void BM_DrawWorld(benchmark::State& timing, const State* state)
{
    Prepare(*state);
    WarmUp();
    for (auto _ : timing) {
        DrawFrame();
    }
}

// A whole frame of play from the early-play state, as the play screen runs it: the pointer's aim,
// a 16 ms step and the drawing, with the recorder on (1) or off (0). The World is put back before
// each frame, so every frame does the same work; the recording goes to a temporary folder.
void BM_PlayFrame(benchmark::State& timing)
{
    const bool recorded = timing.range(0) != 0;
    char folder[] = "/tmp/vektrel-render-bench-XXXXXX";
    std::string path;
    if (recorded) {
        if (mkdtemp(folder) == nullptr) {
            timing.SkipWithError("cannot make a temporary folder");
            return;
        }
        path = std::string(folder) + "/frames.vrec";
        std::string reason;
        if (!BeginRecording(path, RecordingHeader{kSeed, 1, kWidth, kHeight, "2026-12-24T12:00:00Z"}, &reason)) {
            timing.SkipWithError(reason.c_str());
            return;
        }
    }
    const World prepared = EarlyPlay();
    WarmUp();
    int frame = 0;
    for (auto _ : timing) {
        world = prepared;
        const float x = static_cast<float>((frame * 3) % kWidth) / kWidth;
        SetAim(world, x, 0.4f);
        RecordAim(x, 0.4f);
        const double dt = frame % 3 == 0 ? 0.017 : 0.016;
        RecordStep(dt);
        UpdateWorld(world, dt);
        DrawFrame();
        frame += 1;
    }
    if (recorded) {
        AbandonRecording();
        unlink(path.c_str());
        rmdir(folder);
    }
}

// FNV-1a over the RGBA bytes of the frame left in the back buffer (the software renderer keeps it
// after the swap).
std::vector<unsigned char> ReadFrame()
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::uint64_t FrameHash(const std::vector<unsigned char>& pixels)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char byte : pixels) {
        hash = (hash ^ byte) * 1099511628211ull;
    }
    return hash;
}

// Top row first, as image viewers expect.
void WritePpm(const std::vector<unsigned char>& pixels, const char* dir, const char* name)
{
    char path[512];
    std::snprintf(path, sizeof path, "%s/%s.ppm", dir, name);
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "vektrel-render-bench: cannot write %s\n", path);
        return;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", kWidth, kHeight);
    for (int y = kHeight - 1; y >= 0; --y) {
        for (int x = 0; x < kWidth; ++x) {
            std::fwrite(pixels.data() + 4 * (static_cast<std::size_t>(y) * kWidth + x), 1, 3, file);
        }
    }
    std::fclose(file);
}

int PrintChecksums(const char* dir)
{
    for (const State& state : kStates) {
        Prepare(state);
        DrawFrame();
        const std::vector<unsigned char> pixels = ReadFrame();
        std::printf("%s %016llx\n", state.name, static_cast<unsigned long long>(FrameHash(pixels)));
        if (dir != nullptr) {
            WritePpm(pixels, dir, state.name);
        }
    }
    return 0;
}

RgbFrame DrawnFrame()
{
    DrawFrame();
    const std::vector<unsigned char> rgba = ReadFrame();
    RgbFrame frame{kWidth, kHeight, {}};
    frame.rgb.reserve(static_cast<std::size_t>(kWidth) * kHeight * 3);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        frame.rgb.insert(frame.rgb.end(), rgba.begin() + static_cast<std::ptrdiff_t>(i),
                         rgba.begin() + static_cast<std::ptrdiff_t>(i) + 3);
    }
    return frame;
}

// The busy frame with one of the measured objects taken out: guns, barriers, missiles, the beam.
void TakeOut(int object)
{
    switch (object) {
    case 0:
        std::fill(std::begin(world.gunRows), std::end(world.gunRows), GunRow{0});
        break;
    case 1:
        std::fill(std::begin(world.barrierRows), std::end(world.barrierRows), BarrierCode{0});
        break;
    case 2:
        for (Missile& missile : world.missiles) {
            missile.active = 0;
        }
        break;
    default:
        world.beamTimer = 0.0f;
        break;
    }
}

// The distinct scheme's promise: every object at 3:1 or more against the trench where it meets it, the
// guns, missiles and beam at 2.5:1 or more against the barriers they are seen beside or through (the
// median pair each time), and each two objects at least a CIEDE2000 of 10 apart in every kind of
// vision. Objects of light colours beside one another (a missile before a gun) are told apart by hue.
// What stands behind several barriers takes on their colour, whatever the colours, so the pairs with
// the barriers are held to less than 3:1.
bool KeepsPromise(const FrameFigures& figures)
{
    constexpr double kLeastContrast = 3.0;
    constexpr double kLeastThroughBarriers = 2.5;
    constexpr double kLeastDelta = 10.0;
    constexpr std::size_t kBarriers = 1;
    bool kept = true;
    for (std::size_t k = 0; k < kObjectCount; ++k) {
        const double trench = figures.objects[k].surroundingsContrast;
        const double barriers = figures.pairContrast[k][kBarriers];
        kept = kept && (trench == 0.0 || trench >= kLeastContrast) &&
               (k == kBarriers || figures.pairEdges[k][kBarriers] == 0 || barriers >= kLeastThroughBarriers);
        for (std::size_t other = 0; other < kObjectCount; ++other) {
            for (const auto& byVision : figures.meanDelta) {
                kept = kept && (other == k || byVision[k][other] >= kLeastDelta);
            }
        }
    }
    return kept;
}

int MeasureColours()
{
    bool kept = true;
    for (int s = 0; s < kColourSchemeCount; ++s) {
        const auto scheme = static_cast<ColourScheme>(s);
        SetColourScheme(scheme);
        // The world alone, as the demo draws it: the HUD's and the message's text are not what is measured.
        world = Level12();
        world.demo = 1;
        const RgbFrame full = DrawnFrame();
        std::array<RgbFrame, kObjectCount> without;
        for (int k = 0; k < kObjectCount; ++k) {
            world = Level12();
            world.demo = 1;
            TakeOut(k);
            without[static_cast<std::size_t>(k)] = DrawnFrame();
        }
        world = Level12();
        world.demo = 1;
        for (Explosion& explosion : world.explosions) {
            explosion.life = 0.0f;
        }
        const FrameFigures figures = MeasureFrame(full, without, DrawnFrame());
        const bool promised = scheme == ColourScheme::Distinct;
        const bool keeps = KeepsPromise(figures);
        std::printf("colours %s, the level-12 frame at %dx%d%s\n%s", ColourSchemeName(scheme), kWidth, kHeight,
                    promised ? (keeps ? ": keeps its promise" : ": FALLS SHORT of its promise") : "",
                    FormatFigures(figures).c_str());
        kept = kept && (!promised || keeps);
    }
    SetColourScheme(ColourScheme::Standard);
    world.demo = 0;
    return kept ? 0 : 1;
}

// A box of pixels, x0 <= x < x1 and y0 <= y < y1, rows counted from the top as in the files; empty
// when x1 <= x0.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// The box the level mark takes in the state's frame: every pixel that differs from the same frame drawn
// without it, and two pixels around for the strokes' ends.
Box LevelMarkBox(const State& state)
{
    Prepare(state);
    const RgbFrame with = DrawnFrame();
    SetLevelMarkFormat(nullptr);
    Prepare(state);
    const RgbFrame without = DrawnFrame();
    SetLevelMarkFormat(TextOf(Text::HudLevel));
    Box box{kWidth, kHeight, 0, 0};
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::size_t i = 3 * (static_cast<std::size_t>(y) * kWidth + x);
            if (std::memcmp(with.rgb.data() + i, without.rgb.data() + i, 3) != 0) {
                const int top = kHeight - 1 - y;  // the frame's bottom row comes first
                box = {std::min(box.x0, x - 2), std::min(box.y0, top - 2), std::max(box.x1, x + 3),
                       std::max(box.y1, top + 3)};
            }
        }
    }
    return box;
}

// The pixels of a file --checksums DIR wrote; empty when it cannot be read as one.
std::vector<unsigned char> ReadPpm(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return {};
    }
    int width = 0, height = 0, depth = 0;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(kWidth) * kHeight * 3);
    const bool read = std::fscanf(file, "P6 %d %d %d", &width, &height, &depth) == 3 && std::fgetc(file) == '\n' &&
                      width == kWidth && height == kHeight && depth == 255 &&
                      std::fread(pixels.data(), 1, pixels.size(), file) == pixels.size();
    std::fclose(file);
    return read ? pixels : std::vector<unsigned char>{};
}

// One line per state: same, same outside the level mark, DIFFERENT, or one build only.
int CompareFrames(const char* oldDir, const char* newDir)
{
    bool differs = false;
    for (const State& state : kStates) {
        const std::vector<unsigned char> before = ReadPpm(std::string(oldDir) + "/" + state.name + ".ppm");
        const std::vector<unsigned char> after = ReadPpm(std::string(newDir) + "/" + state.name + ".ppm");
        if (before.empty() || after.empty()) {
            std::printf("%s one build only\n", state.name);
            continue;
        }
        const Box mark = LevelMarkBox(state);
        long inside = 0, outside = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::size_t i = 3 * (static_cast<std::size_t>(y) * kWidth + x);
                if (std::memcmp(before.data() + i, after.data() + i, 3) != 0) {
                    (mark.Holds(x, y) ? inside : outside) += 1;
                }
            }
        }
        if (outside > 0) {
            differs = true;
            std::printf("%s DIFFERENT: %ld pixels outside the level mark\n", state.name, outside);
        } else if (inside > 0) {
            std::printf("%s same outside the level mark (x %d..%d, y %d..%d from the top left; %ld pixels in it differ)\n",
                        state.name, mark.x0, mark.x1 - 1, mark.y0, mark.y1 - 1, inside);
        } else {
            std::printf("%s same\n", state.name);
        }
    }
    return differs ? 1 : 0;
}

void OpenWindow(int& argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(kWidth, kHeight);
    glutCreateWindow("Vektrel render benchmark");
    InitializeGLDefaultState();
    nearPlane = ComputeNearPlane();
    SetProjection();
    CompileModelsToDisplayLists();  // before any seeding, as the game does
    SetLevelMarkFormat(TextOf(Text::HudLevel));  // as the screens' start does
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--checksums") == 0) {
        int glutArgc = 1;
        OpenWindow(glutArgc, argv);
        return PrintChecksums(argc >= 3 ? argv[2] : nullptr);
    }
    if (argc >= 4 && std::strcmp(argv[1], "--compare") == 0) {
        int glutArgc = 1;
        OpenWindow(glutArgc, argv);
        return CompareFrames(argv[2], argv[3]);
    }
    if (argc >= 2 && std::strcmp(argv[1], "--colours") == 0) {
        int glutArgc = 1;
        OpenWindow(glutArgc, argv);
        return MeasureColours();
    }
    if (argc >= 4 && std::strcmp(argv[1], "--frames") == 0) {
        const State* state = FindState(argv[2]);
        const long count = std::strtol(argv[3], nullptr, 10);
        if (state == nullptr || count <= 0) {
            std::fprintf(stderr, "vektrel-render-bench: unknown state '%s' or bad count '%s'\n", argv[2], argv[3]);
            return 2;
        }
        int glutArgc = 1;
        OpenWindow(glutArgc, argv);
        Prepare(*state);
        WarmUp();  // outside the counted frames, as in the timed benchmark
        DrawFrames(count);
        return 0;
    }

    int glutArgc = 1;
    OpenWindow(glutArgc, argv);
    for (const State& state : kStates) {
        benchmark::RegisterBenchmark(state.name, BM_DrawWorld, &state)->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("PlayFrame", BM_PlayFrame)->ArgName("recorded")->Arg(0)->Arg(1)->Unit(
        benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

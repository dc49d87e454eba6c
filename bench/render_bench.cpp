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
#include "record/recording.h"
#include "render/models.h"
#include "render/world_view.h"
#include "weapons/explosions.h"
#include "world/random.h"
#include "world/game_over_request.h"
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
};

const State kStates[] = {
    {"EarlyPlay", EarlyPlay},
    {"Level12", Level12},
    {"Level12FarRowsEmpty", Level12FarRowsEmpty},
    {"FlashBetweenPulses", FlashBetweenPulses},
    {"FlashPulse", FlashPulse},
};

const State* FindState(const char* name)
{
    for (const State& state : kStates) {
        if (std::strcmp(state.name, name) == 0) {
            return &state;
        }
    }
    return nullptr;
}

// One frame as a player's game draws it, finished by the renderer.
void DrawFrame()
{
    DrawWorld();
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
    world = state->make();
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
    world.gameOver = nullptr;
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
        world = state.make();
        DrawFrame();
        const std::vector<unsigned char> pixels = ReadFrame();
        std::printf("%s %016llx\n", state.name, static_cast<unsigned long long>(FrameHash(pixels)));
        if (dir != nullptr) {
            WritePpm(pixels, dir, state.name);
        }
    }
    return 0;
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
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--checksums") == 0) {
        int glutArgc = 1;
        OpenWindow(glutArgc, argv);
        return PrintChecksums(argc >= 3 ? argv[2] : nullptr);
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
        world = state->make();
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

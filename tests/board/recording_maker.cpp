// Makes recordings of whole games for the board's tests and benchmark: game N starts from
// generator state FIRST + N and is flown by a player who sweeps the aim and fires twice a second,
// each frame FRAME_MS long (16 or 17 alternating for 60 frames a second, or 1), until its game ends.
// The window is 640x480 unless WxH is given. Usage: board_recording_maker FOLDER COUNT [FIRST
// [FRAME_MS [WxH]]]; prints each file's path and score.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "record/playback.h"
#include "record/recording.h"
#include "weapons/laser.h"
#include "world/step.h"
#include "world/world.h"

namespace {

bool over = false;

void NoteOver(const WorldEvent& event)
{
    if (event.kind == WorldEventKind::GameOver) {
        over = true;
    }
}

int width = 640;
int height = 480;

bool Play(const std::string& path, std::uint32_t generator, int frameMs)
{
    over = false;
    world.events = NoteOver;
    const GameStart start{generator, 1, width, height, false};
    std::string reason;
    if (!BeginRecording(path, RecordingHeader{generator, 1, width, height, "2026-12-24T12:00:00Z"}, &reason)) {
        std::fprintf(stderr, "cannot record to %s: %s\n", path.c_str(), reason.c_str());
        return false;
    }
    StartScriptedGame(world, start);
    std::uint32_t clock = 1000000;
    double last = clock * 0.001;
    for (int frame = 0; !over && frame < 20000000; ++frame) {
        if (frame % 4 == 0) {
            // A pointer sweeping on, its pace set by the generator so that every game differs.
            const std::uint32_t report = static_cast<std::uint32_t>(frame / 4) * (generator % 7 + 1);
            const float x = static_cast<float>((report * 3) % 640) / 640.0f;
            const float y = 1.0f - static_cast<float>((report * 2) % 480) / 480.0f;  // the same aims in any window
            SetAim(world, x, y);
            RecordAim(x, y);
        }
        if (clock % 500 < static_cast<std::uint32_t>(frameMs)) {
            FireLaser(world);
            RecordFire();
        }
        clock += static_cast<std::uint32_t>(frameMs == 1 ? 1 : 16 + (frame % 3 == 0));
        const double now = clock * 0.001;
        const double dt = now - last;
        last = now;
        RecordStep(dt);
        UpdateWorld(world, dt);
    }
    const FinishedRecording finished = FinishRecording();
    if (!finished.ok) {
        std::fprintf(stderr, "%s\n", finished.error.c_str());
        return false;
    }
    std::printf("%s %d\n", path.c_str(), finished.score);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: board_recording_maker FOLDER COUNT [FIRST [FRAME_MS [WxH]]]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int count = std::atoi(argv[2]);
    const std::uint32_t first = argc > 3 ? static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)) : 1u;
    const int frameMs = argc > 4 ? std::atoi(argv[4]) : 16;
    if (argc > 5 && std::sscanf(argv[5], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "board_recording_maker: window %s is not WxH\n", argv[5]);
        return 2;
    }
    for (int n = 0; n < count; ++n) {
        if (!Play(folder + "/game-" + std::to_string(first + n) + ".vrec", first + static_cast<std::uint32_t>(n), frameMs)) {
            return 1;
        }
    }
    return 0;
}

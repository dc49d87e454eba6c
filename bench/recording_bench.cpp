// The recorder's size and cost on typical input streams: ten minutes of play at 60 and at 1000
// frames a second, the millisecond clock giving the dts, a moving mouse and two presses a second.
// Prints the bytes a minute of each, and the time a frame of input and world step takes with the
// recorder on and off. Keeps each recording in the folder given (a new temporary one by default),
// for timing `vektrel-sim --verify` on it. Usage: vektrel-recording-bench [FOLDER]
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "world/view.h"
#include "record/playback.h"
#include "record/recording.h"
#include "weapons/laser.h"
#include "world/game_over_request.h"
#include "world/step.h"
#include "world/world.h"

namespace {

struct Stream {
    const char* name;
    int frameMs;       // 16 or 17 alternating (60 frames a second), or 1
    int aimEveryMs;    // the mouse reports a new position this often
};

constexpr Stream kStreams[] = {
    {"60 fps, the mouse moving all the time", 16, 16},
    {"1000 fps, a 125 Hz mouse moving all the time", 1, 8},
    {"1000 fps, a 1000 Hz mouse moving all the time", 1, 1},
};

constexpr int kMinutes = 10;

// Plays kMinutes of the stream, recorded into path when it is not empty. Returns the seconds of
// wall time the frames took (input, recorder and world step; no drawing).
double Play(const Stream& stream, const std::string& path)
{
    SetGameOverHandler(nullptr);  // the ship plays on without shields: ten minutes of input
    const GameStart start{12345u, 1, 640, 480, false};
    if (!path.empty()) {
        std::string reason;
        if (!BeginRecording(path, RecordingHeader{start.generator, 1, 640, 480, "2026-12-24T12:00:00Z"}, &reason)) {
            std::fprintf(stderr, "cannot record to %s: %s\n", path.c_str(), reason.c_str());
            std::exit(1);
        }
    }
    StartScriptedGame(start);
    std::uint32_t clock = 1000000;
    double last = clock * 0.001;
    std::uint32_t nextAim = clock;
    std::uint32_t nextPress = clock;
    const std::uint32_t end = clock + kMinutes * 60000u;
    const auto began = std::chrono::steady_clock::now();
    for (int frame = 0; clock < end; ++frame) {
        if (clock >= nextAim) {
            nextAim += static_cast<std::uint32_t>(stream.aimEveryMs);
            // A pointer sweeping on, a few pixels each report.
            const std::uint32_t report = clock / static_cast<std::uint32_t>(stream.aimEveryMs);
            const float x = static_cast<float>((report * 3) % 640) / 640.0f;
            const float y = 1.0f - static_cast<float>((report * 2) % 480) / 480.0f;
            SetAim(x, y);
            RecordAim(x, y);
        }
        if (clock >= nextPress) {
            nextPress += 500;
            FireLaser();
            RecordFire();
        }
        clock += static_cast<std::uint32_t>(stream.frameMs == 1 ? 1 : 16 + (frame % 3 == 0));
        const double now = clock * 0.001;
        const double dt = now - last;
        last = now;
        RecordStep(dt);
        UpdateWorld(dt);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (!path.empty()) {
        const FinishedRecording finished = FinishRecording();
        if (!finished.ok) {
            std::fprintf(stderr, "%s\n", finished.error.c_str());
            std::exit(1);
        }
    }
    return seconds;
}

long FileSize(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (argc > 1) {
        folder = argv[1];
    } else {
        char name[] = "/tmp/vektrel-recording-bench-XXXXXX";
        if (mkdtemp(name) == nullptr) {
            std::perror("mkdtemp");
            return 1;
        }
        folder = name;
    }
    std::printf("%d minutes of input per stream; recordings in %s\n", kMinutes, folder.c_str());
    int index = 0;
    for (const Stream& stream : kStreams) {
        const std::string path = folder + "/stream-" + std::to_string(++index) + ".vrec";
        double on = 1e30;
        double off = 1e30;
        for (int run = 0; run < 3; ++run) {  // the fastest of three, alternating, against the machine's load
            on = std::min(on, Play(stream, path));
            off = std::min(off, Play(stream, std::string()));
        }
        const double frames = stream.frameMs == 1 ? kMinutes * 60000.0 : kMinutes * 60000.0 / (50.0 / 3.0);
        const long bytes = FileSize(path);
        std::printf("%s:\n  %ld bytes a minute (%.1f MB an hour); a frame of input and step: %.3f us recorded, "
                    "%.3f us not\n  %s\n",
                    stream.name, bytes / kMinutes, bytes / static_cast<double>(kMinutes) * 60.0 / 1e6,
                    on / frames * 1e6, off / frames * 1e6, path.c_str());
    }
    return 0;
}

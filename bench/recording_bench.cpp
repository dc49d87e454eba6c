// The recorder's size and cost on typical input streams: ten minutes of play at 60 and at 1000
// frames a second, the millisecond clock giving the dts, a moving mouse and two presses a second,
// each stopped early when its game ends. Prints the bytes a minute of each, and the time a frame of
// input and world step takes with the recorder on and off. Keeps each recording in the folder given
// (made when it does not exist; a new temporary one by default), for timing `vektrel-sim --verify`
// on it; and a steered game of ten minutes or more (a player that flies through the barriers' gaps,
// then lets go), played to its end. Each recording is checked as `--verify` checks it, and the
// verdict printed. Usage: vektrel-recording-bench [FOLDER]
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "world/view.h"
#include "record/playback.h"
#include "record/recording.h"
#include "weapons/collision.h"
#include "weapons/laser.h"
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

bool streamOver = false;  // the stream's game ended: its recording ends with it

void NoteStreamOver(const WorldEvent& event)
{
    if (event.kind != WorldEventKind::GameOver) {
        return;
    }
    streamOver = true;
}

struct StreamRun {
    double seconds;   // wall time the frames took (input, recorder and world step; no drawing)
    double minutes;   // game time played
    long frames;
};

// Plays kMinutes of the stream, or less when its game ends first, recorded into path when it is not
// empty.
StreamRun Play(const Stream& stream, const std::string& path)
{
    world.events = NoteStreamOver;
    streamOver = false;
    const GameStart start{12345u, 1, 640, 480, false};
    if (!path.empty()) {
        std::string reason;
        if (!BeginRecording(path, RecordingHeader{start.generator, 1, 640, 480, "2026-12-24T12:00:00Z"}, &reason)) {
            std::fprintf(stderr, "cannot record to %s: %s\n", path.c_str(), reason.c_str());
            std::exit(1);
        }
    }
    StartScriptedGame(world, start);
    std::uint32_t clock = 1000000;
    double last = clock * 0.001;
    std::uint32_t nextAim = clock;
    std::uint32_t nextPress = clock;
    const std::uint32_t end = clock + kMinutes * 60000u;
    const auto began = std::chrono::steady_clock::now();
    long frames = 0;
    for (int frame = 0; clock < end && !streamOver; ++frame) {
        if (clock >= nextAim) {
            nextAim += static_cast<std::uint32_t>(stream.aimEveryMs);
            // A pointer sweeping on, a few pixels each report.
            const std::uint32_t report = clock / static_cast<std::uint32_t>(stream.aimEveryMs);
            const float x = static_cast<float>((report * 3) % 640) / 640.0f;
            const float y = 1.0f - static_cast<float>((report * 2) % 480) / 480.0f;
            SetAim(world, x, y);
            RecordAim(x, y);
        }
        if (clock >= nextPress) {
            nextPress += 500;
            FireLaser(world);
            RecordFire();
        }
        clock += static_cast<std::uint32_t>(stream.frameMs == 1 ? 1 : 16 + (frame % 3 == 0));
        const double now = clock * 0.001;
        const double dt = now - last;
        last = now;
        RecordStep(dt);
        UpdateWorld(world, dt);
        frames += 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const double minutes = (clock - 1000000u) / 60000.0;
    if (!path.empty()) {
        const FinishedRecording finished = FinishRecording();
        if (!finished.ok) {
            std::fprintf(stderr, "%s\n", finished.error.c_str());
            std::exit(1);
        }
    }
    return StreamRun{seconds, minutes, frames};
}

// The verdict of `vektrel-sim --verify` on the recording, as one indented line.
void PrintVerdict(const std::string& path)
{
    const VerifyResult result = VerifyRecording(path);
    std::printf("  verify: %s: %s\n", result.status == VerifyStatus::Proven ? "proven" : "NOT PROVEN",
                result.message.c_str());
}

// mkdir -p: each folder of the path made when it is missing.
bool MakeFolders(const std::string& path)
{
    for (std::size_t at = path.find('/', 1); ; at = path.find('/', at + 1)) {
        const std::string part = path.substr(0, at);
        if (!part.empty() && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            std::fprintf(stderr, "cannot make the folder %s: %s\n", part.c_str(), std::strerror(errno));
            return false;
        }
        if (at == std::string::npos) {
            return true;
        }
    }
}

// The aim whose eased value is the fraction: EaseCurve rises from 0 to 1, so halving finds it.
float AimFor(double fraction)
{
    float low = 0.0f;
    float high = 1.0f;
    for (int i = 0; i < 40; ++i) {
        const float middle = 0.5f * (low + high);
        (EaseCurve(middle) < fraction ? low : high) = middle;
    }
    return low;
}

// Where the steering player aims: the centre of the open cell of the next barrier nearest the ship,
// or the trench's middle when no barrier is ahead.
void SteerThroughNextGap(float& aimX, float& aimY)
{
    double x = 0.625;
    double z = 0.5;
    for (int row = world.shipY < 0.4f ? 0 : 1; row < kRowCount; ++row) {
        if (world.barrierRows[static_cast<std::size_t>(row)] == 0) {
            continue;
        }
        const BarrierCells cells = DecodeBarrier(world.barrierRows[static_cast<std::size_t>(row)]);
        double best = 1e9;
        for (int band = 0; band < 5; ++band) {
            for (int column = 0; column < 5; ++column) {
                const double cx = (column + 0.5) * 0.25;
                const double cz = (band + 0.5) * 0.2;
                const double d = (cx - world.shipX) * (cx - world.shipX) + (cz - world.shipZ) * (cz - world.shipZ);
                if (!cells.blocked[band][column] && d < best) {
                    best = d;
                    x = cx;
                    z = cz;
                }
            }
        }
        break;
    }
    aimX = AimFor((x - kShipHalfWidth) / 1.125);
    aimY = AimFor((z - 0.05) / 0.9);
}

// The aim at the nearest missile in flight, when the laser is ready: true when there is one to
// shoot at. The beam runs from the ship along (aim x - 0.5) w/h, cot(fov/2)/2, aim y - 0.5.
bool AimAtMissile(float& aimX, float& aimY)
{
    if (world.beamTimer > 0.0f || world.cooldown > 0.0f) {
        return false;
    }
    const Missile* nearest = nullptr;
    for (const Missile& missile : world.missiles) {
        if (missile.active != 0 && missile.position[1] > world.shipY + 0.6f &&
            (nearest == nullptr || missile.position[1] < nearest->position[1])) {
            nearest = &missile;
        }
    }
    if (nearest == nullptr) {
        return false;
    }
    const double forward = 0.5 / HalfViewTangent();
    const double ahead = nearest->position[1] - world.shipY;
    const double x = 0.5 + (nearest->position[0] - world.shipX) / ahead * forward * windowHeight / windowWidth;
    const double z = 0.5 + (nearest->position[2] - world.shipZ) / ahead * forward;
    aimX = static_cast<float>(std::clamp(x, 0.0, 1.0));
    aimY = static_cast<float>(std::clamp(z, 0.0, 1.0));
    return true;
}

bool longGameOver = false;

void NoteLongGameOver(const WorldEvent& event)
{
    if (event.kind != WorldEventKind::GameOver) {
        return;
    }
    longGameOver = true;
}

long FileSize(const std::string& path);

// A game steered through the gaps (60 or 1000 frames a second) for ten minutes at least, then left
// to end; returns its minutes. Without a path it is not recorded.
double PlayLongGame(const std::string& path, std::uint32_t generator, int frameMs)
{
    world.events = NoteLongGameOver;
    longGameOver = false;
    const GameStart start{generator, 1, 640, 480, false};
    std::string reason;
    if (!path.empty() &&
        !BeginRecording(path, RecordingHeader{start.generator, 1, 640, 480, "2026-12-24T12:00:00Z"}, &reason)) {
        std::fprintf(stderr, "cannot record to %s: %s\n", path.c_str(), reason.c_str());
        std::exit(1);
    }
    StartScriptedGame(world, start);
    std::uint32_t clock = 1000000;
    double last = clock * 0.001;
    double played = 0.0;
    for (int frame = 0; !longGameOver && played < 3 * 3600.0; ++frame) {
        float x = 0.5f;
        float y = 0.5f;
        const bool shoot = played < 600.0 && AimAtMissile(x, y);
        if (played < 600.0 && !shoot) {
            SteerThroughNextGap(x, y);
        }
        if (x != world.aimX || y != world.aimY) {
            SetAim(world, x, y);
            RecordAim(x, y);
        }
        if (shoot) {
            FireLaser(world);
            RecordFire();
        }
        clock += static_cast<std::uint32_t>(frameMs == 1 ? 1 : 16 + (frame % 3 == 0));
        const double now = clock * 0.001;
        const double dt = now - last;
        last = now;
        played += dt;
        RecordStep(dt);
        UpdateWorld(world, dt);
    }
    if (path.empty()) {
        return played / 60.0;
    }
    const FinishedRecording finished = FinishRecording();
    if (!finished.ok) {
        std::fprintf(stderr, "%s\n", finished.error.c_str());
        std::exit(1);
    }
    std::printf("a steered game at %d frames a second: %.1f minutes, score %d, level %d, %ld bytes\n  %s\n",
                frameMs == 1 ? 1000 : 60, played / 60.0,
                finished.score, finished.level, FileSize(path), path.c_str());
    PrintVerdict(path);
    return played / 60.0;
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
        if (!MakeFolders(folder)) {
            return 1;
        }
    } else {
        char name[] = "/tmp/vektrel-recording-bench-XXXXXX";
        if (mkdtemp(name) == nullptr) {
            std::perror("mkdtemp");
            return 1;
        }
        folder = name;
    }
    std::printf("%d minutes of input per stream at most (less when its game ends); recordings in %s\n", kMinutes,
                folder.c_str());
    int index = 0;
    for (const Stream& stream : kStreams) {
        const std::string path = folder + "/stream-" + std::to_string(++index) + ".vrec";
        double on = 1e30;
        double off = 1e30;
        StreamRun played{};
        for (int run = 0; run < 3; ++run) {  // the fastest of three, alternating, against the machine's load
            played = Play(stream, path);
            on = std::min(on, played.seconds);
            off = std::min(off, Play(stream, std::string()).seconds);
        }
        const double frames = static_cast<double>(played.frames);
        const double perMinute = static_cast<double>(FileSize(path)) / played.minutes;
        std::printf("%s, %.1f minutes:\n  %.0f bytes a minute (%.1f MB an hour); a frame of input and step: "
                    "%.3f us recorded, %.3f us not\n  %s\n",
                    stream.name, played.minutes, perMinute, perMinute * 60.0 / 1e6, on / frames * 1e6,
                    off / frames * 1e6, path.c_str());
        PrintVerdict(path);
    }
    // The first generator state whose game the steering player keeps going for ten minutes.
    for (const int frameMs : {16, 1}) {
        for (std::uint32_t generator = 1; generator < 200; ++generator) {
            if (PlayLongGame(std::string(), generator, frameMs) > 10.0) {
                PlayLongGame(folder + "/steered-" + std::to_string(frameMs == 1 ? 1000 : 60) + ".vrec", generator,
                             frameMs);
                break;
            }
        }
    }
    return 0;
}

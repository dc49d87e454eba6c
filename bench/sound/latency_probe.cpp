// Sound latency probe: the time from a world event to its first sample leaving the audio thread.
// Runs the game's own sound output code with SDL's disk driver writing into a pipe, hands it a beam
// event every 400 ms and times the first nonzero sample read back. The disk driver writes through a
// 4 KB stdio buffer (two callbacks of 512 frames), so a figure can hold one buffer more than the
// game's handoff. Usage: vektrel-sound-latency [EVENTS]
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <thread>
#include <vector>

#include "audio/sound.h"
#include "audio/synth.h"
#include "platform/sdl_audio.h"
#include "world/world.h"

namespace {

double NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

std::atomic<double> eventAt{0.0};   // when the pending event was handed over; 0 for none
std::atomic<double> heardAt{0.0};   // when its first nonzero sample was read back

void ReadSamples(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY);
    std::int16_t samples[2048];
    for (;;) {
        const ssize_t got = read(fd, samples, sizeof samples);
        if (got <= 0) {
            return;
        }
        const double now = NowMs();
        if (eventAt.load() == 0.0 || heardAt.load() != 0.0) {
            continue;
        }
        for (ssize_t i = 0; i < got / 2; ++i) {
            if (samples[i] != 0) {
                heardAt.store(now);
                break;
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const int events = argc > 1 ? std::atoi(argv[1]) : 40;
    char folder[] = "/tmp/vektrel-latency.XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        return 1;
    }
    const std::string path = std::string(folder) + "/samples";
    mkfifo(path.c_str(), 0600);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    std::thread reader(ReadSamples, path);
    reader.detach();

    world.demo = 0;
    SetMuted(false);
    // As the game does it: the effects, the output opened, and a thread of its own keeping it.
    PrepareSound();
    if (!OpenAudioOutput({kSampleRate, kSoundChannels, 512, FillSound, SoundWanted})) {
        return 1;
    }
    SetSoundWakeHandler(WakeAudioOutput);
    SetSoundOutputOpen(true);
    std::thread keeper(KeepAudioOutput);
    keeper.detach();
    usleep(300000);
    std::vector<double> latencies;
    for (int i = 0; i < events; ++i) {
        usleep(400000 + (i * 7919) % 10000);  // the beam's 0.22 s is over; a varying phase
        heardAt.store(0.0);
        eventAt.store(NowMs());
        PlayEventSound(WorldEvent{WorldEventKind::BeamFired, 0.625f, 0.5f});
        const double deadline = NowMs() + 500.0;
        while (heardAt.load() == 0.0 && NowMs() < deadline) {
            usleep(200);
        }
        if (heardAt.load() != 0.0) {
            latencies.push_back(heardAt.load() - eventAt.load());
        }
        eventAt.store(0.0);
    }
    std::sort(latencies.begin(), latencies.end());
    if (latencies.empty()) {
        std::printf("no event was heard\n");
        return 1;
    }
    std::printf("%zu of %d events heard; event to first sample read back: least %.2f ms, median %.2f ms, "
                "most %.2f ms\n",
                latencies.size(), events, latencies.front(), latencies[latencies.size() / 2], latencies.back());
    unlink(path.c_str());
    rmdir(folder);
    std::fflush(stdout);
    std::_Exit(0);  // the pipe's reader is still blocked; the device needs no orderly close here
}

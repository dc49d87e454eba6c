// The sound's loudness, measured as BS.1770 has it: for each effect played alone (centred, full
// gain) its loudest 400 ms and its integrated loudness, in full and through a 250 Hz high-pass (a
// small speaker), and its share of energy above 250 Hz; then a minute of busy play through the
// game's own mixer, music included: momentary max, integrated, the limiter's deepest cut, each kind
// of event against the beam, the loudness range and the true peak; the music alone (clicks, tuning,
// how alike its phrases are) and what the mixing and the synthesis cost. With a folder, writes each
// effect and the minute there as 16-bit WAV files.
// Usage: vektrel-sound-measure [FOLDER]
//        vektrel-sound-measure --raw FILE   (a raw recording of the output: its loudness and peaks)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "audio/loudness.h"
#include "audio/mixer.h"
#include "audio/sound.h"
#include "audio/synth.h"
#include "bench/sound/figures.h"
#include "weapons/laser.h"
#include "world/random.h"
#include "world/start.h"
#include "world/step.h"
#include "world/world.h"
#include "world/world_events.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A second-order Butterworth high-pass at 250 Hz.
struct HighPass {
    double b0, b1, b2, a1, a2, z1 = 0.0, z2 = 0.0;
    HighPass()
    {
        const double k = std::tan(kPi * 250.0 / kSampleRate);
        const double norm = 1.0 / (1.0 + std::sqrt(2.0) * k + k * k);
        b0 = norm;
        b1 = -2.0 * norm;
        b2 = norm;
        a1 = 2.0 * (k * k - 1.0) * norm;
        a2 = (1.0 - std::sqrt(2.0) * k + k * k) * norm;
    }
    double Run(double x)
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// Little-endian 16-bit PCM.
void WriteWav(const std::string& path, const std::vector<std::int16_t>& samples, int channels)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "vektrel-sound-measure: cannot write %s\n", path.c_str());
        return;
    }
    const auto put32 = [file](std::uint32_t v) { std::fwrite(&v, 4, 1, file); };
    const auto put16 = [file](std::uint16_t v) { std::fwrite(&v, 2, 1, file); };
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, file);
    put32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, file);
    put32(16);
    put16(1);
    put16(static_cast<std::uint16_t>(channels));
    put32(kSampleRate);
    put32(static_cast<std::uint32_t>(kSampleRate * channels * 2));
    put16(static_cast<std::uint16_t>(channels * 2));
    put16(16);
    std::fwrite("data", 1, 4, file);
    put32(bytes);
    std::fwrite(samples.data(), 2, samples.size(), file);
    std::fclose(file);
}

int PeakSample(const std::vector<std::int16_t>& samples)
{
    int peak = 0;
    for (const std::int16_t s : samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return peak;
}

// The stereo frames the mixer gives for one effect alone, centred at full gain, followed by half a
// second; each call is the effect's next play, varied by the mixer as in the game.
std::vector<std::int16_t> PlayAlone(Effect effect)
{
    StartVoice(effect, 1.0f, 0.0f);
    const int frames = EffectSound(effect).count * 11 / 10 + kSampleRate / 2;
    std::vector<std::int16_t> out(2 * static_cast<std::size_t>(frames));
    MixFrames(out.data(), frames);
    return out;
}

struct Figures {
    double momentary;
    double integrated;
    double highMomentary;   // through the high-pass
    double highShare;       // energy above 250 Hz over all, 0..1
};

Figures Measure(const std::vector<std::int16_t>& stereo)
{
    LoudnessMeter full(2);
    LoudnessMeter high(2);
    full.Add(stereo.data(), static_cast<int>(stereo.size() / 2));
    HighPass left;
    HighPass right;
    std::vector<float> filtered(stereo.size());
    double all = 0.0;
    double above = 0.0;
    for (std::size_t i = 0; i < stereo.size(); i += 2) {
        const double l = stereo[i] / 32767.0;
        const double r = stereo[i + 1] / 32767.0;
        filtered[i] = static_cast<float>(left.Run(l));
        filtered[i + 1] = static_cast<float>(right.Run(r));
        all += l * l + r * r;
        above += static_cast<double>(filtered[i]) * filtered[i] + static_cast<double>(filtered[i + 1]) * filtered[i + 1];
    }
    high.Add(filtered.data(), static_cast<int>(filtered.size() / 2));
    return {full.MomentaryMax(), full.Integrated(), high.MomentaryMax(), all > 0.0 ? above / all : 0.0};
}

// Twenty seconds of the music bed alone at the first level's tempo and key, as play runs.
std::vector<std::int16_t> MusicAlone()
{
    return RenderMusic(1, 20.0);
}

// The busy session's figures: each kind of event against the beam as the player hears them, the
// loudness range and the true peak.
void PrintSession(const BusySession& session)
{
    const EventFigures& beam = session.events[static_cast<std::size_t>(Effect::Beam)];
    std::printf("\nA busy minute of play (seed 31, from level 4, firing 1.8 shots a second, with the music): what each\n"
                "kind of event added to the mix, the median of each play's momentary maximum (LUFS) and against\n"
                "the beam's (LU), and the median the distance took off\n");
    std::printf("%-18s %6s %9s %9s %9s\n", "event", "plays", "momentary", "vs beam", "distance");
    for (int e = 0; e < kEffectCount; ++e) {
        const EventFigures& f = session.events[static_cast<std::size_t>(e)];
        if (f.count == 0) {
            continue;
        }
        std::printf("%-18s %6d %9.1f %+9.1f %8.1f dB\n", EffectPlan(static_cast<Effect>(e)).name, f.count, f.medianMomentary,
                    f.medianMomentary - beam.medianMomentary, f.medianDistanceDb);
    }
    std::printf("busy minute: loudness range %.1f LU; true peak %.2f dBTP; sample peak %.2f dBFS\n",
                LoudnessRange(session.mix), TruePeakDb(session.mix),
                20.0 * std::log10(std::max(1, PeakSample(session.mix)) / 32768.0));
    std::printf("busy minute: the audio thread's share while firing %.2f %% of a core\n", 100.0 * session.fillShare);
}

// The music's figures: its energy over 12 kHz (clicks), its tuning, and how alike its phrases are.
void PrintMusic()
{
    std::printf("\nThe music alone, a minute at each level's tempo and key: energy above 12 kHz (dBFS), its loudest\n"
                "5 ms in a hundred over the median 5 ms (dB), and the energy at the pitches over the quarter tones\n");
    for (const int level : {1, 4, 8}) {
        const std::vector<std::int16_t> music = RenderMusic(level, 60.0);
        const HighBand high = HighBandEnergy(music, 12000.0);
        std::printf("music, level %d: above 12 kHz %.1f dBFS, bursts %.1f dB over the floor; in tune by %.1f dB\n", level,
                    high.levelDb, high.burstDb, TuningDb(music));
    }
    const std::vector<std::int16_t> bed = RenderMusic(1, 300.0);
    const std::vector<double> similar = PhraseSimilarities(bed, kSampleRate / 4.0, 64);
    std::printf("music, 5 minutes at level 1: phrase-to-phrase similarity median %.3f, from %.3f to %.3f over %zu pairs\n",
                Median(similar), *std::min_element(similar.begin(), similar.end()),
                *std::max_element(similar.begin(), similar.end()), similar.size());
}

void PrintCost()
{
    std::printf("\n");
    for (const bool afterMusic : {false, true}) {
        const SilenceTiming silence = TimeSilence(300.0, afterMusic);
        std::printf("silence after %s: a 512-frame fill takes %.2f us (median) over the first 30 s and %.2f us over\n"
                    "the last 30 s of 5 minutes (%.2f times)\n", afterMusic ? "the music" : "an explosion",
                    silence.early, silence.late, silence.late / silence.early);
    }
    std::printf("start-up: the effects' synthesis takes %.1f ms (median of 5)\n", SynthesisMilliseconds());
}

// A recording of the game's output (raw 16-bit stereo at 48 kHz, as SDL's disk driver writes it):
// its length, loudness, loudness range and peaks.
int MeasureRaw(const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "vektrel-sound-measure: cannot read %s\n", path);
        return 1;
    }
    std::vector<std::int16_t> samples;
    std::int16_t buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, sizeof buffer[0], 4096, file)) > 0) {
        samples.insert(samples.end(), buffer, buffer + got);
    }
    std::fclose(file);
    samples.resize(samples.size() / 2 * 2);
    LoudnessMeter meter(2);
    meter.Add(samples.data(), static_cast<int>(samples.size() / 2));
    std::printf("%s: %.1f s; integrated %.1f LUFS, momentary max %.1f LUFS, loudness range %.1f LU;\n"
                "true peak %.2f dBTP, sample peak %.2f dBFS\n", path, static_cast<double>(samples.size() / 2) / kSampleRate,
                meter.Integrated(), meter.MomentaryMax(), LoudnessRange(samples), TruePeakDb(samples),
                20.0 * std::log10(std::max(1, PeakSample(samples)) / 32768.0));
    return 0;
}

// Each effect alone, centred, at full gain: the mean of its first plays, the first kept in the folder.
void PrintEffects(const std::string& folder)
{
    std::printf("Loudness in LUFS (BS.1770, 400 ms windows), each effect alone, centred, at full gain, the mean\n"
                "of its first plays; >250 Hz: the share of its energy above 250 Hz\n");
    std::printf("%-18s %9s %9s %13s %9s %8s\n", "effect", "table", "momentary", "momentary>250", "integr.",
                ">250 Hz");
    constexpr int kPlays = 9;
    for (int e = 0; e < kEffectCount; ++e) {
        const auto effect = static_cast<Effect>(e);
        ResetMixer();
        Figures sum{};
        double least = 0.0;
        double most = -200.0;
        for (int play = 0; play < kPlays; ++play) {
            const std::vector<std::int16_t> samples = PlayAlone(effect);
            const Figures f = Measure(samples);
            sum = {sum.momentary + f.momentary, sum.integrated + f.integrated, sum.highMomentary + f.highMomentary,
                   sum.highShare + f.highShare};
            least = std::min(least, f.momentary);
            most = std::max(most, f.momentary);
            if (play == 0 && !folder.empty()) {
                WriteWav(folder + "/" + EffectPlan(effect).name + ".wav", samples, 2);
            }
        }
        std::printf("%-18s %9.1f %9.1f %13.1f %9.1f %7.0f%%  (momentary %.1f to %.1f over %d plays)\n",
                    EffectPlan(effect).name, EffectPlan(effect).loudness, sum.momentary / kPlays,
                    sum.highMomentary / kPlays, sum.integrated / kPlays, 100.0 * sum.highShare / kPlays, least, most,
                    kPlays);
    }
}

// A rendered busy minute of play: its loudness, the limiter's work and its dead silence.
BusySession PrintBusyMinute()
{
    BusySession session = RenderBusySession(31, 60.0);
    const std::vector<std::int16_t>& busy = session.mix;
    const Figures f = Measure(busy);
    std::printf("%-18s %9s %9.1f %13.1f %9.1f %7.0f%%\n", "busy-minute", "-", f.momentary, f.highMomentary,
                f.integrated, 100.0 * f.highShare);
    std::printf("busy minute: the limiter's deepest cut %.1f dB; cut by more than 1 dB for %.0f ms of the minute\n",
                session.lowestLimiterDb, session.limitedMs);
    int silentBlocks = 0;
    const std::size_t block = 2 * kSampleRate / 10;
    for (std::size_t at = 0; at + block <= busy.size(); at += block) {
        silentBlocks += std::all_of(busy.begin() + static_cast<long>(at), busy.begin() + static_cast<long>(at + block),
                                    [](std::int16_t v) { return v == 0; }) ? 1 : 0;
    }
    std::printf("busy minute: %.1f %% of its 100 ms blocks are dead silence\n",
                100.0 * silentBlocks / static_cast<double>(busy.size() / block));
    return session;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--raw") == 0) {
        return MeasureRaw(argv[2]);
    }
    const std::string folder = argc > 1 ? argv[1] : "";
    SynthesizeEffects();
    PrintEffects(folder);
    const std::vector<std::int16_t> music = MusicAlone();
    const Figures m = Measure(music);
    std::printf("%-18s %9s %9.1f %13.1f %9.1f %7.0f%%\n", "music-bed", "-", m.momentary, m.highMomentary,
                m.integrated, 100.0 * m.highShare);
    if (!folder.empty()) {
        WriteWav(folder + "/music-bed.wav", music, 2);
    }
    const BusySession session = PrintBusyMinute();
    PrintSession(session);
    PrintMusic();
    PrintCost();
    if (!folder.empty()) {
        WriteWav(folder + "/busy-minute.wav", session.mix, 2);
    }
    return 0;
}

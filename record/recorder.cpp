// The recorder: a player's game written as it is played. The frame thread formats whole lines into
// a fixed ring; a writer thread of the recorder's own takes them to the file every 50 ms, so nothing
// on the frame path allocates or waits for the disk. A crash or a kill loses at most the lines of
// the last 50 ms and the step run still being counted: what is on disk is a playable prefix.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "record/recording.h"
#include "record/script.h"
#include "record/state_line.h"
#include "world/world.h"

namespace {

// 1 MiB holds over half a minute of the busiest input; the writer empties it every 50 ms, or as soon
// as it is half full. Policy for a full ring (a disk that stalls for that long): the recording is
// given up, the game plays on.
constexpr std::size_t kRingSize = 1u << 20;
constexpr auto kWriteInterval = std::chrono::milliseconds(50);
// A check line (the state line's digest) every this many steps: 8 s at 60 frames per second, half
// a second at 1000. Each costs one state line's formatting on the frame it lands in.
constexpr std::uint64_t kCheckEvery = 500;
constexpr std::size_t kLongestLine = 128;  // no line the recorder writes is longer

std::array<char, kRingSize> ring;
std::atomic<std::uint64_t> ringHead{0};  // bytes ever published; written by the frame thread
std::atomic<std::uint64_t> ringTail{0};  // bytes ever taken to the file; written by the writer

std::thread writer;
std::mutex writerMutex;
std::condition_variable writerWake;
bool writerStop = false;             // under writerMutex
std::atomic<int> writeError{0};      // errno of the writer's first failed write; 0 while none
std::atomic<bool> drainSoon{false};  // the ring is half full: the writer is woken before its time

int fileDescriptor = -1;
bool recording = false;              // between BeginRecording and the finish or abandon
bool ringOverflowed = false;         // the ring was full once: the recording is given up
RecordingHeader startHeader;
std::string recordingPath;

std::uint64_t stepsRecorded = 0;     // dts recorded, i.e. UpdateWorld calls of the game so far
std::uint64_t lastCheckAt = 0;       // step count of the last check line
std::uint64_t runningDigest = kFnvOffsetBasis;  // the state before each step so far, folded
double runDt = 0.0;                  // the step length of the run being counted
std::int32_t runCount = 0;           // steps in that run; 0 for none
std::array<double, kStepSlotCount> slotDt{};
std::array<bool, kStepSlotCount> slotSet{};
int nextSlot = 0;                    // the slot a new step length takes (round robin)
bool aimPending = false;             // an aim received but not yet written (only the last counts)
float pendingX = 0.0f, pendingY = 0.0f;
bool aimWritten = false;             // an aim was written; lastX, lastY hold it
float lastX = 0.0f, lastY = 0.0f;
bool pointKnown = false;             // the last aim was written as a pixel: pointX, pointY
std::int32_t pointX = 0, pointY = 0;
std::int32_t lastWidth = 0, lastHeight = 0;  // the window size last written

// Takes every whole line published so far to the file, in one write of the ring's one or two
// pieces, so that a kill never leaves half a line on disk. After a failed write nothing more is
// written.
void DrainRing()
{
    const std::uint64_t head = ringHead.load(std::memory_order_acquire);
    std::uint64_t tail = ringTail.load(std::memory_order_relaxed);
    while (tail < head && writeError.load(std::memory_order_relaxed) == 0) {
        const std::size_t at = static_cast<std::size_t>(tail % kRingSize);
        const std::size_t size = static_cast<std::size_t>(head - tail);
        const std::size_t first = std::min(size, kRingSize - at);
        iovec pieces[2] = {{ring.data() + at, first}, {ring.data(), size - first}};
        const ssize_t wrote = ::writev(fileDescriptor, pieces, size > first ? 2 : 1);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            writeError.store(wrote < 0 ? errno : EIO, std::memory_order_relaxed);
            break;
        }
        tail += static_cast<std::uint64_t>(wrote);
    }
    ringTail.store(writeError.load(std::memory_order_relaxed) != 0 ? head : tail, std::memory_order_release);
}

void WriterLoop()
{
    std::unique_lock<std::mutex> lock(writerMutex);
    for (;;) {
        writerWake.wait_for(lock, kWriteInterval,
                            [] { return writerStop || drainSoon.load(std::memory_order_relaxed); });
        drainSoon.store(false, std::memory_order_relaxed);
        const bool stopping = writerStop;
        lock.unlock();
        DrainRing();
        if (stopping) {
            return;
        }
        lock.lock();
    }
}

void StopWriter()
{
    {
        const std::lock_guard<std::mutex> lock(writerMutex);
        writerStop = true;
    }
    writerWake.notify_one();
    if (writer.joinable()) {
        writer.join();
    }
}

// Publishes one whole line; a line that does not fit gives the recording up.
void PublishLine(const char* text, std::size_t size)
{
    if (ringOverflowed) {
        return;
    }
    const std::uint64_t head = ringHead.load(std::memory_order_relaxed);
    const std::uint64_t tail = ringTail.load(std::memory_order_acquire);
    if (head - tail + size > kRingSize) {
        ringOverflowed = true;
        return;
    }
    const std::size_t at = static_cast<std::size_t>(head % kRingSize);
    const std::size_t first = std::min(size, kRingSize - at);
    std::memcpy(ring.data() + at, text, first);
    std::memcpy(ring.data(), text + first, size - first);
    ringHead.store(head + size, std::memory_order_release);
    // Waking the writer takes no lock: a wake lost to the race is made up by its timer.
    if (head + size - tail > kRingSize / 2 && !drainSoon.exchange(true, std::memory_order_relaxed)) {
        writerWake.notify_one();
    }
}

// A line built in a fixed buffer from words and numbers, each number in its shortest form that
// reads back to the same value.
class Line {
public:
    Line& Word(const char* text)
    {
        Separate();
        const std::size_t size = std::min(std::strlen(text), kLongestLine - used_ - 1);
        std::memcpy(text_ + used_, text, size);
        used_ += size;
        return *this;
    }
    template <typename T>
    Line& Number(T value)
    {
        Separate();
        used_ = static_cast<std::size_t>(std::to_chars(text_ + used_, text_ + kLongestLine - 1, value).ptr - text_);
        return *this;
    }
    Line& Hex(std::uint64_t value)
    {
        Separate();
        WriteDigest(value, text_ + used_);
        used_ += kDigestDigits;
        return *this;
    }
    void Publish()
    {
        text_[used_++] = '\n';
        PublishLine(text_, used_);
    }

private:
    void Separate()
    {
        if (used_ > 0) {
            text_[used_++] = ' ';
        }
    }
    char text_[kLongestLine];
    std::size_t used_ = 0;
};

void FlushRun()
{
    if (runCount == 0) {
        return;
    }
    int slot = -1;
    for (int i = 0; i < kStepSlotCount; ++i) {
        // Compared bit for bit: the dts are equal only when they are the same double.
        if (slotSet[static_cast<std::size_t>(i)] &&
            std::memcmp(&slotDt[static_cast<std::size_t>(i)], &runDt, sizeof runDt) == 0) {
            slot = i;
            break;
        }
    }
    if (slot < 0) {
        slot = nextSlot;
        nextSlot = (nextSlot + 1) % kStepSlotCount;
        slotDt[static_cast<std::size_t>(slot)] = runDt;
        slotSet[static_cast<std::size_t>(slot)] = true;
        Line().Word("dt").Number(slot).Number(runDt).Publish();
    }
    Line line;
    line.Word("s").Number(slot);
    if (runCount > 1) {
        line.Number(runCount);
    }
    line.Publish();
    runCount = 0;
}

bool SameFloat(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The pending aim as the pixel the mouse or the pad pointed at, when it is one (a third of the
// bytes, less again as a move from the last pixel), else as the two floats.
void WriteAim()
{
    const auto x = static_cast<std::int32_t>(std::lround(static_cast<double>(pendingX) * lastWidth));
    const auto y = static_cast<std::int32_t>(std::lround((1.0 - static_cast<double>(pendingY)) * lastHeight));
    if (!SameFloat(PointAimX(x, lastWidth), pendingX) || !SameFloat(PointAimY(y, lastHeight), pendingY)) {
        Line().Word("aim").Number(pendingX).Number(pendingY).Publish();
        pointKnown = false;
        return;
    }
    if (pointKnown) {
        Line().Word("m").Number(x - pointX).Number(y - pointY).Publish();
    } else {
        Line().Word("p").Number(x).Number(y).Publish();
    }
    pointKnown = true;
    pointX = x;
    pointY = y;
}

// The last aim received goes out before anything that could read it: SetAim only stores the aim,
// so the aims between two other inputs come down to the last of them.
void FlushAim()
{
    if (!aimPending) {
        return;
    }
    aimPending = false;
    if (aimWritten && pendingX == lastX && pendingY == lastY &&
        std::signbit(pendingX) == std::signbit(lastX) && std::signbit(pendingY) == std::signbit(lastY)) {
        return;
    }
    FlushRun();
    WriteAim();
    aimWritten = true;
    lastX = pendingX;
    lastY = pendingY;
}

void FlushInputs()
{
    FlushAim();
    FlushRun();
}

// The text kept for a header word: printable, no blanks, at most 64 characters.
std::string HeaderWord(const std::string& text)
{
    std::string word = text.substr(0, 64);
    for (char& c : word) {
        if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7E) {
            c = '_';
        }
    }
    return word.empty() ? "unknown" : word;
}

std::int32_t WindowSide(int side)
{
    return std::max(1, std::min(side, static_cast<int>(kMaxWindowSide)));
}

void WriteHeader(const RecordingHeader& header)
{
    Line().Word(kRecordingFormatName).Number(kRecordingFormatVersion).Publish();
    Line().Word("version").Word(VEKTREL_VERSION).Publish();
    Line().Word("date").Word(HeaderWord(header.date).c_str()).Publish();
    Line().Word("generator").Number(header.generatorState).Publish();
    Line().Word("level").Number(std::max(1, std::min(header.level, kMaxLevel))).Publish();
    lastWidth = WindowSide(header.windowWidth);
    lastHeight = WindowSide(header.windowHeight);
    Line().Word("window").Number(lastWidth).Number(lastHeight).Publish();
}

void ResetInputs()
{
    stepsRecorded = 0;
    lastCheckAt = 0;
    runningDigest = kFnvOffsetBasis;
    runCount = 0;
    slotSet.fill(false);
    nextSlot = 0;
    aimPending = false;
    aimWritten = false;
    pointKnown = false;
    ringOverflowed = false;
    writeError.store(0);
    ringHead.store(0);
    ringTail.store(0);
}

// Stops the writer, flushes the file to disk and closes it. Returns what went wrong, or empty.
std::string CloseRecording()
{
    StopWriter();
    recording = false;
    std::string error;
    if (ringOverflowed) {
        error = "the disk did not keep up with the game";
    } else if (const int failed = writeError.load(); failed != 0) {
        error = std::strerror(failed);
    } else if (::fsync(fileDescriptor) != 0) {
        error = std::strerror(errno);
    } else if (struct stat info {}; fstat(fileDescriptor, &info) == 0 && info.st_nlink == 0) {
        // Written whole to a file no folder names any more: it goes with the close.
        error = "it was removed while the game was played";
    }
    if (::close(fileDescriptor) != 0 && error.empty() && errno != EINTR) {
        error = std::strerror(errno);
    }
    fileDescriptor = -1;
    return error;
}

}  // namespace

bool BeginRecording(const std::string& path, const RecordingHeader& header, std::string* reason)
{
    AbandonRecording();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (reason != nullptr) {
            *reason = std::strerror(errno);
        }
        return false;
    }
    fileDescriptor = fd;
    recordingPath = path;
    startHeader = header;
    startHeader.windowWidth = WindowSide(header.windowWidth);
    startHeader.windowHeight = WindowSide(header.windowHeight);
    ResetInputs();
    WriteHeader(header);
    writerStop = false;
    writer = std::thread(WriterLoop);
    recording = true;
    // However the process ends by exit (Esc, Q, the close button), a game still open keeps its
    // prefix and the writer is joined before its thread object goes.
    static const bool abandonAtExit = std::atexit(AbandonRecording) == 0;
    (void)abandonAtExit;
    return true;
}

void RecordStep(double dt)
{
    if (!recording) {
        return;
    }
    FlushAim();
    if (stepsRecorded > 0 && stepsRecorded % kCheckEvery == 0 && lastCheckAt != stepsRecorded) {
        // Every state the game has stepped from so far, as the replay has them at this point of
        // the file: each with every input before its step applied.
        FlushRun();
        Line().Word("check").Number(stepsRecorded).Hex(runningDigest).Publish();
        lastCheckAt = stepsRecorded;
    }
    runningDigest = FoldState(world, runningDigest, stepsRecorded, false);
    if (runCount > 0 && runCount < INT32_MAX && std::memcmp(&dt, &runDt, sizeof dt) == 0) {
        runCount += 1;
    } else {
        FlushRun();
        runDt = dt;
        runCount = 1;
    }
    stepsRecorded += 1;
}

void RecordAim(float x, float y)
{
    if (!recording) {
        return;
    }
    aimPending = true;
    pendingX = x;
    pendingY = y;
}

void RecordFire()
{
    if (!recording) {
        return;
    }
    FlushInputs();
    Line().Word("fire").Publish();
}

void RecordWindow(int width, int height)
{
    if (!recording) {
        return;
    }
    const std::int32_t w = WindowSide(width);
    const std::int32_t h = WindowSide(height);
    if (w == lastWidth && h == lastHeight) {
        return;
    }
    FlushInputs();
    Line().Word("window").Number(w).Number(h).Publish();
    lastWidth = w;
    lastHeight = h;
}

bool RecordingOpen()
{
    return recording;
}

FinishedRecording FinishRecording()
{
    FinishedRecording finished{};
    if (!recording) {
        finished.ok = false;
        finished.error = "no game is being recorded";
        return finished;
    }
    FlushInputs();
    const std::uint64_t digest = FoldState(world, runningDigest, stepsRecorded, true);
    Line()
        .Word("end")
        .Number(world.score)
        .Number(world.level)
        .Number(world.rowsPassed)
        .Hex(digest)
        .Publish();
    const std::string error = CloseRecording();
    finished.digest = DigestText(digest);
    finished.ok = error.empty();
    finished.path = recordingPath;
    finished.score = world.score;
    finished.level = world.level;
    finished.rows = world.rowsPassed;
    finished.date = HeaderWord(startHeader.date);
    finished.windowWidth = startHeader.windowWidth;
    finished.windowHeight = startHeader.windowHeight;
    if (!error.empty()) {
        finished.error = "cannot write the recording " + QuotePath(recordingPath) + ": " + error;
    }
    return finished;
}

void AbandonRecording()
{
    if (!recording) {
        return;
    }
    FlushInputs();
    CloseRecording();
}

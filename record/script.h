// The script language of the replay tool and of the game's recordings: reading and checking a
// script in full, and the number fields it is made of. Writes nothing but the results it returns.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include "common/quote.h"
#include "world/view.h"

// The recording format this build writes, "vektrel-recording 2" on a recording's first line. It
// reads the first format too: its check and end digests are of the state line at that step alone,
// where the second's are the running digest of every step's state (record/state_line.h).
constexpr const char* kRecordingFormatName = "vektrel-recording";
constexpr std::int32_t kRecordingFormatVersion = 2;
constexpr std::int32_t kOldestRecordingFormatVersion = 1;

// A gun row at level L takes L draws and the level lasts 40 L rows: 10000 is far beyond any game
// and keeps every count of the world well inside 32 bits.
constexpr int kMaxLevel = 10000;

// The stored step lengths a recording names by number ("dt I DT", then "s I [N]").
constexpr int kStepSlotCount = 16;

enum class CommandKind { Aim, Fire, Step, Window, Check };

struct ScriptCommand {
    CommandKind kind;
    std::uint64_t line;       // 1-based line of the script it came from
    float x = 0.0f;           // aim: each in [0, 1]
    float y = 0.0f;
    double dt = 0.0;          // step: seconds, finite, not negative
    std::int32_t count = 1;   // step: UpdateWorld calls, 1 or more
    std::int32_t width = 0;   // window: pixels, 1 .. kMaxWindowSide
    std::int32_t height = 0;
    std::uint64_t step = 0;   // check: the steps run before it
    std::uint64_t digest = 0; // check: of the state line at that point
};

// What a recording's header and closing line say. A plain script has none of it.
struct RecordingFacts {
    bool isRecording = false;     // the first command line names the format
    std::int32_t formatVersion = 0;
    std::string gameVersion;      // "version V"; empty when absent
    std::string date;             // "date D"; empty when absent
    bool hasGenerator = false;    // "generator S": the generator's state before the game starts
    std::uint32_t generator = 0;
    bool hasLevel = false;        // "level L"
    std::int32_t level = 1;
    bool hasWindow = false;       // a "window W H" before the first step
    std::int32_t windowWidth = 0;
    std::int32_t windowHeight = 0;
    bool hasEnd = false;          // "end SCORE LEVEL ROWS DIGEST": the game's closing line
    std::int32_t endScore = 0;
    std::int32_t endLevel = 0;
    std::int32_t endRows = 0;
    std::uint64_t endDigest = 0;
};

struct ScriptParse {
    std::vector<ScriptCommand> commands;
    RecordingFacts facts;
    std::string error;
    // Set with the error when the script is a recording of a format version this build does not read.
    bool otherFormat = false;
    bool readFailed = false;  // the error is a failed read of the file, not a line of it
};

// The aim a pointer at pixel column x (row y, counted from the top) of a window width (height)
// pixels wide (high) gives, as the play screen reads the mouse and the pad: x / width across,
// 1 - y / height up, in single precision, clamped to [0, 1]. "p X Y" and "m DX DY" aim this way.
float PointAimX(std::int32_t x, std::int32_t width);
float PointAimY(std::int32_t y, std::int32_t height);

// The farthest a pointer given by "p" or "m" may lie outside the window, in pixels.
constexpr std::int32_t kMaxPointOffset = 1 << 20;

// The longest script line, in characters before its newline (a carriage return counts); comment
// and blank lines are held to it too.
constexpr std::size_t kMaxScriptLine = 4096;

// Reads and checks the whole script from the file, or from standard input for "-", before anything
// runs: the first bad line (or a failed read) gives the error and no commands.
ScriptParse ReadScript(const std::string& path);

// The same from a file already open, named shown in a failed read's message, its first line numbered
// firstLine: 1 for a whole script; a test starts further on to see the count go past 2^31 and 2^32
// without feeding billions of lines. The file is left open.
ScriptParse ReadScriptFrom(std::FILE* file, const std::string& shown, std::uint64_t firstLine);

// The largest file read as a recording: an hour at 1000 frames a second with the mouse moving every
// millisecond is under 40 MB, so anything larger is no game's recording (and is not held in memory).
constexpr long long kMaxRecordingBytes = 256LL << 20;

// The most steps a recording may run, and the longest game time its steps may add up to: a day at
// 1000 frames a second, which no game reaches (a file at kMaxRecordingBytes holds fewer steps than
// that at a frame's pace). A recording past either is refused when that line is read, before any of
// its steps runs, so that checking a hand-made file of "s" lines cannot take hours. A plain script
// has neither limit.
constexpr std::uint64_t kMaxRecordingSteps = 86400ULL * 1000ULL;
constexpr double kMaxRecordingSeconds = 86400.0;

// ReadScript for a file that must be a game's recording: also refuses a file larger than
// kMaxRecordingBytes and a script that is not a recording, each with its own error.
ScriptParse ReadRecording(const std::string& path);

// Handed each command as soon as its line has been read and checked, with the header read so far.
using ScriptSink = std::function<void(const ScriptCommand&, const RecordingFacts&)>;

// ReadScriptFrom handing each command to sink in place of keeping it: the commands stay empty, so
// what it holds is the same whatever the length of the script. A bad line stops it, after the
// commands of the lines before it were handed on.
ScriptParse StreamScriptFrom(std::FILE* file, const std::string& shown, std::uint64_t firstLine,
                             const ScriptSink& sink);

// ReadRecording handing the commands to sink as they are read. A file that can be read twice is
// checked in full first, and sink gets no command unless all of it reads well; from a pipe, sink
// gets the commands of the lines before a bad one. Sink gets nothing from a file that is not a
// recording.
ScriptParse StreamRecording(const std::string& path, const ScriptSink& sink);

// A recording read a command at a time, for a replay that plays it as it goes: it holds the line
// being read, however long the recording is.
class RecordingReader {
public:
    RecordingReader();
    ~RecordingReader();
    RecordingReader(const RecordingReader&) = delete;
    RecordingReader& operator=(const RecordingReader&) = delete;

    // Reads path from its start, closing what was open; false with the reason when it cannot be
    // opened. Check the file with StreamRecording first: this reader stops at a bad line.
    bool Open(const std::string& path, std::string* error);
    // The next command; false at the end, at a bad line or a failed read.
    bool Next(ScriptCommand& command);

private:
    struct State;
    std::unique_ptr<State> state_;
};

enum class NumberStatus { Ok, NotANumber, OutOfRange };

// The whole text must be the number: no sign for unsigned types, no blanks, no trailing junk.
template <typename T>
NumberStatus ParseNumber(std::string_view text, T& value)
{
    if (text.empty()) {
        return NumberStatus::NotANumber;
    }
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() && error != std::errc::result_out_of_range) {
        return NumberStatus::NotANumber;
    }
    if (stop != end) {
        return NumberStatus::NotANumber;
    }
    if (error == std::errc::result_out_of_range) {
        if constexpr (std::is_floating_point_v<T>) {
            // Out of range also covers a value too close to 0 for a normal float: that one is
            // kept, rounded as the C library rounds it (to a subnormal or to 0).
            const std::string copy(text);
            T rounded;
            if constexpr (std::is_same_v<T, float>) {
                rounded = std::strtof(copy.c_str(), nullptr);
            } else {
                rounded = std::strtod(copy.c_str(), nullptr);
            }
            if (std::isfinite(rounded)) {
                value = rounded;
                return NumberStatus::Ok;
            }
        }
        return NumberStatus::OutOfRange;
    }
    return NumberStatus::Ok;
}

// Parses text into value; returns what is wrong, or empty. what names the number for the message,
// range the type it must fit.
template <typename T>
std::string ParseField(std::string_view text, T& value, std::string_view what, const char* range)
{
    const NumberStatus status = ParseNumber(text, value);
    if (status == NumberStatus::NotANumber) {
        const char* kind = std::is_floating_point_v<T> ? "a number"
                           : std::is_unsigned_v<T>    ? "an unsigned integer"
                                                      : "an integer";
        return std::string(what) + " " + Quote(text) + " is not " + kind;
    }
    if (status == NumberStatus::OutOfRange) {
        return std::string(what) + " " + Quote(text) + " does not fit " + range;
    }
    return {};
}

// Reading a script: lines taken as they come, each checked in full before anything runs. Writes
// nothing but the results it returns.
#include "record/script.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "common/regular_file.h"
#include "world/step.h"

namespace {

// Splits a line at blanks (spaces, tabs, a carriage return from a CRLF file).
std::vector<std::string_view> SplitWords(std::string_view line)
{
    constexpr std::string_view kBlanks = " \t\r\v\f";
    std::vector<std::string_view> words;
    std::size_t at = line.find_first_not_of(kBlanks);
    while (at != std::string_view::npos) {
        const std::size_t end = line.find_first_of(kBlanks, at);
        words.push_back(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        at = end == std::string_view::npos ? end : line.find_first_not_of(kBlanks, end);
    }
    return words;
}

// What the lines read so far have set up for the lines after them.
struct ReaderState {
    ScriptParse* result;
    const ScriptSink* sink;     // takes each command; none: the commands are kept in result
    std::int32_t width = 0;     // the window size of the last "window" line; 0 before any
    std::int32_t height = 0;
    bool pointKnown = false;    // a "p" or "m" gave the pointer's pixel and no "aim" came since
    std::int32_t pointX = 0;
    std::int32_t pointY = 0;
    bool anyCommand = false;    // a line with a command has been read
    bool gameStarted = false;   // an aim, fire or step has been read: no header lines after it
    std::uint64_t steps = 0;    // UpdateWorld calls of the lines so far
    double seconds = 0.0;       // the game time those calls add up to
    std::array<bool, kStepSlotCount> slotSet{};
    std::array<double, kStepSlotCount> slots{};
};

std::string ParseAim(const std::vector<std::string_view>& words, ScriptCommand& command)
{
    float* const values[2] = {&command.x, &command.y};
    const char* const names[2] = {"aim X", "aim Y"};
    for (int i = 0; i < 2; ++i) {
        const std::string_view text = words[1 + i];
        std::string error = ParseField(text, *values[i], names[i], "a float");
        if (!error.empty()) {
            return error;
        }
        // Written so that NaN fails too.
        if (!(*values[i] >= 0.0f && *values[i] <= 1.0f)) {
            return std::string(names[i]) + " " + Quote(text) + " is outside [0, 1]";
        }
    }
    return {};
}

std::string ParseOffset(std::string_view text, std::int32_t& value, const char* what)
{
    std::string error = ParseField(text, value, what, "an int");
    if (error.empty() && (value < -kMaxPointOffset || value > kMaxPointOffset)) {
        error = std::string(what) + " " + Quote(text) + " is outside -" + std::to_string(kMaxPointOffset) + ".." +
                std::to_string(kMaxPointOffset);
    }
    return error;
}

// "p X Y" (absolute) or "m DX DY" (from the last point): an aim at a pixel of the current window.
std::string ParsePoint(const std::vector<std::string_view>& words, bool relative, ReaderState& state,
                       ScriptCommand& command)
{
    if (state.width == 0) {
        return "'" + std::string(words[0]) + "' needs a 'window' line before it";
    }
    if (relative && !state.pointKnown) {
        return "'m' needs a 'p' line before it, with no 'aim' between";
    }
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::string error = ParseOffset(words[1], x, relative ? "m DX" : "p X");
    if (error.empty()) {
        error = ParseOffset(words[2], y, relative ? "m DY" : "p Y");
    }
    if (!error.empty()) {
        return error;
    }
    if (relative) {
        x += state.pointX;
        y += state.pointY;
        if (x < -kMaxPointOffset || x > kMaxPointOffset || y < -kMaxPointOffset || y > kMaxPointOffset) {
            return "'m' moves the point outside -" + std::to_string(kMaxPointOffset) + ".." +
                   std::to_string(kMaxPointOffset);
        }
    }
    state.pointKnown = true;
    state.pointX = x;
    state.pointY = y;
    command.x = PointAimX(x, state.width);
    command.y = PointAimY(y, state.height);
    return {};
}

std::string ParseDt(std::string_view text, double& dt, const char* what)
{
    std::string error = ParseField(text, dt, what, "a double");
    if (!error.empty()) {
        return error;
    }
    if (!std::isfinite(dt)) {
        return std::string(what) + " " + Quote(text) + " is not finite";
    }
    if (dt < 0.0) {
        return std::string(what) + " " + Quote(text) + " is negative";
    }
    return {};
}

std::string ParseCount(const std::vector<std::string_view>& words, std::size_t at, ScriptCommand& command,
                       const char* what)
{
    if (words.size() <= at) {
        return {};
    }
    std::string error = ParseField(words[at], command.count, what, "an int");
    if (error.empty() && command.count < 1) {
        error = std::string(what) + " " + Quote(words[at]) + " is below 1";
    }
    return error;
}

std::string ParseStep(const std::vector<std::string_view>& words, ScriptCommand& command)
{
    const std::string error = ParseDt(words[1], command.dt, "step DT");
    return error.empty() ? ParseCount(words, 2, command, "step N") : error;
}

std::string ParseSlotNumber(std::string_view text, int& slot, const char* what)
{
    std::string error = ParseField(text, slot, what, "an int");
    if (error.empty() && (slot < 0 || slot >= kStepSlotCount)) {
        error = std::string(what) + " " + Quote(text) + " is outside 0.." + std::to_string(kStepSlotCount - 1);
    }
    return error;
}

std::string ParseStoredDt(const std::vector<std::string_view>& words, ReaderState& state)
{
    int slot = 0;
    double dt = 0.0;
    std::string error = ParseSlotNumber(words[1], slot, "dt I");
    if (error.empty()) {
        error = ParseDt(words[2], dt, "dt DT");
    }
    if (error.empty()) {
        state.slotSet[static_cast<std::size_t>(slot)] = true;
        state.slots[static_cast<std::size_t>(slot)] = dt;
    }
    return error;
}

std::string ParseSlotStep(const std::vector<std::string_view>& words, ReaderState& state, ScriptCommand& command)
{
    int slot = 0;
    std::string error = ParseSlotNumber(words[1], slot, "s I");
    if (error.empty() && !state.slotSet[static_cast<std::size_t>(slot)]) {
        error = "s I " + Quote(words[1]) + " names a step length no 'dt' line has stored";
    }
    if (error.empty()) {
        command.dt = state.slots[static_cast<std::size_t>(slot)];
        error = ParseCount(words, 2, command, "s N");
    }
    return error;
}

std::string ParseWindow(const std::vector<std::string_view>& words, ScriptCommand& command)
{
    std::string error = ParseField(words[1], command.width, "window W", "an int");
    if (error.empty()) {
        error = ParseField(words[2], command.height, "window H", "an int");
    }
    if (error.empty() && (command.width < 1 || command.height < 1 || command.width > kMaxWindowSide ||
                          command.height > kMaxWindowSide)) {
        error = "window " + Quote(words[1]) + " " + Quote(words[2]) + " is outside 1.." +
                std::to_string(kMaxWindowSide);
    }
    return error;
}

// Sixteen hexadecimal digits, either case.
std::string ParseDigest(std::string_view text, std::uint64_t& digest, const char* what)
{
    if (text.size() != 16) {
        return std::string(what) + " " + Quote(text) + " is not 16 hexadecimal digits";
    }
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), digest, 16);
    if (error != std::errc() || stop != text.data() + text.size()) {
        return std::string(what) + " " + Quote(text) + " is not 16 hexadecimal digits";
    }
    return {};
}

std::string ParseCheck(const std::vector<std::string_view>& words, const ReaderState& state, ScriptCommand& command)
{
    std::string error = ParseField(words[1], command.step, "check STEP", "an unsigned 64-bit integer");
    if (error.empty() && command.step != state.steps) {
        error = "check STEP " + Quote(words[1]) + " is not the " + std::to_string(state.steps) +
                " steps the lines before it run";
    }
    return error.empty() ? ParseDigest(words[2], command.digest, "check DIGEST") : error;
}

// A word of printable text for the version and the date.
std::string ParseLabel(std::string_view text, std::string& value, const char* what)
{
    constexpr std::size_t kMaxLabel = 64;
    if (text.size() > kMaxLabel) {
        return std::string(what) + " " + Quote(text) + " is longer than 64 characters";
    }
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7E) {
            return std::string(what) + " " + Quote(text) + " holds a character that is not printable";
        }
    }
    value = std::string(text);
    return {};
}

std::string ParseFormat(std::string_view text, ReaderState& state)
{
    RecordingFacts& facts = state.result->facts;
    if (state.anyCommand) {
        return std::string("'") + kRecordingFormatName + "' must be the first line of a recording";
    }
    std::string error = ParseField(text, facts.formatVersion, "format version", "an int");
    if (error.empty() &&
        (facts.formatVersion < kOldestRecordingFormatVersion || facts.formatVersion > kRecordingFormatVersion)) {
        state.result->otherFormat = true;
        error = "a recording of format version " + Quote(text) + ", which this build does not read (it reads " +
                std::to_string(kOldestRecordingFormatVersion) + " to " + std::to_string(kRecordingFormatVersion) + ")";
    }
    facts.isRecording = error.empty();
    return error;
}

// The header lines that say how the game starts: each once, before the first aim, fire or step.
std::string ParseHeader(const std::vector<std::string_view>& words, ReaderState& state)
{
    RecordingFacts& facts = state.result->facts;
    const std::string_view name = words[0];
    if (state.gameStarted) {
        return "'" + std::string(name) + "' must come before the first aim, fire or step";
    }
    const bool given = name == "version" ? !facts.gameVersion.empty()
                       : name == "date"  ? !facts.date.empty()
                       : name == "generator" ? facts.hasGenerator
                                             : facts.hasLevel;
    if (given) {
        return "'" + std::string(name) + "' is given twice";
    }
    if (name == "version") {
        return ParseLabel(words[1], facts.gameVersion, "version");
    }
    if (name == "date") {
        return ParseLabel(words[1], facts.date, "date");
    }
    if (name == "generator") {
        facts.hasGenerator = true;
        return ParseField(words[1], facts.generator, "generator", "an unsigned 32-bit integer");
    }
    facts.hasLevel = true;
    std::string error = ParseField(words[1], facts.level, "level", "an int");
    if (error.empty() && (facts.level < 1 || facts.level > kMaxLevel)) {
        error = "level " + Quote(words[1]) + " is outside 1.." + std::to_string(kMaxLevel);
    }
    return error;
}

std::string ParseEnd(const std::vector<std::string_view>& words, RecordingFacts& facts)
{
    std::string error = ParseField(words[1], facts.endScore, "end SCORE", "an int");
    if (error.empty()) {
        error = ParseField(words[2], facts.endLevel, "end LEVEL", "an int");
    }
    if (error.empty()) {
        error = ParseField(words[3], facts.endRows, "end ROWS", "an int");
    }
    if (error.empty()) {
        error = ParseDigest(words[4], facts.endDigest, "end DIGEST");
    }
    facts.hasEnd = error.empty();
    return error;
}

enum class Shape { Aim, Point, Move, Fire, Step, StoredDt, SlotStep, Window, Check, Format, Header, End };

struct CommandShape {
    std::string_view name;
    Shape shape;
    std::size_t fewest;  // arguments after the command's name
    std::size_t most;
    const char* usage;
};

constexpr CommandShape kShapes[] = {
    {"aim", Shape::Aim, 2, 2, "aim X Y"},
    {"p", Shape::Point, 2, 2, "p X Y"},
    {"m", Shape::Move, 2, 2, "m DX DY"},
    {"fire", Shape::Fire, 0, 0, "fire"},
    {"step", Shape::Step, 1, 2, "step DT [N]"},
    {"dt", Shape::StoredDt, 2, 2, "dt I DT"},
    {"s", Shape::SlotStep, 1, 2, "s I [N]"},
    {"window", Shape::Window, 2, 2, "window W H"},
    {"check", Shape::Check, 2, 2, "check STEP DIGEST"},
    {kRecordingFormatName, Shape::Format, 1, 1, "vektrel-recording VERSION"},
    {"version", Shape::Header, 1, 1, "version V"},
    {"date", Shape::Header, 1, 1, "date D"},
    {"generator", Shape::Header, 1, 1, "generator S"},
    {"level", Shape::Header, 1, 1, "level L"},
    {"end", Shape::End, 4, 4, "end SCORE LEVEL ROWS DIGEST"},
};

// No game's recording runs longer, in steps or in game time, than the lines so far say.
std::string CheckRecordingLength(const ReaderState& state)
{
    if (state.steps > kMaxRecordingSteps) {
        return "the recording runs more than " + std::to_string(kMaxRecordingSteps) +
               " steps, more than any game's (a day at 1000 frames a second)";
    }
    if (!(state.seconds <= kMaxRecordingSeconds)) {
        return "the recording's steps add up to more than " + std::to_string(static_cast<int>(kMaxRecordingSeconds)) +
               " seconds of game time, more than any game's (a day)";
    }
    return {};
}

// A step's count and game time added to the run's, which a recording may not take past a day.
std::string CountStep(const ScriptCommand& command, ReaderState& state)
{
    state.steps += static_cast<std::uint64_t>(command.count);
    state.seconds += command.dt * command.count;
    return state.result->facts.isRecording ? CheckRecordingLength(state) : std::string();
}

// A new window size: the size from here on, and the run's first when no game input came before it.
std::string ApplyWindow(const std::vector<std::string_view>& words, ReaderState& state, ScriptCommand& command)
{
    std::string error = ParseWindow(words, command);
    if (!error.empty()) {
        return error;
    }
    state.width = command.width;
    state.height = command.height;
    if (!state.gameStarted && !state.result->facts.hasWindow) {
        state.result->facts.hasWindow = true;
        state.result->facts.windowWidth = command.width;
        state.result->facts.windowHeight = command.height;
    }
    return {};
}

// The command's arguments checked; a command for the run goes to the sink or into the list.
std::string ApplyShape(const CommandShape& shape, const std::vector<std::string_view>& words, ReaderState& state,
                       ScriptCommand& command)
{
    std::vector<ScriptCommand>& commands = state.result->commands;
    std::string error;
    switch (shape.shape) {
    case Shape::Point:
    case Shape::Move:
        command.kind = CommandKind::Aim;
        error = ParsePoint(words, shape.shape == Shape::Move, state, command);
        state.gameStarted = true;
        break;
    case Shape::Aim:
    case Shape::Fire:
    case Shape::Step:
    case Shape::SlotStep:
        command.kind = shape.shape == Shape::Aim ? CommandKind::Aim
                       : shape.shape == Shape::Fire ? CommandKind::Fire
                                                    : CommandKind::Step;
        error = shape.shape == Shape::Aim    ? ParseAim(words, command)
                : shape.shape == Shape::Step ? ParseStep(words, command)
                : shape.shape == Shape::SlotStep ? ParseSlotStep(words, state, command)
                                                 : std::string();
        state.gameStarted = true;
        if (shape.shape == Shape::Aim) {
            state.pointKnown = false;
        }
        if (command.kind == CommandKind::Step && error.empty()) {
            error = CountStep(command, state);
        }
        break;
    case Shape::StoredDt:
        return ParseStoredDt(words, state);
    case Shape::Window:
        command.kind = CommandKind::Window;
        error = ApplyWindow(words, state, command);
        break;
    case Shape::Check:
        command.kind = CommandKind::Check;
        error = ParseCheck(words, state, command);
        break;
    case Shape::Format:
        return ParseFormat(words[1], state);
    case Shape::Header:
        return ParseHeader(words, state);
    case Shape::End:
        return ParseEnd(words, state.result->facts);
    }
    if (error.empty()) {
        if (state.sink != nullptr) {
            (*state.sink)(command, state.result->facts);
        } else {
            commands.push_back(command);
        }
    }
    return error;
}

// One line with at least one word and no comment mark.
std::string ParseCommand(const std::vector<std::string_view>& words, ReaderState& state, ScriptCommand& command)
{
    for (const CommandShape& shape : kShapes) {
        if (words[0] != shape.name) {
            continue;
        }
        const std::size_t arguments = words.size() - 1;
        if (arguments < shape.fewest) {
            return std::string("missing argument: the command is '") + shape.usage + "'";
        }
        if (arguments > shape.most) {
            return "extra argument " + Quote(words[shape.most + 1]) + ": the command is '" + shape.usage + "'";
        }
        if (state.result->facts.hasEnd) {
            return "'" + std::string(words[0]) + "' after the closing 'end' line";
        }
        std::string error = ApplyShape(shape, words, state, command);
        state.anyCommand = true;
        return error;
    }
    return "unknown command " + Quote(words[0]) + " (commands: aim X Y, fire, step DT [N])";
}

// One line of the script, without its newline: a command is checked and kept; a blank line or a
// comment is skipped. Returns what is wrong, or empty.
std::string ParseLine(std::string_view line, std::uint64_t lineNumber, ReaderState& state)
{
    const std::vector<std::string_view> words = SplitWords(line);
    if (words.empty() || words[0][0] == '#') {
        return {};
    }
    ScriptCommand command{CommandKind::Fire, lineNumber};
    return ParseCommand(words, state, command);
}

}  // namespace

float PointAimX(std::int32_t x, std::int32_t width)
{
    return ClampAim(static_cast<float>(x) / static_cast<float>(width));
}

float PointAimY(std::int32_t y, std::int32_t height)
{
    return ClampAim(1.0f - static_cast<float>(y) / static_cast<float>(height));
}

namespace {

// The script in file, shown as shown in messages, read with the sink, or kept when it is null.
ScriptParse ReadOpenFile(std::FILE* file, const std::string& shown, const ScriptSink* sink, bool twice)
{
    ScriptParse result;
    // Checked in full first where the file can be read again from its start: then a bad line or
    // a file that is no recording reaches the sink with nothing played.
    struct stat info {};
    const bool again = twice && sink != nullptr && fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
    if (again) {
        const ScriptSink ignore = [](const ScriptCommand&, const RecordingFacts&) {};
        result = StreamScriptFrom(file, shown, 1, ignore);
        if (result.error.empty() && result.facts.isRecording && std::fseek(file, 0, SEEK_SET) != 0) {
            result.error = "cannot read " + shown + " again: " + std::strerror(errno);
        }
    }
    if (result.error.empty() && (!again || result.facts.isRecording)) {
        // Sink gets nothing from a script that is not a recording. Read a second time, it is told
        // the whole header from the start, wherever its lines lie.
        const RecordingFacts whole = result.facts;
        const ScriptSink onlyRecorded = [sink, again, &whole](const ScriptCommand& command,
                                                              const RecordingFacts& facts) {
            if (facts.isRecording) {
                (*sink)(command, again ? whole : facts);
            }
        };
        result = sink == nullptr ? ReadScriptFrom(file, shown, 1)
                                 : StreamScriptFrom(file, shown, 1, twice ? onlyRecorded : *sink);
    }
    return result;
}

// The file of path ("-": standard input) read with the sink, or kept when it is null. A script may
// come from anything that reads, a pipe included.
ScriptParse ReadPath(const std::string& path, const ScriptSink* sink)
{
    const bool fromStdin = path == "-";
    std::FILE* file = fromStdin ? stdin : std::fopen(path.c_str(), "rb");
    const std::string shown = fromStdin ? "standard input" : "script " + QuotePath(path);
    if (file == nullptr) {
        ScriptParse result;
        result.error = "cannot read " + shown + ": " + std::strerror(errno);
        return result;
    }
    ScriptParse result = ReadOpenFile(file, shown, sink, false);
    if (!fromStdin) {
        std::fclose(file);
    }
    return result;
}

// A recording named by its path must be a regular file (or a link to one): a FIFO, a socket or a
// device is refused before anything waits on it. Returns the file, or null with the error set.
std::FILE* OpenRecordingFile(const std::string& path, ScriptParse& refused)
{
    std::string reason;
    const int fd = OpenRegularFile(path, &reason);
    if (fd < 0) {
        refused.error = "cannot read script " + QuotePath(path) + ": " + reason;
        return nullptr;
    }
    struct stat info {};
    if (fstat(fd, &info) == 0 && info.st_size > kMaxRecordingBytes) {
        refused.error = "it is " + std::to_string(static_cast<long long>(info.st_size)) +
                        " bytes, more than any game's recording (" + std::to_string(kMaxRecordingBytes >> 20) +
                        " MiB)";
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        refused.error = "cannot read script " + QuotePath(path) + ": " + std::strerror(errno);
        ::close(fd);
    }
    return file;
}

// ReadPath for a file that must be a recording. Whatever does not start as one is "not a
// recording", its lines neither judged in the script's words nor shown.
ScriptParse ReadRecordingPath(const std::string& path, const ScriptSink* sink)
{
    const bool fromStdin = path == "-";
    ScriptParse read;
    std::FILE* file = fromStdin ? stdin : OpenRecordingFile(path, read);
    if (file == nullptr) {
        return read;
    }
    read = ReadOpenFile(file, fromStdin ? "standard input" : "script " + QuotePath(path), sink, true);
    if (!fromStdin) {
        std::fclose(file);
    }
    if (!read.facts.isRecording && !read.otherFormat && !read.readFailed) {
        read.commands = {};
        read.error = std::string("not a recording (the first line of a game's recording is '") +
                     kRecordingFormatName + " " + std::to_string(kRecordingFormatVersion) + "')";
    }
    return read;
}

// The lines of a file as they come in, so that only the line being read is held, and a line is cut
// off at the limit however long it would be.
struct ScriptLines {
    std::FILE* file = nullptr;
    std::uint64_t lineNumber = 1;  // the line being read (64 bits: 2^31 lines and more from a pipe)
    std::string error;             // what is wrong with that line
    char line[kMaxScriptLine];
    std::size_t kept = 0;          // characters of that line read so far
    char chunk[1 << 16];
    std::size_t at = 0;            // the chunk's first character not yet taken
    std::size_t got = 0;
    bool ended = false;            // the file has no more characters
    bool lastTaken = false;

    // The next whole line, without its newline; false at the end or at a line too long. A last line
    // without its newline counts when unterminatedCounts (lastTaken says it was one).
    bool Next(std::string_view& text, bool unterminatedCounts)
    {
        while (error.empty()) {
            if (at == got) {
                if (ended || (got = std::fread(chunk, 1, sizeof chunk, file)) == 0) {
                    ended = true;
                    got = 0;
                    at = 0;
                    if (kept > 0 && !lastTaken && unterminatedCounts && std::ferror(file) == 0) {
                        lastTaken = true;
                        text = std::string_view(line, kept);
                        return true;
                    }
                    return false;
                }
                at = 0;
            }
            const void* found = std::memchr(chunk + at, '\n', got - at);
            const std::size_t end = found != nullptr ? static_cast<const char*>(found) - chunk : got;
            if (kept + (end - at) > kMaxScriptLine) {
                error = "longer than " + std::to_string(kMaxScriptLine) + " characters";
                return false;
            }
            std::memcpy(line + kept, chunk + at, end - at);
            kept += end - at;
            at = end;
            if (found != nullptr) {
                at += 1;
                text = std::string_view(line, kept);
                return true;
            }
        }
        return false;
    }

    // Ready to read file from where it stands, its first line numbered firstLine.
    void Reset(std::FILE* from, std::uint64_t firstLine)
    {
        file = from;
        lineNumber = firstLine;
        error.clear();
        kept = 0;
        at = 0;
        got = 0;
        ended = false;
        lastTaken = false;
    }

    // The line given by Next read well: the next one starts.
    void Done()
    {
        ++lineNumber;
        kept = 0;
    }
};

// A recording's last line without its newline is one a crash or a full disk cut off, and the
// recording ends before it, unless it is the whole closing line: only its newline was lost.
bool CutOff(const ScriptLines& lines, std::string_view text, const RecordingFacts& facts)
{
    if (!lines.lastTaken || !facts.isRecording) {
        return false;
    }
    const std::vector<std::string_view> words = SplitWords(text);
    RecordingFacts closing;
    return words.size() != 5 || words[0] != "end" || !ParseEnd(words, closing).empty();
}

// The error of a read that stopped: at a line, or a failed read of the file.
void ReportStop(ScriptLines& lines, const std::string& shown, ScriptParse& result)
{
    const bool failed = lines.error.empty() && std::ferror(lines.file) != 0;
    const int readError = errno;
    if (!lines.error.empty()) {
        result.commands = {};
        result.error = "script line " + std::to_string(lines.lineNumber) + ": " + lines.error;
    } else if (failed) {
        result.readFailed = true;
        result.error = "cannot read " + shown + ": " + std::strerror(readError);
    }
}

// Reads the lines of file into result, each command handed to the sink (kept when it is null).
void ReadLines(std::FILE* file, const std::string& shown, std::uint64_t firstLine, const ScriptSink* sink,
               ScriptParse& result)
{
    ReaderState state{&result, sink};
    static thread_local ScriptLines lines;  // not on the stack: its buffers are large for some threads
    lines.Reset(file, firstLine);
    try {
        std::string_view text;
        while (lines.Next(text, true) && !CutOff(lines, text, result.facts)) {
            lines.error = ParseLine(text, lines.lineNumber, state);
            if (!lines.error.empty()) {
                break;
            }
            lines.Done();
        }
    } catch (const std::bad_alloc&) {
        lines.error = "too many commands to hold in memory";
    }
    ReportStop(lines, shown, result);
}

}  // namespace

ScriptParse ReadRecording(const std::string& path)
{
    return ReadRecordingPath(path, nullptr);
}

ScriptParse StreamRecording(const std::string& path, const ScriptSink& sink)
{
    return ReadRecordingPath(path, &sink);
}

ScriptParse ReadScript(const std::string& path)
{
    return ReadPath(path, nullptr);
}

ScriptParse ReadScriptFrom(std::FILE* file, const std::string& shown, std::uint64_t firstLine)
{
    ScriptParse result;
    ReadLines(file, shown, firstLine, nullptr, result);
    return result;
}

ScriptParse StreamScriptFrom(std::FILE* file, const std::string& shown, std::uint64_t firstLine,
                             const ScriptSink& sink)
{
    ScriptParse result;
    ReadLines(file, shown, firstLine, &sink, result);
    return result;
}

struct RecordingReader::State {
    std::FILE* file = nullptr;
    ScriptLines lines;
    ScriptParse parse;
    ScriptSink sink;
    ReaderState reader{&parse, &sink};
    bool has = false;  // the sink was handed a command: pending
    ScriptCommand pending{CommandKind::Fire, 0};

    State()
    {
        sink = [this](const ScriptCommand& command, const RecordingFacts&) {
            has = true;
            pending = command;
        };
    }

    void Close()
    {
        if (file != nullptr) {
            std::fclose(file);
            file = nullptr;
        }
    }
};

RecordingReader::RecordingReader() : state_(std::make_unique<State>()) {}

RecordingReader::~RecordingReader()
{
    state_->Close();
}

bool RecordingReader::Open(const std::string& path, std::string* error)
{
    state_->Close();
    state_->parse = ScriptParse{};
    state_->reader = ReaderState{&state_->parse, &state_->sink};
    std::string reason;
    const int fd = OpenRegularFile(path, &reason);
    state_->file = fd < 0 ? nullptr : fdopen(fd, "rb");
    if (state_->file == nullptr) {
        if (fd >= 0) {
            reason = std::strerror(errno);
            ::close(fd);
        }
        if (error != nullptr) {
            *error = "cannot read script " + QuotePath(path) + ": " + reason;
        }
        return false;
    }
    state_->lines.Reset(state_->file, 1);
    return true;
}

bool RecordingReader::Next(ScriptCommand& command)
{
    State& s = *state_;
    std::string_view text;
    while (s.file != nullptr && s.lines.error.empty() && s.lines.Next(text, true) &&
           !CutOff(s.lines, text, s.parse.facts)) {
        s.has = false;
        s.lines.error = ParseLine(text, s.lines.lineNumber, s.reader);
        if (!s.lines.error.empty()) {
            return false;
        }
        s.lines.Done();
        if (s.has) {
            command = s.pending;
            return true;
        }
    }
    return false;
}

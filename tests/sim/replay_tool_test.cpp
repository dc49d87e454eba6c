// Tests of the replay tool as a user runs it: the real binary, fed a script on standard input or
// from a file, its state lines read back with a small JSON reader of the test's own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "weapons/laser.h"
#include "world/random.h"
#include "world/start.h"
#include "world/step.h"
#include "world/view.h"
#include "world/world.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Running the tool

struct RunResult {
    // Takes the tool's own exit status when it ends normally. 127 means execv failed in the child,
    // so a wrong program path shows up as that number.
    int status = -1;  // exit status; -1 if it died by a signal or was stopped for taking too long
    std::string out;
    std::string err;
};

enum class Feed { Stdin, File };

// The child writes through a duplicate of this file's descriptor, and duplicates share one offset,
// so after a run the offset stands at the end of the output. Without the rewind the first read
// would find nothing. An empty file gives an empty string.
std::string ReadAll(std::FILE* file)
{
    std::string text;
    std::rewind(file);
    char chunk[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        // Appends by count, not as a C string, so zero bytes in the output survive into the
        // comparison.
        text.append(chunk, got);
    }
    return text;
}

// A script written to a file of its own, removed when the object goes.
class ScriptFile {
public:
    explicit ScriptFile(const std::string& text)
    {
        // mkstemp writes the unique letters over the six X's in place, so this must be a writable
        // array and not a pointer to a literal. It also creates and opens the file, which keeps
        // two test processes from sharing a name.
        char name[] = "/tmp/vektrel-sim-script-XXXXXX";
        const int fd = mkstemp(name);
        EXPECT_GE(fd, 0) << std::strerror(errno);
        path_ = name;
        EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(fd);
    }
    // The tool opens the file by its path some time after the constructor has closed it, so the
    // object must outlive the child process. Both users hold it as a local until they have waited
    // for the child.
    ~ScriptFile() { unlink(path_.c_str()); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Starts the tool with the arguments, its standard input the read end of the pipe and its output
// and errors into the files; with a limit, its address space is held to that many bytes, as
// `ulimit -v` would hold it. The caller closes its ends of the pipe and waits for the child.
pid_t SpawnSim(std::vector<std::string>& args, const int input[2], std::FILE* out, std::FILE* err,
               rlim_t addressSpace = 0)
{
    // The pointers lead into program and into the caller's strings, which is why args comes as a
    // non-const reference. They must stay valid until execv has copied them. The vector is filled
    // before the fork, so the child has nothing to allocate.
    std::vector<char*> argv;
    std::string program = VEKTREL_SIM_PATH;
    argv.push_back(program.data());
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    // execv finds the end of the list by this null pointer; argv[0] is the program path itself.
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Zero stands for no limit. Soft and hard limit are set alike, so the tool cannot raise
        // its own again, and they are set before execv because resource limits carry over into the
        // new program.
        if (addressSpace != 0) {
            const rlimit limit{addressSpace, addressSpace};
            setrlimit(RLIMIT_AS, &limit);
        }
        dup2(input[0], 0);
        dup2(fileno(out), 1);
        dup2(fileno(err), 2);
        // After dup2 the child still holds both original pipe ends. If the write end stayed open
        // here, the tool's standard input would never reach its end, because the tool itself would
        // count as a possible writer.
        close(input[0]);
        close(input[1]);
        execv(argv[0], argv.data());
        // Reached when execv fails. _exit, unlike exit, does not flush the stdio buffers copied
        // from the test process or run its exit handlers, so test output is not printed twice.
        _exit(127);
    }
    return pid;
}

// Runs the tool with the arguments; the script goes on standard input (a pipe) or, with
// Feed::File, into a file named by --script. Output is collected in files, so a long run
// cannot block on a full pipe. A run that takes over two minutes is killed.
RunResult RunSim(std::vector<std::string> args, const std::string& script, Feed feed = Feed::Stdin)
{
    // Empty unless the script goes by file. Being a local, the file is removed when this function
    // returns, which is after the tool has ended.
    std::optional<ScriptFile> file;
    if (feed == Feed::File) {
        file.emplace(script);
        args.push_back("--script");
        args.push_back(file->Path());
    }
    // With the signal ignored, writing to a tool that has gone returns an error, and the sending
    // loop stops. The setting holds for the whole test process from here on and passes through
    // execv into the tool, which is why RunSimFailingOutput puts the default back in its child.
    signal(SIGPIPE, SIG_IGN);  // a tool that exits without reading its input is no test failure
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    int input[2];
    if (out == nullptr || err == nullptr || pipe(input) != 0) {
        ADD_FAILURE() << "cannot set up the run: " << std::strerror(errno);
        return {};
    }
    const pid_t pid = SpawnSim(args, input, out, err);
    // The child must hold the last read end. If this one stayed open, a tool that quit early would
    // leave a reader behind, and a script larger than the pipe's buffer would block the write
    // below for good.
    close(input[0]);
    // With Feed::File nothing is sent, so the tool's standard input is at its end at once.
    const std::string fed = feed == Feed::Stdin ? script : std::string();
    std::size_t sent = 0;
    // A write may take fewer bytes than offered, so the rest is offered again from where it
    // stopped. The tool's output goes to files, so the tool does not wait for this process to read
    // while this process waits for it to take input.
    while (sent < fed.size()) {
        const ssize_t wrote = write(input[1], fed.data() + sent, fed.size() - sent);
        if (wrote <= 0) {
            break;
        }
        sent += static_cast<std::size_t>(wrote);
    }
    // Closing the last write end is what tells the tool that the script is complete. It has to
    // come before the wait: a tool still reading would otherwise sit there until the deadline.
    close(input[1]);

    RunResult result;
    int waitStatus = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // With WNOHANG the call returns 0 while the child is still running, which lets the loop watch
    // the clock and turn a hang into a test failure.
    while (waitpid(pid, &waitStatus, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // SIGKILL cannot be caught, so this blocking wait is short. It collects the child, so
            // no zombie is left, and the wait status then tells of a signal, which leaves
            // result.status at -1.
            waitpid(pid, &waitStatus, 0);
            ADD_FAILURE() << "vektrel-sim did not finish within two minutes";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (WIFEXITED(waitStatus)) {
        result.status = WEXITSTATUS(waitStatus);
    }
    result.out = ReadAll(out);
    result.err = ReadAll(err);
    std::fclose(out);
    std::fclose(err);
    return result;
}

// The newline ends a line and does not separate two: "a\n" gives one line, "a\n\nb" gives "a", an
// empty line and "b", and an empty text gives none. A carriage return stays part of its line.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at));  // a line without its newline: caught by the callers
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// ---------------------------------------------------------------------------------------------
// A small strict JSON reader: enough to read a state line back and to reject anything that is
// not JSON (a bare inf or nan, a trailing comma, an unquoted key).

struct Json {
    // Tells which of the fields below counts: boolean for Bool, text for Number and String, items
    // for Array, members for Object. A default-made value is Null.
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::string text;  // a number as written, or a string's value
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> members;  // in the order written

    bool IsNull() const { return kind == Kind::Null; }
    bool IsNumber() const { return kind == Kind::Number; }
    // Converts the digits straight to float. Going through Number() would round twice, first to
    // double and then to float, and could miss by one bit the value that ExpectSameFloat compares
    // bit for bit.
    float Float() const { return std::strtof(text.c_str(), nullptr); }
    double Number() const { return std::strtod(text.c_str(), nullptr); }
    // Judges by how the number is written, not by its value: "-3" is an integer, while "3.0" and
    // "3e0" are not.
    bool IsInteger() const { return IsNumber() && text.find_first_of(".eE") == std::string::npos; }

    // Looks through the members in order, so of two equal keys the first is returned, while Keys()
    // lists both. A missing key records a failure and returns a shared Null, so the caller still
    // gets a valid reference and can go on to its other checks. Other references point into this
    // object and last as long as it does.
    const Json& operator[](std::string_view key) const
    {
        for (const auto& member : members) {
            if (member.first == key) {
                return member.second;
            }
        }
        static const Json missing;
        ADD_FAILURE() << "no key " << key;
        return missing;
    }

    // Returns the keys in written order, repeats included, so one comparison with an expected list
    // catches a missing, extra, doubled or misplaced key.
    std::vector<std::string> Keys() const
    {
        std::vector<std::string> keys;
        for (const auto& member : members) {
            keys.push_back(member.first);
        }
        return keys;
    }
};

// A recursive-descent reader with a single cursor, at_, that moves forward. ReadValue looks at the
// first character and hands over to the method for that kind, and arrays and objects call
// ReadValue again for their contents. A method that returns false may leave the cursor and the
// value half way; this does no harm, because the failure passes up to ReadDocument, which drops
// both.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    // The whole text must be one value.
    std::optional<Json> ReadDocument()
    {
        Json value;
        if (!ReadValue(value)) {
            return std::nullopt;
        }
        SkipBlanks();
        // Rejects what follows a complete value: in {"a":1}x the object is read without complaint
        // and the x is found here.
        if (at_ != text_.size()) {
            return std::nullopt;
        }
        return value;
    }

private:
    // Newlines are not skipped, though JSON allows them between tokens: the texts read here are
    // single lines already split from the output.
    void SkipBlanks()
    {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) {
            ++at_;
        }
    }

    // Skips blanks before it compares, so the cursor may have moved even when the answer is false.
    // That is harmless, because blanks may stand before whichever token is tried next.
    bool Take(char c)
    {
        SkipBlanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    // Needs the cursor inside the text, which ReadValue has checked; near the end substr shortens
    // the piece and the comparison fails. What follows the word is not looked at: in "nullx" the
    // word is taken and the x then fails in the caller, which wants a comma, a bracket or the end.
    bool TakeWord(std::string_view word)
    {
        if (text_.substr(at_, word.size()) == word) {
            at_ += word.size();
            return true;
        }
        return false;
    }

    // Answers whether there was at least one digit. This is what makes "1.", "1e" and a lone "-"
    // fail.
    bool Digits()
    {
        const std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
            ++at_;
        }
        return at_ > start;
    }

    // Follows the JSON grammar: optional minus, whole part, optional fraction, optional exponent.
    // ReadValue comes here for whatever is no other kind of value, so a bare inf or nan ends up
    // here and fails for want of a digit.
    bool ReadNumber(Json& value)
    {
        const std::size_t start = at_;
        if (at_ < text_.size() && text_[at_] == '-') {
            ++at_;
        }
        // A leading zero is taken alone, as JSON has no other whole part that starts with 0. For
        // "01" the number read is 0, and the leftover 1 then fails in the caller; "0.5" goes on to
        // the fraction.
        if (at_ < text_.size() && text_[at_] == '0') {
            ++at_;
        } else if (!Digits()) {
            return false;
        }
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            if (!Digits()) {
                return false;
            }
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) {
                ++at_;
            }
            if (!Digits()) {
                return false;
            }
        }
        value.kind = Json::Kind::Number;
        // The characters are kept as written, so integers can be compared as text and floats
        // converted later at the precision wanted.
        value.text = std::string(text_.substr(start, at_ - start));
        return true;
    }

    // Appends to out, so callers pass an empty string. Take skips blanks before the opening quote;
    // after it the loop steps through character by character, so blanks inside the string are
    // kept. A text that ends before the closing quote is rejected.
    bool ReadString(std::string& out)
    {
        if (!Take('"')) {
            return false;
        }
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') {
                return true;
            }
            // JSON forbids raw control characters in strings. The cast matters where char is
            // signed: a byte such as 0xC3 would be negative there, count as below 0x20 and be
            // refused.
            if (static_cast<unsigned char>(c) < 0x20) {
                return false;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) {
                return false;
            }
            const char e = text_[at_++];
            // Two tables read in step: the escape letter's position in the first is the position
            // of its character in the second. For \n, 'n' is at 5 and the newline is at 5 too.
            const std::string_view simple = "\"\\/bfnrt";
            const std::string_view meant = "\"\\/\b\f\n\r\t";
            if (const std::size_t k = simple.find(e); k != std::string_view::npos) {
                out += meant[k];
            } else if (e == 'u' && at_ + 4 <= text_.size()) {
                const std::string hex(text_.substr(at_, 4));
                at_ += 4;
                char* end = nullptr;
                const long code = std::strtol(hex.c_str(), &end, 16);
                // strtol stops at the first character that is no hex digit, so end shows whether
                // four were used: "00zz" stops after two and is rejected. Codes below 0x80 fit the
                // one char appended below, so "0041" becomes 'A'.
                if (end != hex.c_str() + 4 || code >= 0x80) {
                    return false;  // the tool writes only ASCII escapes
                }
                out += static_cast<char>(code);
            } else {
                return false;
            }
        }
        return false;
    }

    // One character is enough to choose the kind, so no branch has to back out after a failure. An
    // empty rest of the text is no value, which makes {"a":} and [1,] fail, and an empty line too.
    bool ReadValue(Json& value)
    {
        SkipBlanks();
        if (at_ >= text_.size()) {
            return false;
        }
        const char c = text_[at_];
        if (c == '{') {
            return ReadObject(value);
        }
        if (c == '[') {
            return ReadArray(value);
        }
        if (c == '"') {
            value.kind = Json::Kind::String;
            return ReadString(value.text);
        }
        if (TakeWord("null")) {
            value.kind = Json::Kind::Null;
            return true;
        }
        if (TakeWord("true") || TakeWord("false")) {
            value.kind = Json::Kind::Bool;
            // The cursor already stands behind the word. Both words end in 'e', and the letter
            // before it is 'u' in true but 's' in false.
            value.boolean = text_[at_ - 1] == 'e' && text_[at_ - 2] == 'u';
            return true;
        }
        return ReadNumber(value);
    }

    bool ReadArray(Json& value)
    {
        value.kind = Json::Kind::Array;
        // The bracket is known to be there, as ReadValue chose this method by it; the call just
        // moves past it.
        Take('[');
        // The empty array is settled here, because the loop below demands a value first and again
        // after each comma. That is what rejects "[1,]", while "[1 2]" fails at the closing
        // bracket.
        if (Take(']')) {
            return true;
        }
        do {
            // The item is added first and then filled in place. The reference to the last item
            // stays valid during the nested read, because that read adds to the item's own lists
            // and not to this one.
            value.items.emplace_back();
            if (!ReadValue(value.items.back())) {
                return false;
            }
        } while (Take(','));
        return Take(']');
    }

    bool ReadObject(Json& value)
    {
        value.kind = Json::Kind::Object;
        Take('{');
        if (Take('}')) {
            return true;
        }
        do {
            std::string key;
            SkipBlanks();
            // An unquoted key, as in {a:1}, fails at its missing quote. So does {"a":1,}, where
            // the closing brace stands in the place of the next key.
            if (!ReadString(key) || !Take(':')) {
                return false;
            }
            value.members.emplace_back(std::move(key), Json());
            if (!ReadValue(value.members.back().second)) {
                return false;
            }
        } while (Take(','));
        return Take('}');
    }

    // A view, not a copy: the text must outlive the reader. The Json values copy what they keep,
    // so they may outlive both.
    std::string_view text_;
    // Index of the next unread character. It runs from 0 to text_.size() and is checked against
    // the size before a character is read.
    std::size_t at_ = 0;
};

std::optional<Json> ParseJson(std::string_view text)
{
    return JsonReader(text).ReadDocument();
}

// Every line of a run's output as JSON; a line that does not parse fails the test.
std::vector<Json> ParseLines(const std::string& out)
{
    // Stops at the first line that is not JSON and returns the states before it. Callers therefore
    // check the number of states before they index into them.
    std::vector<Json> states;
    const std::vector<std::string> lines = SplitLines(out);
    // Checked on the raw output, since SplitLines returns the same list with or without the final
    // newline. No output at all passes here and is left to the caller's count.
    EXPECT_TRUE(out.empty() || out.back() == '\n') << "the last line has no newline";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::optional<Json> state = ParseJson(lines[i]);
        if (!state) {
            ADD_FAILURE() << "line " << i << " is not JSON: " << lines[i].substr(0, 300);
            return states;
        }
        states.push_back(std::move(*state));
    }
    return states;
}

// Checks the checker: the tool's tests prove little if the reader lets bad JSON through. The
// string with a tab holds a real tab character, not an escape. The good text covers a nested
// array, a negative exponent, an escaped quote and the order of the keys.
TEST(JsonReader, RejectsWhatIsNotJson)
{
    for (const char* bad : {"{\"a\":inf}", "{\"a\":nan}", "{\"a\":1,}", "{a:1}", "[1 2]", "{\"a\":01}",
                            "{\"a\":1.}", "{\"a\":1}x", "\"tab\there\"", "{\"a\":-}"}) {
        EXPECT_FALSE(ParseJson(bad).has_value()) << bad;
    }
    const std::optional<Json> good = ParseJson("{\"a\":[1,-2.5e-3,null],\"b\":\"q\\\"\",\"c\":true}");
    ASSERT_TRUE(good.has_value());
    EXPECT_EQ(good->Keys(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ((*good)["a"].items.size(), 3u);
    EXPECT_DOUBLE_EQ((*good)["a"].items[1].Number(), -2.5e-3);
    EXPECT_EQ((*good)["b"].text, "q\"");
    EXPECT_TRUE((*good)["c"].boolean);
}

// ---------------------------------------------------------------------------------------------
// Bad input: one line on standard error, nothing on standard output, status 2; a mistake on the command
// line is followed by the line that says where the usage is, as the game's are.

struct BadInput {
    const char* name;
    std::vector<std::string> args;
    std::string script;
    int line;              // the script line the message must name; 0 for an option or file error
    const char* fragment;  // text the message must contain: what is wrong
    // The cases that leave this out send their script on standard input.
    Feed feed = Feed::Stdin;
};

// Failure messages name a table's case instead of dumping its bytes.
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

class BadInputTest : public testing::TestWithParam<BadInput> {};

// Besides the status, the test demands an empty standard output, so a script with good steps
// before its bad line must be refused before the first state line is printed.
TEST_P(BadInputTest, OneErrorLineNoOutputStatusTwo)
{
    const BadInput& bad = GetParam();
    const RunResult run = RunSim(bad.args, bad.script, bad.feed);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "") << "a bad input must not start the run";
    const std::string hint = "Try 'vektrel-sim --help' for more information.\n";
    std::string err = run.err;
    // Cuts the usage hint off so that the rest can be held to exactly one line. The hint may be
    // absent, but it must not follow a script error. The strict size comparison keeps a hint
    // without an error in front of it from being cut down to nothing.
    if (err.size() > hint.size() && err.compare(err.size() - hint.size(), hint.size(), hint) == 0) {
        err.erase(err.size() - hint.size());
        EXPECT_EQ(bad.line, 0) << "a script's mistake is not the command line's: " << run.err;
    }
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.back(), '\n');
    // The first newline being the last character means there is just one line.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "more than one line: " << run.err;
    EXPECT_NE(err.find(bad.fragment), std::string::npos) << run.err;
    if (bad.line > 0) {
        EXPECT_NE(err.find("line " + std::to_string(bad.line) + ":"), std::string::npos) << run.err;
    }
}

// A valid script for the command-line cases, so that the option is the one thing wrong. It also
// serves as a good line before or after an overlong one.
const std::string kOneStep = "step 0.1\n";

// A script line of exactly that many characters before its newline: the text padded with blanks.
std::string LineOf(std::size_t length, const std::string& text = "step 0.1", const char* newline = "\n")
{
    // The length counts the text and its padding: LineOf(4097) is the 8 characters of "step 0.1"
    // and 4089 blanks. The newline argument comes on top, so LineOf(4096, "step 0.1", "\r\n") has
    // 4097 characters before the line feed, one too many.
    std::string line = text;
    line.resize(length, ' ');
    return line + newline;
}

// The lambda at the end turns a case's name into the test's name, so names must be unique and hold
// no blanks or punctuation. Numeric limits are tried one past the edge: 4294967296 is 2^32, one
// above a 32-bit seed, and 2147483648 is 2^31, one above an int. In the last case 70000 empty
// lines come first, so the long line is number 70001 and starts beyond the first 64 KiB.
INSTANTIATE_TEST_SUITE_P(
    ReplayTool, BadInputTest,
    testing::Values(
        // The command line.
        BadInput{"UnknownOption", {"--speed", "3"}, kOneStep, 0, "--speed"},
        BadInput{"OptionWithEqualsSign", {"--seed=3"}, kOneStep, 0, "--seed=3"},
        BadInput{"StrayArgument", {"script.txt"}, kOneStep, 0, "script.txt"},
        BadInput{"SeedWithoutValue", {"--seed"}, kOneStep, 0, "--seed"},
        BadInput{"LevelWithoutValue", {"--demo", "--level"}, kOneStep, 0, "--level"},
        BadInput{"WindowWithoutValue", {"--window"}, kOneStep, 0, "--window"},
        BadInput{"ScriptWithoutValue", {"--script"}, kOneStep, 0, "--script"},
        BadInput{"SeedNotANumber", {"--seed", "abc"}, kOneStep, 0, "abc"},
        BadInput{"SeedTrailingJunk", {"--seed", "12x"}, kOneStep, 0, "12x"},
        BadInput{"SeedEmpty", {"--seed", ""}, kOneStep, 0, "seed"},
        BadInput{"SeedNegative", {"--seed", "-1"}, kOneStep, 0, "-1"},
        BadInput{"SeedAbove32Bits", {"--seed", "4294967296"}, kOneStep, 0, "4294967296"},
        BadInput{"SeedFractional", {"--seed", "1.5"}, kOneStep, 0, "1.5"},
        BadInput{"LevelZero", {"--level", "0"}, kOneStep, 0, "level"},
        BadInput{"LevelNegative", {"--level", "-3"}, kOneStep, 0, "-3"},
        BadInput{"LevelFractional", {"--level", "2.5"}, kOneStep, 0, "2.5"},
        BadInput{"LevelAboveInt", {"--level", "2147483648"}, kOneStep, 0, "2147483648"},
        BadInput{"LevelAboveLimit", {"--level", "10001"}, kOneStep, 0, "10001"},
        BadInput{"WindowZeroWidth", {"--window", "0x480"}, kOneStep, 0, "0x480"},
        BadInput{"WindowZeroHeight", {"--window", "640x0"}, kOneStep, 0, "640x0"},
        BadInput{"WindowNegative", {"--window", "-640x480"}, kOneStep, 0, "-640"},
        BadInput{"WindowOneNumber", {"--window", "640"}, kOneStep, 0, "640"},
        BadInput{"WindowNoHeight", {"--window", "640x"}, kOneStep, 0, "window"},
        BadInput{"WindowThreeParts", {"--window", "640x480x2"}, kOneStep, 0, "480x2"},
        BadInput{"WindowAboveInt", {"--window", "99999999999x480"}, kOneStep, 0, "99999999999"},
        BadInput{"ScriptMissing", {"--script", "/nonexistent/vektrel/script"}, kOneStep, 0,
                 "/nonexistent/vektrel/script"},
        BadInput{"ScriptIsADirectory", {"--script", "/"}, kOneStep, 0, "'/'"},
        // The script: the line number counts blank and comment lines too.
        BadInput{"UnknownCommand", {}, "# warm up\n\nstep 0.1\njump 3\n", 4, "jump"},
        BadInput{"CommandInCapitals", {}, "STEP 0.1\n", 1, "STEP"},
        BadInput{"StepWithoutDt", {}, "step\n", 1, "step DT"},
        BadInput{"StepExtraArgument", {}, "step 0.1 2 3\n", 1, "'3'"},
        BadInput{"StepDtNotANumber", {}, "step fast\n", 1, "fast"},
        BadInput{"StepDtTrailingJunk", {}, "step 0.1s\n", 1, "0.1s"},
        BadInput{"StepDtNegative", {}, "step -0.1\n", 1, "-0.1"},
        BadInput{"StepDtInfinite", {}, "step inf\n", 1, "inf"},
        BadInput{"StepDtNaN", {}, "step nan\n", 1, "nan"},
        BadInput{"StepDtOverflows", {}, "step 1e400\n", 1, "1e400"},
        BadInput{"StepCountZero", {}, "step 0.1 0\n", 1, "'0'"},
        BadInput{"StepCountNegative", {}, "step 0.1 -2\n", 1, "-2"},
        BadInput{"StepCountFractional", {}, "step 0.1 1.5\n", 1, "1.5"},
        BadInput{"StepCountAboveInt", {}, "step 0.1 2147483648\n", 1, "2147483648"},
        BadInput{"AimMissingY", {}, "aim 0.5\n", 1, "aim X Y"},
        BadInput{"AimExtraArgument", {}, "aim 0.5 0.5 0.5\n", 1, "extra"},
        BadInput{"AimXAboveOne", {}, "aim 1.5 0.5\n", 1, "1.5"},
        BadInput{"AimYBelowZero", {}, "aim 0.5 -0.01\n", 1, "-0.01"},
        BadInput{"AimNaN", {}, "aim nan 0.5\n", 1, "nan"},
        BadInput{"AimNotANumber", {}, "aim left 0.5\n", 1, "left"},
        BadInput{"FireWithArgument", {}, "fire twice\n", 1, "twice"},
        // The commands recordings are written in.
        BadInput{"StepOfASlotNeverStored", {}, "dt 1 0.1\ns 0\n", 2, "no 'dt' line"},
        BadInput{"SlotOutOfRange", {}, "dt 16 0.1\n", 1, "'16'"},
        BadInput{"StoredDtNegative", {}, "dt 0 -0.1\n", 1, "-0.1"},
        BadInput{"MoveWithoutAPoint", {}, "window 640 480\nm 1 1\n", 2, "'p'"},
        BadInput{"MoveAfterAFloatAim", {}, "window 640 480\np 1 1\naim 0.5 0.5\nm 1 1\n", 4, "'p'"},
        BadInput{"PointWithoutAWindow", {}, "p 1 1\n", 1, "'window'"},
        BadInput{"WindowOfZeroWidth", {}, "window 0 480\n", 1, "'0'"},
        BadInput{"WindowTooLarge", {}, "window 65537 480\n", 1, "65537"},
        BadInput{"RecordingOfAnotherFormat", {}, "vektrel-recording 3\nstep 0.1\n", 1, "format version '3'"},
        BadInput{"FormatLineAfterACommand", {}, "step 0.1\nvektrel-recording 1\n", 2, "first line"},
        BadInput{"GeneratorAfterAStep", {}, "step 0.1\ngenerator 3\n", 2, "before the first"},
        BadInput{"LevelGivenTwice", {}, "level 2\nlevel 3\n", 2, "twice"},
        BadInput{"CheckAtAStepNotRun", {}, "step 0.1 2\ncheck 3 0000000000000000\n", 2, "'3'"},
        BadInput{"CheckDigestNotHex", {}, "check 0 00000000000000zz\n", 1, "hexadecimal"},
        BadInput{"CommandAfterTheEnd", {}, "end 0 1 0 0000000000000000\nstep 0.1\n", 2, "closing"},
        // Nothing runs before the whole script is checked, even where the game would end first.
        BadInput{"BadLineAfterGoodSteps", {}, "step 0.1 5\nstep 0.1 5\nbogus\n", 3, "bogus"},
        BadInput{"BadLineAfterTheGameWouldEnd", {}, "step 0.05 20000\nstep 0.1 x\n", 2, "'x'"},
        BadInput{"BadLineInScriptFile", {}, "aim 0.2 0.2\nfire\nstep -1\n", 3, "-1", Feed::File},
        BadInput{"BadLineWithoutFinalNewline", {}, "step 0.1\r\nstep 0.1 zero", 2, "zero"},
        // Lines are held to 4096 characters before the newline: comments and blank lines too, and
        // the carriage return of a CRLF line counts.
        BadInput{"LineOf4097Characters", {}, kOneStep + LineOf(4097), 2, "longer than 4096 characters"},
        BadInput{"LineOf4097WithoutFinalNewline", {}, LineOf(4097, "step 0.1", ""), 1, "longer than 4096"},
        BadInput{"CommentOf4097Characters", {}, LineOf(4097, "# a note") + kOneStep, 1, "longer than 4096"},
        BadInput{"BlankLineOf4097Characters", {}, kOneStep + LineOf(4097, ""), 2, "longer than 4096"},
        BadInput{"CrlfLineOf4097Characters", {}, LineOf(4096, "step 0.1", "\r\n"), 1, "longer than 4096"},
        BadInput{"LineOf4097InScriptFile", {}, LineOf(4097), 1, "longer than 4096", Feed::File},
        BadInput{"LongLineAfterTheFirstReadChunk", {}, std::string(70000, '\n') + LineOf(5000), 70001,
                 "longer than 4096"}),
    [](const testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Good input: a state line for step 0 and one per step, nothing on standard error.

struct GoodInput {
    const char* name;
    std::vector<std::string> args;
    std::string script;
    // One for the new game and one for each step run. "StepsAddUp" has 2 + 1 + 3 steps and so 7
    // lines; its last three have length 0 and still count.
    std::size_t lines;  // state lines expected
};

void PrintTo(const GoodInput& c, std::ostream* os) { *os << c.name; }

class GoodInputTest : public testing::TestWithParam<GoodInput> {};

TEST_P(GoodInputTest, PrintsOneLinePerStep)
{
    const GoodInput& good = GetParam();
    const RunResult run = RunSim(good.args, good.script);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::vector<Json> states = ParseLines(run.out);
    // Must stop the test on a mismatch; the start of the output is shown because a wrong count
    // says little by itself.
    ASSERT_EQ(states.size(), good.lines) << run.out.substr(0, 500);
    for (std::size_t i = 0; i < states.size(); ++i) {
        // Compared as text: the numbers must run 0, 1, 2 and so on without a gap, written as plain
        // integers.
        EXPECT_EQ(states[i]["step"].text, std::to_string(i));
    }
}

// The accepted side of the limits in BadInputTest: 4096 characters pass where 4097 fail, and a
// CRLF line may have 4095 before its carriage return. In "ChecksAndTheEndRunNothing" the check and
// end lines add no state line, so the two steps give 3, and hex digits may be in either case.
INSTANTIATE_TEST_SUITE_P(
    ReplayTool, GoodInputTest,
    testing::Values(GoodInput{"EmptyScript", {}, "", 1},
                    GoodInput{"OnlyCommentsAndBlanks", {}, "# nothing\n\n   \n\t# indented comment\n", 1},
                    GoodInput{"StepDefaultsToOnce", {}, "step 0.1\n", 2},
                    GoodInput{"StepWithCount", {}, "step 0.1 3\n", 4},
                    GoodInput{"StepsAddUp", {}, "step 0.1 2\nstep 0.2\nstep 0 3\n", 7},
                    GoodInput{"TabsCrlfAndNoFinalNewline", {}, "\tstep\t0.1\t2\r\nstep 0.1", 4},
                    GoodInput{"AimAtTheCornersAndFire", {}, "aim 0 0\nfire\naim 1 1\nfire\nstep 0.05 2\n", 3},
                    GoodInput{"ScriptDashIsStdin", {"--script", "-"}, "step 0.1 2\n", 3},
                    GoodInput{"LargestSeed", {"--seed", "4294967295"}, "step 0.1\n", 2},
                    GoodInput{"SeedZero", {"--seed", "0"}, "step 0.1\n", 2},
                    GoodInput{"SmallestWindow", {"--window", "1x1"}, "aim 1 1\nfire\nstep 0.1\n", 2},
                    GoodInput{"LineOf4096Characters", {}, LineOf(4096), 2},
                    GoodInput{"LineOf4096WithoutFinalNewline", {}, kOneStep + LineOf(4096, "step 0.1", ""), 3},
                    GoodInput{"CommentOf4096Characters", {}, LineOf(4096, "# a note") + kOneStep, 2},
                    GoodInput{"CrlfLineOf4096Characters", {}, LineOf(4095, "step 0.1", "\r\n"), 2},
                    // Lines cut by the reading into 64 KiB chunks are put together again.
                    GoodInput{"LinesAcrossReadChunks", {}, [] {
                                  std::string script;
                                  for (int i = 0; i < 200; ++i) {
                                      // One round is 997 + 1 + 10 = 1008 characters, so 200 rounds
                                      // make 201600 and span several chunks. 65536 is no multiple
                                      // of 1008: the first chunk ends 16 characters into the 66th
                                      // comment. A badly joined line would change the count of 201
                                      // or be refused.
                                      script += LineOf(997, "# a note") + "step 0.01\n";
                                  }
                                  return script;
                              }(), 201},
                    GoodInput{"StoredStepLengths", {}, "dt 0 0.1\ndt 15 0.2\ns 0 3\ns 15\ns 0\n", 6},
                    GoodInput{"PointsMovesAndWindows", {}, "window 800 600\np 400 300\nm -5 7\nfire\nwindow 1 1\nm 0 0\nstep 0.1\n", 2},
                    GoodInput{"ChecksAndTheEndRunNothing", {}, "step 0.1 2\ncheck 2 0123456789abcdef\nend 9 9 9 0123456789ABCDEF\n", 3},
                    GoodInput{"AllOptions",
                              {"--window", "1600x400", "--demo", "--level", "9", "--seed", "77"},
                              "step 0.02 5\n",
                              6}),
    [](const testing::TestParamInfo<GoodInput>& info) { return std::string(info.param.name); });

TEST(ReplayTool, HelpPrintsUsageAndRunsNothing)
{
    // A script with a step is offered on purpose, to show that --help leaves it unrun.
    const RunResult run = RunSim({"--help"}, "step 0.1\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    for (const char* word : {"usage", "--seed", "--level", "--demo", "--window", "--script", "aim", "fire", "step"}) {
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
    }
    // The quoted form is the key of a state line. The bare word step has to appear, as the usage
    // text names the command.
    EXPECT_EQ(run.out.find("\"step\""), std::string::npos) << "--help must not print state lines";
}

TEST(ReplayTool, ScriptFromFileAndFromStdinGiveTheSameRun)
{
    const std::string script = "# a short game\naim 0.8 0.3\nfire\nstep 0.05 40\naim 0.2 0.7\nfire\nstep 0.1 20\n";
    const RunResult fromStdin = RunSim({"--seed", "7", "--level", "3"}, script, Feed::Stdin);
    const RunResult fromFile = RunSim({"--seed", "7", "--level", "3"}, script, Feed::File);
    EXPECT_EQ(fromStdin.status, 0);
    EXPECT_EQ(fromFile.status, 0);
    // 40 + 20 steps and the line for step 0. The count also keeps two equally empty outputs from
    // passing as the same run.
    EXPECT_EQ(ParseLines(fromStdin.out).size(), 61u);
    EXPECT_EQ(fromStdin.out, fromFile.out);
}

// ---------------------------------------------------------------------------------------------
// Determinism

struct Replay {
    const char* name;
    std::vector<std::string> args;
    std::string script;
};

void PrintTo(const Replay& c, std::ostream* os) { *os << c.name; }

class DeterminismTest : public testing::TestWithParam<Replay> {};

// The two runs are separate processes, so output that hung on the clock, on memory addresses or on
// uninitialised values could differ between them. The size check keeps two empty outputs from
// counting as equal.
TEST_P(DeterminismTest, SameArgumentsGiveIdenticalOutput)
{
    const Replay& replay = GetParam();
    const RunResult first = RunSim(replay.args, replay.script);
    const RunResult second = RunSim(replay.args, replay.script);
    EXPECT_EQ(first.status, 0);
    EXPECT_GT(first.out.size(), 0u);
    EXPECT_EQ(first.out, second.out);
}

// The demo case passes no --seed, so it also requires that the default seed does not change from
// run to run.
INSTANTIATE_TEST_SUITE_P(
    ReplayTool, DeterminismTest,
    testing::Values(Replay{"PlayerAtTheCentre", {"--seed", "7", "--level", "3"}, "step 0.05 2000\n"},
                    Replay{"SteeringAndFiring", {"--seed", "99", "--level", "12"},
                           "aim 0.3 0.2\nfire\nstep 0.02 100\naim 0.9 0.8\nfire\nfire\nstep 0.03 300\n"},
                    Replay{"Demo", {"--demo", "--level", "9"}, "step 0.1 3000\n"}),
    [](const testing::TestParamInfo<Replay>& info) { return std::string(info.param.name); });

// A recording's header starts the game its values say, whatever the options; its other lines are
// the same inputs in other words.
struct SameGame {
    const char* name;
    std::vector<std::string> args;
    std::string script;
    std::vector<std::string> sameArgs;
    std::string sameScript;
};

void PrintTo(const SameGame& c, std::ostream* os) { *os << c.name; }

class SameGameTest : public testing::TestWithParam<SameGame> {};

TEST_P(SameGameTest, PrintsTheSameLines)
{
    const SameGame& c = GetParam();
    const RunResult run = RunSim(c.args, c.script);
    const RunResult same = RunSim(c.sameArgs, c.sameScript);
    // Both statuses must be checked before the outputs are compared: two refused scripts would
    // both print nothing and look alike.
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(same.status, 0) << same.err;
    EXPECT_GT(run.out.size(), 0u);
    EXPECT_EQ(run.out, same.out);
}

// For the point case in an 800x600 window, pixel (200, 150) is 200/800 = 0.25 across and, counted
// from the bottom, 1 - 150/600 = 0.75 up. The move by (400, 300) leads to (600, 450), which is
// 0.75 and 0.25. Pixel (-10, 700) lies outside and is held to the corner 0 0. In the resize case
// the sizes differ for the first 20 steps, so those lines must not depend on the window.
INSTANTIATE_TEST_SUITE_P(
    ReplayTool, SameGameTest,
    testing::Values(
        SameGame{"HeaderReplacesTheOptions",
                 {"--seed", "1", "--level", "1"},
                 "vektrel-recording 1\nversion 0.9\ndate 2026-01-01T00:00:00Z\ngenerator 7\nlevel 3\n"
                 "window 800 600\naim 0.2 0.9\nfire\nstep 0.05 400\n",
                 {"--seed", "7", "--level", "3", "--window", "800x600"},
                 "aim 0.2 0.9\nfire\nstep 0.05 400\n"},
        SameGame{"StoredStepsArePlainSteps",
                 {},
                 "dt 3 0.016000000000000014\ndt 4 0.017000000000000348\ns 3 40\ns 4\ns 3 200\n",
                 {},
                 "step 0.016000000000000014 40\nstep 0.017000000000000348\nstep 0.016000000000000014 200\n"},
        SameGame{"APointIsTheAimItsPixelGives",
                 {"--window", "800x600"},
                 "window 800 600\np 200 150\nfire\nm 400 300\nstep 0.05 100\np -10 700\nfire\nstep 0.05 100\n",
                 {"--window", "800x600"},
                 "aim 0.25 0.75\nfire\naim 0.75 0.25\nstep 0.05 100\naim 0 0\nfire\nstep 0.05 100\n"},
        SameGame{"AWindowLineResizesMidGame",
                 {"--window", "640x480"},
                 "aim 0.9 0.5\nstep 0.05 20\nwindow 1600 400\nfire\nstep 0.05 100\n",
                 {"--window", "1600x400"},
                 "aim 0.9 0.5\nstep 0.05 20\nfire\nstep 0.05 100\n"}),
    [](const testing::TestParamInfo<SameGame>& info) { return std::string(info.param.name); });

TEST(ReplayTool, ADifferentSeedGivesDifferentRows)
{
    // Low, middle and high levels are tried, because the level may change how rows are made.
    for (const char* level : {"1", "5", "12"}) {
        const RunResult one = RunSim({"--seed", "1", "--level", level}, "step 0.1 30\n");
        const RunResult two = RunSim({"--seed", "2", "--level", level}, "step 0.1 30\n");
        const std::vector<Json> a = ParseLines(one.out);
        const std::vector<Json> b = ParseLines(two.out);
        ASSERT_EQ(a.size(), 31u);
        ASSERT_EQ(b.size(), 31u);
        std::vector<std::string> rowsA, rowsB;
        // Rows of the new game and of step 30 are gathered into one list, barriers and guns
        // together. The test asks for one difference somewhere, since single rows may well agree
        // under two seeds.
        for (const Json* state : {&a[0], &a[30]}) {
            for (const Json& row : (*state)["barrierRows"].items) rowsA.push_back(row.text);
            for (const Json& row : (*state)["gunRows"].items) rowsA.push_back(row.text);
        }
        for (const Json* state : {&b[0], &b[30]}) {
            for (const Json& row : (*state)["barrierRows"].items) rowsB.push_back(row.text);
            for (const Json& row : (*state)["gunRows"].items) rowsB.push_back(row.text);
        }
        EXPECT_NE(rowsA, rowsB) << "level " << level;
    }
}

// ---------------------------------------------------------------------------------------------
// The state line's shape

const std::vector<std::string> kStateKeys = {
    "step",      "score",     "level",     "shields",     "speed",       "rowsPassed", "shipX",
    "shipY",     "shipZ",     "aimX",      "aimY",        "beamTimer",   "cooldown",   "firePending",
    "hitFlash",  "messageFade", "message", "shotPoint",   "barrierRows", "gunRows",    "missiles",
    "explosions", "gameOver"};

// A component may be null, which is how a value that is not finite is printed. The ASSERT lines
// leave this helper but not the calling test, which carries on with its next check.
void ExpectVector(const Json& value, const char* what)
{
    ASSERT_EQ(value.kind, Json::Kind::Array) << what;
    ASSERT_EQ(value.items.size(), 3u) << what;
    for (const Json& component : value.items) {
        EXPECT_TRUE(component.IsNumber() || component.IsNull()) << what;
    }
}

// The key list is compared whole, so a new, renamed or moved key must be entered in kStateKeys as
// well. ASSERT guards the sizes and keys that later lines rely on; EXPECT is used where the rest
// can still be checked.
void ExpectStateShape(const Json& state)
{
    ASSERT_EQ(state.kind, Json::Kind::Object);
    ASSERT_EQ(state.Keys(), kStateKeys);
    for (const char* key : {"step", "score", "level", "shields", "rowsPassed", "firePending"}) {
        EXPECT_TRUE(state[key].IsInteger()) << key;
    }
    for (const char* key : {"speed", "shipX", "shipY", "shipZ", "aimX", "aimY", "beamTimer", "cooldown",
                            "hitFlash", "messageFade"}) {
        EXPECT_TRUE(state[key].IsNumber() || state[key].IsNull()) << key;
    }
    EXPECT_TRUE(state["message"].kind == Json::Kind::String || state["message"].IsNull());
    ExpectVector(state["shotPoint"], "shotPoint");

    const Json& barriers = state["barrierRows"];
    ASSERT_EQ(barriers.items.size(), 20u);
    for (const Json& code : barriers.items) {
        ASSERT_TRUE(code.IsInteger());
        // Number() gives a double, which holds 4294967295 exactly. Float() would round it up to
        // 4294967296 and the upper limit would fail.
        EXPECT_TRUE(code.Number() >= 0 && code.Number() <= 4294967295.0) << code.text;
    }
    const Json& guns = state["gunRows"];
    ASSERT_EQ(guns.items.size(), 20u);
    for (const Json& row : guns.items) {
        ASSERT_TRUE(row.IsInteger());
        // Nine slots with one bit each: 2^9 - 1 = 511 is a row with all of them filled.
        EXPECT_TRUE(row.Number() >= 0 && row.Number() <= 511) << "a gun row has nine slots: " << row.text;
    }
    const Json& missiles = state["missiles"];
    ASSERT_EQ(missiles.items.size(), 6u);
    for (const Json& missile : missiles.items) {
        ASSERT_EQ(missile.Keys(), (std::vector<std::string>{"active", "position", "velocity"}));
        EXPECT_TRUE(missile["active"].IsInteger());
        ExpectVector(missile["position"], "missile position");
        ExpectVector(missile["velocity"], "missile velocity");
    }
    const Json& explosions = state["explosions"];
    ASSERT_EQ(explosions.items.size(), 4u);
    for (const Json& explosion : explosions.items) {
        ASSERT_EQ(explosion.Keys(), (std::vector<std::string>{"life", "center"}));
        EXPECT_TRUE(explosion["life"].IsNumber());
        ExpectVector(explosion["center"], "explosion center");
    }
    EXPECT_EQ(state["gameOver"].kind, Json::Kind::Bool);
}

TEST(ReplayTool, EveryLineHasTheStateKeysInOrderAndTheFixedArraySizes)
{
    const RunResult run = RunSim({"--seed", "5", "--level", "12"},
                                 "aim 0.7 0.3\nfire\nstep 0.02 150\naim 0.1 0.9\nfire\nstep 0.02 150\n");
    EXPECT_EQ(run.status, 0);
    const std::vector<Json> states = ParseLines(run.out);
    // 150 + 150 steps and the line for step 0.
    ASSERT_EQ(states.size(), 301u);
    for (std::size_t i = 0; i < states.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i));
        ExpectStateShape(states[i]);
        EXPECT_EQ(states[i]["step"].text, std::to_string(i));
        EXPECT_FALSE(states[i]["gameOver"].boolean);
    }
    // Step 0 is the new game before any step.
    EXPECT_EQ(states[0]["score"].text, "0");
    EXPECT_EQ(states[0]["level"].text, "12");
    EXPECT_EQ(states[0]["shields"].text, "5");
    EXPECT_EQ(states[0]["message"].text, "Starting...");
}

TEST(ReplayTool, AStepTooLongForAFloatStillPrintsJson)
{
    // 1e300 seconds flies the ship further than a float can hold: such values print as null.
    const RunResult run = RunSim({"--level", "5"}, "aim 0.9 0.1\nfire\nstep 1e300 3\n");
    EXPECT_EQ(run.status, 0);
    const std::vector<Json> states = ParseLines(run.out);
    ASSERT_EQ(states.size(), 4u);
    for (std::size_t i = 1; i < states.size(); ++i) {
        ExpectStateShape(states[i]);
        EXPECT_TRUE(states[i]["shipY"].IsNull()) << states[i]["shipY"].text;
    }
}

// ---------------------------------------------------------------------------------------------
// The lines tell exactly what the world library does with the same seed and input: every float
// reads back to the very value the World holds.

bool inProcessGameOver = false;

// Runs inside UpdateWorld as the World's event callback. It sets the flag and does not clear it,
// so each replay has to reset the flag before it starts.
void RecordInProcessGameOver(const WorldEvent& event)
{
    if (event.kind == WorldEventKind::GameOver) {
        inProcessGameOver = true;
    }
}

void ExpectSameFloat(const Json& printed, float held, const std::string& what)
{
    // Infinity and NaN have no JSON form, so null is demanded here. This branch also keeps NaN,
    // which is not equal to itself, out of the comparison below.
    if (!std::isfinite(held)) {
        EXPECT_TRUE(printed.IsNull()) << what;
        return;
    }
    ASSERT_TRUE(printed.IsNumber()) << what;
    const float read = printed.Float();
    // Compares the bytes, without tolerance: a value printed with too few digits fails, and so
    // does 0 printed for -0, which == would let pass.
    EXPECT_EQ(std::memcmp(&read, &held, sizeof read), 0)
        << what << ": printed " << printed.text << ", held " << std::hexfloat << held;
}

void ExpectSameVector(const Json& printed, const float* held, const std::string& what)
{
    // Guards the indexing below: a short or missing array ends this check instead of reading past
    // its end.
    ASSERT_EQ(printed.items.size(), 3u) << what;
    for (int i = 0; i < 3; ++i) {
        ExpectSameFloat(printed.items[i], held[i], what + "[" + std::to_string(i) + "]");
    }
}

// Reads the global World as it is now, so it must be called right after the step whose line it
// checks, before the next UpdateWorld. Integers are compared as text, which also fixes the way
// they are written.
void ExpectLineShowsWorld(const Json& state, std::uint64_t step)
{
    EXPECT_EQ(state["step"].text, std::to_string(step));
    EXPECT_EQ(state["score"].text, std::to_string(world.score));
    EXPECT_EQ(state["level"].text, std::to_string(world.level));
    EXPECT_EQ(state["shields"].text, std::to_string(world.shields));
    EXPECT_EQ(state["rowsPassed"].text, std::to_string(world.rowsPassed));
    EXPECT_EQ(state["firePending"].text, std::to_string(world.firePending));
    const std::pair<const char*, float> floats[] = {
        {"speed", world.speed},         {"shipX", world.shipX},       {"shipY", world.shipY},
        {"shipZ", world.shipZ},         {"aimX", world.aimX},         {"aimY", world.aimY},
        {"beamTimer", world.beamTimer}, {"cooldown", world.cooldown}, {"hitFlash", world.hitFlash},
        {"messageFade", world.messageFade}};
    for (const auto& [key, value] : floats) {
        ExpectSameFloat(state[key], value, key);
    }
    // A World without a message must print null. The pointer has to be tested first, because
    // comparing a string with a null pointer is not allowed.
    if (world.message == nullptr) {
        EXPECT_TRUE(state["message"].IsNull());
    } else {
        EXPECT_EQ(state["message"].text, world.message);
    }
    ExpectSameVector(state["shotPoint"], world.shotPoint, "shotPoint");
    for (int i = 0; i < kRowCount; ++i) {
        EXPECT_EQ(state["barrierRows"].items[i].text, std::to_string(world.barrierRows[i])) << "row " << i;
        EXPECT_EQ(state["gunRows"].items[i].text, std::to_string(world.gunRows[i])) << "row " << i;
    }
    for (int i = 0; i < kMissileCount; ++i) {
        const Json& missile = state["missiles"].items[i];
        EXPECT_EQ(missile["active"].text, std::to_string(world.missiles[i].active)) << "missile " << i;
        ExpectSameVector(missile["position"], world.missiles[i].position, "missile position");
        ExpectSameVector(missile["velocity"], world.missiles[i].velocity, "missile velocity");
    }
    for (int i = 0; i < kExplosionCount; ++i) {
        const Json& explosion = state["explosions"].items[i];
        ExpectSameFloat(explosion["life"], world.explosions[i].life, "explosion life");
        ExpectSameVector(explosion["center"], world.explosions[i].center, "explosion center");
    }
    EXPECT_EQ(state["gameOver"].boolean, inProcessGameOver);
}

struct LibraryReplay {
    const char* name;
    std::uint32_t seed;
    std::int32_t level;
    bool demo;
    std::int32_t width, height;
    std::string script;  // replayed here line by line as well
};

void PrintTo(const LibraryReplay& c, std::ostream* os) { *os << c.name; }

// A player firing all the time while sweeping the aim over the trench: at a high level this shoots
// down guns and missiles, and missiles fly.
std::string SweepingFire()
{
    const char* const aims[] = {"0.3 0.2", "0.7 0.2", "0.5 0.1", "0.2 0.5", "0.8 0.5", "0.4 0.3", "0.6 0.3", "0.5 0.5"};
    std::string script;
    // 60 shots with 16 steps of 0.02 s after each: 960 steps, or 19.2 s of play with a shot every
    // 0.32 s. The eight aims come round in turn, the ninth shot using the first again.
    for (int shot = 0; shot < 60; ++shot) {
        script += std::string("aim ") + aims[shot % 8] + "\nfire\nstep 0.02 16\n";
    }
    return script;
}

class MatchesLibraryTest : public testing::TestWithParam<LibraryReplay> {};

TEST_P(MatchesLibraryTest, EveryLineShowsTheWorldAfterThatStep)
{
    const LibraryReplay& replay = GetParam();
    std::vector<std::string> args = {"--seed", std::to_string(replay.seed), "--level", std::to_string(replay.level),
                                     "--window", std::to_string(replay.width) + "x" + std::to_string(replay.height)};
    if (replay.demo) {
        args.push_back("--demo");
    }
    // The tool plays the whole script first; its lines are then checked one at a time against the
    // game stepped in this process.
    const RunResult run = RunSim(args, replay.script);
    EXPECT_EQ(run.status, 0);
    const std::vector<Json> states = ParseLines(run.out);
    ASSERT_FALSE(states.empty());

    // The same game played here, through the library itself, from a World as fresh as the tool's.
    inProcessGameOver = false;
    // The flag is cleared before the callback goes in, as an earlier case may have left it set.
    // The values passed are those given to the tool as options; a difference between the two would
    // show up as a mismatch in the lines.
    StartWorld(world, WorldStart{.seed = replay.seed,
                          .level = replay.level,
                          .demo = replay.demo,
                          .windowWidth = replay.width,
                          .windowHeight = replay.height,
                          .events = RecordInProcessGameOver});

    // Counts the steps run in this process and is also the index of the line that belongs to them;
    // index 0 is the new game.
    std::uint64_t step = 0;
    ExpectLineShowsWorld(states[0], 0);
    std::vector<std::string> lines = SplitLines(replay.script);
    for (const std::string& line : lines) {
        char command[16] = {};
        char first[64] = {};
        char second[64] = {};
        // Understands aim, fire and step; other commands would be passed over in silence, so
        // scripts in this table must keep to these three. The widths leave room for the
        // terminating zero in each buffer, and the buffers start out empty, so a missing word
        // reads as "".
        const int words = std::sscanf(line.c_str(), "%15s %63s %63s", command, first, second);
        if (std::strcmp(command, "aim") == 0) {
            SetAim(world, std::strtof(first, nullptr), std::strtof(second, nullptr));
        } else if (std::strcmp(command, "fire") == 0) {
            FireLaser(world);
        } else if (std::strcmp(command, "step") == 0) {
            // Kept as a double. The floats are compared bit for bit, so a step length rounded to
            // float here could already put the ship a last digit away from the tool's.
            const double dt = std::strtod(first, nullptr);
            // Three words mean that a count was given: "step 0.02 16" runs 16 steps and "step 0.1"
            // runs one.
            const int count = words == 3 ? std::atoi(second) : 1;
            for (int i = 0; i < count && !inProcessGameOver; ++i) {
                UpdateWorld(world, dt);
                ++step;
                // Has to come before the indexing below: if the tool ended its game too early,
                // there is no line for this step.
                ASSERT_LT(step, states.size()) << "the tool stopped before the library's game did";
                SCOPED_TRACE("step " + std::to_string(step));
                ExpectLineShowsWorld(states[step], step);
                // A failed ASSERT inside ExpectLineShowsWorld leaves just that helper, so the test
                // asks here whether something has gone wrong. Otherwise one early difference would
                // be repeated for thousands of steps.
                if (testing::Test::HasFailure()) {
                    return;  // one wrong step is enough to read
                }
            }
        }
    }
    // The loop above catches a tool that stops early; this catches one that prints more lines than
    // there were steps.
    EXPECT_EQ(states.size(), step + 1) << "the tool ran on after the library's game ended";
    world.events = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    ReplayTool, MatchesLibraryTest,
    testing::Values(
        LibraryReplay{"PlayerRunsToGameOver", 3, 1, false, 640, 480, "step 0.05 20000\n"},
        LibraryReplay{"ShootingAtHighLevel", 11, 12, false, 640, 480, SweepingFire()},
        LibraryReplay{"WideWindow", 4, 6, false, 1600, 400, "aim 0.8 0.45\nfire\nstep 0.04 100\n"
                                                            "aim 0.05 0.95\nfire\nstep 0.04 100\n"},
        LibraryReplay{"DemoRestarts", 21, 9, true, 640, 480, "step 0.1 3000\n"}),
    [](const testing::TestParamInfo<LibraryReplay>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Whole games

// A player who never touches the mouse: the ship holds the centre and flies into what comes.
const std::string kHandsOff = "step 0.05 20000\n";

class HandsOffGameTest : public testing::TestWithParam<std::uint32_t> {};

TEST_P(HandsOffGameTest, EndsWithGameOverOnTheLastLine)
{
    const std::vector<std::string> args = {"--seed", std::to_string(GetParam())};
    const RunResult run = RunSim(args, kHandsOff);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::vector<Json> states = ParseLines(run.out);
    ASSERT_GE(states.size(), 2u);
    // 20000 steps and the first line make 20001, so reaching that number means that the script ran
    // out before the game did.
    ASSERT_LT(states.size(), 20001u) << "the game never ended";
    EXPECT_TRUE(states.back()["gameOver"].boolean);
    // The next to last line is the state just before the final hit. The tool prints one more line,
    // for the step with the hit, and stops.
    EXPECT_EQ(states[states.size() - 2]["shields"].text, "0") << "the game ends on a hit with no shield left";
    // The bound leaves out the last line, the one where the game is over.
    for (std::size_t i = 0; i + 1 < states.size(); ++i) {
        ASSERT_FALSE(states[i]["gameOver"].boolean) << "line " << i;
    }
    // What follows the end in the script is never run.
    const RunResult longer = RunSim(args, kHandsOff + "aim 0 0\nfire\nstep 0.1 50\n");
    EXPECT_EQ(longer.status, 0);
    EXPECT_EQ(longer.out, run.out);
}

INSTANTIATE_TEST_SUITE_P(ReplayTool, HandsOffGameTest, testing::Values(1u, 7u, 2024u, 4294967295u));

TEST(ReplayTool, ADemoPlaysOnWhereAPlayersGameWouldEnd)
{
    const RunResult player = RunSim({"--seed", "7"}, kHandsOff);
    const std::vector<std::string> playerLines = SplitLines(player.out);
    ASSERT_GE(playerLines.size(), 2u);
    const std::size_t end = playerLines.size() - 1;  // the step of the final hit

    // The demo plays the same game up to that hit, then restarts itself and goes on.
    const std::size_t steps = end + 2000;
    const RunResult demo = RunSim({"--seed", "7", "--demo"}, "step 0.05 " + std::to_string(steps) + "\n");
    EXPECT_EQ(demo.status, 0);
    const std::vector<std::string> demoLines = SplitLines(demo.out);
    ASSERT_EQ(demoLines.size(), steps + 1) << "the demo stopped on its own";
    // Compared as raw text up to, but not including, the step of the hit: there the player's line
    // says that the game is over, while the demo's already shows its next game.
    for (std::size_t i = 0; i < end; ++i) {
        ASSERT_EQ(demoLines[i], playerLines[i]) << "line " << i;
    }

    const std::optional<Json> before = ParseJson(demoLines[end - 1]);
    const std::optional<Json> restarted = ParseJson(demoLines[end]);
    ASSERT_TRUE(before && restarted);
    EXPECT_EQ((*before)["shields"].text, "0");
    EXPECT_EQ((*restarted)["shields"].text, "5") << "the demo's shields are reset";
    EXPECT_EQ((*restarted)["score"].text, "0");
    EXPECT_EQ((*restarted)["rowsPassed"].text, "0");
    EXPECT_EQ((*restarted)["message"].text, "Starting...");
    const double level = (*restarted)["level"].Number();
    EXPECT_TRUE(level >= 1 && level <= 9) << level;
    // The restart picks a level from 1 to 9, yet the speed must be 1. The comparison can be exact
    // because a float holds 1.0 without rounding.
    EXPECT_EQ((*restarted)["speed"].Float(), 1.0f) << "a new game starts at speed 1 whatever its level";
    for (const std::string& line : demoLines) {
        ASSERT_EQ(line.find("\"gameOver\":true"), std::string::npos);
    }
}

// ---------------------------------------------------------------------------------------------
// The window size reaches the laser: the aim is a fraction of the view, so a wider view turns the
// same aim further sideways.

struct WindowShot {
    const char* name;
    float aimX;
    // Decides which checks apply: for the walls the position across the trench is known
    // beforehand, while for 0 the two window shapes are compared with each other.
    int side;  // -1: the beam ends on the left wall, 1: on the right wall, 0: straight down the trench
};

void PrintTo(const WindowShot& c, std::ostream* os) { *os << c.name; }

class WindowShotTest : public testing::TestWithParam<WindowShot> {};

Json ShotAfterOneStep(float aimX, const char* window)
{
    // to_string writes six decimals, so 0.9f goes into the script as 0.900000. One short step is
    // needed after the shot, because a state line is printed per step and fire prints none itself.
    const std::string script = "aim " + std::to_string(aimX) + " 0.5\nfire\nstep 0.01\n";
    const RunResult run = RunSim({"--window", window}, script);
    EXPECT_EQ(run.status, 0);
    std::vector<Json> states = ParseLines(run.out);
    EXPECT_EQ(states.size(), 2u);
    return states.size() == 2 ? states[1]["shotPoint"] : Json();
}

TEST_P(WindowShotTest, TheWindowShapeMovesTheBeamEnd)
{
    const WindowShot& shot = GetParam();
    const Json narrow = ShotAfterOneStep(shot.aimX, "640x480");
    const Json wide = ShotAfterOneStep(shot.aimX, "1600x400");
    ASSERT_EQ(narrow.items.size(), 3u);
    ASSERT_EQ(wide.items.size(), 3u);
    // The middle of the view points straight ahead in a window of either shape, so both numbers
    // must agree exactly.
    if (shot.side == 0) {
        EXPECT_EQ(narrow.items[1].Float(), wide.items[1].Float()) << "the centre of the view is the centre";
        EXPECT_EQ(narrow.items[0].Float(), wide.items[0].Float());
        return;
    }
    // The first component runs across the trench, from 0 at the left wall to kTrenchWidth at the
    // right.
    const float wall = shot.side < 0 ? 0.0f : kTrenchWidth;
    EXPECT_FLOAT_EQ(narrow.items[0].Float(), wall);
    EXPECT_FLOAT_EQ(wide.items[0].Float(), wall);
    // The second component runs along the trench. 640x480 is 1.33 times as wide as high and
    // 1600x400 is 4 times, so the same aim turns further sideways and meets the wall at a smaller
    // distance.
    EXPECT_LT(wide.items[1].Float(), narrow.items[1].Float()) << "a wider view meets the wall sooner";
}

INSTANTIATE_TEST_SUITE_P(ReplayTool, WindowShotTest,
                         testing::Values(WindowShot{"Right", 0.9f, 1}, WindowShot{"Left", 0.1f, -1},
                                         WindowShot{"Centre", 0.5f, 0}),
                         [](const testing::TestParamInfo<WindowShot>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Where the tool cannot write its output, and input without end under a memory limit

// Waits for the child, killing it after two minutes. Returns its exit status, -1 for a signal.
int WaitForExit(pid_t pid)
{
    int waitStatus = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (waitpid(pid, &waitStatus, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &waitStatus, 0);
            ADD_FAILURE() << "vektrel-sim did not finish within two minutes";
            // The failure is already recorded; -1 is returned as for a tool that died of a signal,
            // and callers that expect a status fail on it too.
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
}

enum class Output {
    ReaderGoesAway,  // a pipe whose reader takes the first lines and closes it mid-run
    FullDisk,        // /dev/full: every write fails with ENOSPC
    Closed,          // descriptor 1 closed before the tool starts
};

struct OutputFailure {
    const char* name;
    Output output;
    const char* reason;  // what the error line gives after the colon
};

void PrintTo(const OutputFailure& c, std::ostream* os) { *os << c.name; }

// Runs a long replay with its output going where it cannot be written. SIGPIPE is back at its
// default in the tool, as a shell would start it, so a tool that does not ignore it dies of it.
RunResult RunSimFailingOutput(Output output)
{
    // Goes by file because standard input is not redirected here. The object must live until the
    // tool has ended, and its destructor then removes the file. 100000 steps are asked for so that
    // the tool is still writing when the reader leaves.
    const ScriptFile script("step 0.01 100000\n");  // far more lines than the reader takes
    std::string program = VEKTREL_SIM_PATH;
    std::string scriptOption = "--script";
    std::string scriptPath = script.Path();
    char* argv[] = {program.data(), scriptOption.data(), scriptPath.data(), nullptr};

    RunResult result;
    std::FILE* err = std::tmpfile();
    int lines[2];
    if (err == nullptr || pipe(lines) != 0) {
        ADD_FAILURE() << "cannot set up the run: " << std::strerror(errno);
        return result;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // RunSim sets SIGPIPE to ignored for the whole test process, and an ignored signal stays
        // ignored through execv. Without this line the result could depend on which tests ran
        // before.
        signal(SIGPIPE, SIG_DFL);
        dup2(fileno(err), 2);
        if (output == Output::ReaderGoesAway) {
            dup2(lines[1], 1);
        } else if (output == Output::FullDisk) {
            const int full = open("/dev/full", O_WRONLY);
            dup2(full, 1);
            close(full);
        } else {
            // Closes the descriptor itself instead of sending it to a place that refuses data, so
            // the tool starts without a standard output.
            close(1);
        }
        // The tool must not inherit the read end. If it did, the pipe would keep a reader after
        // the parent has closed its own, and the tool would block on a full pipe instead of
        // getting an error.
        close(lines[0]);
        close(lines[1]);
        execv(argv[0], argv);
        _exit(127);
    }
    // With the parent's write end closed, the read below comes to an end if the tool exits early,
    // instead of waiting for ever.
    close(lines[1]);
    if (output == Output::ReaderGoesAway) {
        // A few hundred kilobytes in, while the tool still has tens of megabytes to write.
        char chunk[1 << 16];
        std::size_t taken = 0;
        ssize_t got = 0;
        // 300u << 10 is 307200 bytes. A read returns what is there, up to 64 KiB, so the loop adds
        // up pieces until the total is reached or the tool ends, which the check after it reports.
        while (taken < (300u << 10) && (got = read(lines[0], chunk, sizeof chunk)) > 0) {
            taken += static_cast<std::size_t>(got);
        }
        EXPECT_GE(taken, 300u << 10) << "the run ended before the reader went away";
    }
    // For ReaderGoesAway this is the event under test: from here on the tool's writes have no
    // reader. It has to come before the wait, or the tool would fill the pipe and stand still
    // until the deadline.
    close(lines[0]);
    result.status = WaitForExit(pid);
    result.err = ReadAll(err);
    std::fclose(err);
    return result;
}

class OutputFailureTest : public testing::TestWithParam<OutputFailure> {};

TEST_P(OutputFailureTest, EndsWithStatusOneAndOneLineSayingWhy)
{
    const OutputFailure& c = GetParam();
    const RunResult run = RunSimFailingOutput(c.output);
    EXPECT_EQ(run.status, 1) << "killed by a signal when -1";
    // The whole of standard error is compared, so a second line or other wording fails. The
    // reasons for the first two cases are the system's own error texts in English.
    EXPECT_EQ(run.err, std::string("vektrel-sim: cannot write the state lines to standard output: ") + c.reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(ReplayTool, OutputFailureTest,
                         testing::Values(OutputFailure{"ReaderGoesAway", Output::ReaderGoesAway, "Broken pipe"},
                                         OutputFailure{"FullDisk", Output::FullDisk, "No space left on device"},
                                         OutputFailure{"Closed", Output::Closed, "it is closed"}),
                         [](const testing::TestParamInfo<OutputFailure>& info) { return std::string(info.param.name); });

struct EndlessInput {
    const char* name;
    std::vector<std::string> args;
    const char* repeated;  // written to standard input over and over until the tool stops reading;
                           // nullptr for none (the input is named in args)
    const char* fragment;
};

void PrintTo(const EndlessInput& c, std::ostream* os) { *os << c.name; }

// The tool's address space, as `ulimit -v` would limit it: well above what any real script needs.
constexpr rlim_t kAddressSpaceLimit = rlim_t{200} << 20;

// Runs the tool under the address-space limit with an endless input. The writer of the input is a
// child of its own, stopped by its PID once the tool has ended.
RunResult RunSimUnderMemoryLimit(const EndlessInput& c)
{
    // A copy, because SpawnSim needs strings it may point into as writable, and the case itself is
    // const.
    std::vector<std::string> args = c.args;
    RunResult result;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    int input[2];
    if (out == nullptr || err == nullptr || pipe(input) != 0) {
        ADD_FAILURE() << "cannot set up the run: " << std::strerror(errno);
        return result;
    }
    pid_t writer = -1;
    if (c.repeated != nullptr) {
        writer = fork();
        if (writer == 0) {
            // The writer must not hold a read end: its writes would then go on blocking after the
            // tool has gone, instead of failing.
            close(input[0]);
            std::string block;
            // Fills the block with whole copies, so the text goes on unbroken from one block to
            // the next. "step 0.01\n" has 10 characters, so it takes 6554 copies, or 65540 bytes,
            // to reach 65536.
            while (block.size() < (1u << 16)) {
                block += c.repeated;
            }
            while (write(input[1], block.data(), block.size()) > 0) {
            }
            _exit(0);
        }
    }
    const pid_t pid = SpawnSim(args, input, out, err, kAddressSpaceLimit);
    // The parent keeps neither end. An open read end here would hide the tool's exit from the
    // writer, and an open write end would keep the tool's input from ending in the case without a
    // writer.
    close(input[0]);
    close(input[1]);
    result.status = WaitForExit(pid);
    // Without a writer the variable is still -1, and kill with -1 signals every process the user
    // may signal, so this check must stay. The wait after the kill collects the writer.
    if (writer > 0) {
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);
    }
    result.out = ReadAll(out);
    result.err = ReadAll(err);
    std::fclose(out);
    std::fclose(err);
    return result;
}

class EndlessInputTest : public testing::TestWithParam<EndlessInput> {};

TEST_P(EndlessInputTest, EndsWithOneErrorLineAndStatusTwoNeverAnAbort)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit an address-space limit";
#endif
    const EndlessInput& c = GetParam();
    const RunResult run = RunSimUnderMemoryLimit(c);
    EXPECT_EQ(run.status, 2) << "killed by a signal (an abort) when -1";
    // Holds for the case with good lines too: commands are gathered and checked before the game
    // starts, so running out of memory on them must leave no state line behind.
    EXPECT_EQ(run.out, "");
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "more than one line: " << run.err;
    // rfind with position 0 looks at the very start and nowhere else, so this asks whether the
    // message begins with these words.
    EXPECT_EQ(run.err.rfind("vektrel-sim: script line ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.fragment), std::string::npos) << run.err;
}

// The first two cases send no newline at all, so the tool has to refuse the line once it passes
// 4096 characters instead of waiting for its end. The third has short valid lines, so the length
// rule does not stop it and the memory limit must.
INSTANTIATE_TEST_SUITE_P(
    ReplayTool, EndlessInputTest,
    testing::Values(EndlessInput{"DevZero", {"--script", "/dev/zero"}, nullptr, "line 1: longer than 4096"},
                    EndlessInput{"OneLineWithoutEnd", {}, "step", "line 1: longer than 4096"},
                    // Each line is good; the commands outgrow the memory first.
                    EndlessInput{"GoodLinesWithoutEnd", {}, "step 0.01\n", "too many commands to hold in memory"}),
    [](const testing::TestParamInfo<EndlessInput>& info) { return std::string(info.param.name); });

}  // namespace

// vektrel-sim: runs the game world without a window from a script and prints its state after
// every step, for regression tests, bug reports and benchmarks. Usage in UsageText.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/standard_streams.h"
#include "record/recording.h"
#include "tools/sim/sim.h"

namespace {

constexpr int kBadInput = 2;

int Fail(const std::string& message)
{
    std::fprintf(stderr, "vektrel-sim: %s\n", message.c_str());
    return kBadInput;
}

// --verify: one line, on standard output when the recording proves its score, on standard error
// when it does not; each verdict has its own status.
int Verify(const std::string& path)
{
    const VerifyResult result = VerifyRecording(path);
    const std::string line = "vektrel-sim: " + QuotePath(path) + ": " + result.message + "\n";
    switch (result.status) {
    case VerifyStatus::Proven:
        std::fputs(line.c_str(), stdout);
        if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
            return ReportOutputFailure(std::strerror(errno));
        }
        return 0;
    case VerifyStatus::BadInput:
        std::fputs(line.c_str(), stderr);
        return kBadInput;
    case VerifyStatus::Mismatch:
        std::fputs(line.c_str(), stderr);
        return 3;
    case VerifyStatus::CutShort:
        std::fputs(line.c_str(), stderr);
        return 4;
    case VerifyStatus::OtherFormatVersion:
        std::fputs(line.c_str(), stderr);
        return 5;
    case VerifyStatus::OtherGameVersion:
        std::fputs(line.c_str(), stderr);
        return 6;
    }
    return kBadInput;
}

}  // namespace

int main(int argc, char** argv)
{
    // Before the script is opened: a closed descriptor 1 must not become the script's.
    const bool outputClosed = (OpenClosedStandardStreams() & 2u) != 0;
    IgnoreBrokenPipe();  // a reader gone away is a failed write, reported as such
    const OptionsParse parsed = ParseOptions(argc, argv);
    if (!parsed.error.empty()) {
        // The command line's errors say where the usage is, in the words the game uses.
        return Fail(parsed.error + "\nTry 'vektrel-sim --help' for more information.");
    }
    if (parsed.options.help || parsed.options.version) {
        // A standard output closed at start (now /dev/null) takes the text and shows it to no one.
        if (outputClosed) {
            std::fprintf(stderr, "vektrel-sim: cannot write to standard output: %s\n", std::strerror(EBADF));
            return 1;
        }
        std::fputs(parsed.options.help ? UsageText() : "vektrel-sim " VEKTREL_VERSION "\n", stdout);
        if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
            std::fprintf(stderr, "vektrel-sim: cannot write to standard output: %s\n", std::strerror(errno));
            return 1;
        }
        return 0;
    }
    if (!parsed.options.verifyPath.empty()) {
        return Verify(parsed.options.verifyPath);
    }
    const ScriptParse script = ReadScript(parsed.options.scriptPath);
    if (!script.error.empty()) {
        return Fail(script.error);
    }
    if (outputClosed) {
        return ReportOutputFailure("it is closed");
    }
    return RunReplay(parsed.options, script);
}

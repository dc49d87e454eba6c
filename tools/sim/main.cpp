// vektrel-sim: runs the game world without a window from a script and prints its state after
// every step, for regression tests, bug reports and benchmarks. Usage in UsageText.
#include <cstdio>

#include "platform/standard_streams.h"
#include "tools/sim/sim.h"

namespace {

constexpr int kBadInput = 2;

int Fail(const std::string& message)
{
    std::fprintf(stderr, "vektrel-sim: %s\n", message.c_str());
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
        return Fail(parsed.error);
    }
    if (parsed.options.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::fputs("vektrel-sim " VEKTREL_VERSION "\n", stdout);
        return 0;
    }
    const ScriptParse script = ReadScript(parsed.options.scriptPath);
    if (!script.error.empty()) {
        return Fail(script.error);
    }
    if (outputClosed) {
        return ReportOutputFailure("it is closed");
    }
    return RunReplay(parsed.options, script.commands);
}

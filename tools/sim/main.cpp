// vektrel-sim: runs the game world without a window from a script and prints its state after
// every step, for regression tests, bug reports and benchmarks. Usage in UsageText.
#include <cstdio>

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
    std::string text;
    if (const std::string error = ReadScript(parsed.options.scriptPath, text); !error.empty()) {
        return Fail(error);
    }
    const ScriptParse script = ParseScript(text);
    if (!script.error.empty()) {
        return Fail(script.error);
    }
    return RunReplay(parsed.options, script.commands);
}

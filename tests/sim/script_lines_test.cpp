// The replay tool's script reader on its own: the line it names in an error and keeps with each
// command, for scripts that start near and past 2^31 and 2^32 lines, which a whole script would take
// billions of lines to reach (test_line_numbers.sh feeds 2^31 of them to the real binary once).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "tools/sim/sim.h"

namespace {

struct ScriptAt {
    const char* name;
    std::uint64_t firstLine;     // the number of the script's first line
    std::string script;
    std::uint64_t lastCommand;   // the line of the last command kept; 0 when none is
    std::string error;           // the whole error, or empty for a good script
};

void PrintTo(const ScriptAt& c, std::ostream* os) { *os << c.name; }

class ScriptLineTest : public testing::TestWithParam<ScriptAt> {};

TEST_P(ScriptLineTest, NamesTheLineItCameFrom)
{
    const ScriptAt& c = GetParam();
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(c.script.data(), 1, c.script.size(), file), c.script.size());
    std::rewind(file);
    const ScriptParse parsed = ReadScriptFrom(file, "the test's script", c.firstLine);
    std::fclose(file);
    EXPECT_EQ(parsed.error, c.error);
    if (c.lastCommand == 0) {
        EXPECT_TRUE(parsed.commands.empty());
    } else {
        ASSERT_FALSE(parsed.commands.empty());
        EXPECT_EQ(parsed.commands.back().line, c.lastCommand);
    }
}

const std::string kUnknown = ": unknown command 'bogus' (commands: aim X Y, fire, step DT [N])";

INSTANTIATE_TEST_SUITE_P(
    ReplayTool, ScriptLineTest,
    testing::Values(
        ScriptAt{"FromTheFirstLine", 1, "\n# a comment\nstep 0.1\nbogus\n", 0, "script line 4" + kUnknown},
        ScriptAt{"GoodFromTheFirstLine", 1, "\n\nfire\n", 3, ""},
        // A signed 32-bit count would go negative (or abort under UBSan) at the second line here.
        ScriptAt{"PastTwoToThe31", 2147483647u, "\nbogus\n", 0, "script line 2147483648" + kUnknown},
        ScriptAt{"CommandPastTwoToThe31", 2147483647u, "fire\n\nstep 0.1 3\n", 2147483649u, ""},
        // An unsigned 32-bit count would start again from 0.
        ScriptAt{"PastTwoToThe32", 4294967295u, "fire\nbogus", 0, "script line 4294967296" + kUnknown},
        ScriptAt{"LongLinePastTwoToThe32", 4294967296u, std::string(5000, ' ') + "\n", 0,
                 "script line 4294967296: longer than 4096 characters"}),
    [](const testing::TestParamInfo<ScriptAt>& info) { return std::string(info.param.name); });

}  // namespace

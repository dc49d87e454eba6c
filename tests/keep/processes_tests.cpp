// Several games sharing one home: two ending at once both keep their scores, and a game killed at
// any moment of writing the table leaves the old table or the new one, never a torn one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "keep/keep_fixture.h"
#include "keep/score_table.h"

namespace {

using keeptest::KeepTest;
using keeptest::ReadAll;
using keeptest::WriteAll;

pid_t StartInserter(const std::vector<std::string>& arguments)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        std::string program = KEEP_INSERTER_PATH;
        argv.push_back(program.data());
        std::vector<std::string> copies = arguments;
        for (std::string& a : copies) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

int WaitFor(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// Whether the inserter started with GO_FILE go is waiting for it, within a limit a loaded machine meets.
bool WaitingWithin(const std::string& go, pid_t pid, std::chrono::seconds limit)
{
    const std::string ready = go + ".ready-" + std::to_string(pid);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!std::filesystem::exists(ready)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        usleep(1000);
    }
    return true;
}

std::vector<std::int32_t> Scores(const ScoreTable& table)
{
    std::vector<std::int32_t> scores;
    for (const ScoreEntry& e : table.entries) {
        scores.push_back(e.score);
    }
    return scores;
}

using SharedHomeTest = KeepTest;

TEST_F(SharedHomeTest, TwoGamesEndingAtOnceBothKeepTheirScores)
{
    for (int round = 0; round < 3; ++round) {
        SetUp();
        const std::string go = root + "/go";
        const pid_t first = StartInserter({go, "1001", "1002", "1003", "1004", "1005"});
        const pid_t second = StartInserter({go, "2001", "2002", "2003", "2004", "2005"});
        EXPECT_TRUE(WaitingWithin(go, first, std::chrono::seconds(60)));
        EXPECT_TRUE(WaitingWithin(go, second, std::chrono::seconds(60)));
        WriteAll(go, "");  // both let go at once
        EXPECT_EQ(WaitFor(first), 0);
        EXPECT_EQ(WaitFor(second), 0);
        const ParsedTable parsed = ParseScoreTable(ReadAll(TablePath()));
        ASSERT_EQ(parsed.status, TableParse::Sound) << parsed.problem;
        EXPECT_EQ(Scores(parsed.table), (std::vector<std::int32_t>{2005, 2004, 2003, 2002, 2001, 1005, 1004, 1003,
                                                                   1002, 1001}))
            << "round " << round;
        TearDown();
    }
    SetUp();
}

// The table the inserter's loop has written after k games: the ten best of 1..k, each game one point
// above the best before it.
bool IsAStateOfTheLoop(const ScoreTable& table)
{
    const std::vector<std::int32_t> scores = Scores(table);
    if (scores.empty()) {
        return true;
    }
    const std::int32_t best = scores[0];
    if (scores.size() != static_cast<std::size_t>(std::min(best, 10))) {
        return false;
    }
    for (std::size_t i = 0; i < scores.size(); ++i) {
        if (scores[i] != best - static_cast<std::int32_t>(i)) {
            return false;
        }
    }
    return true;
}

TEST_F(SharedHomeTest, AKillAtAnyMomentLeavesTheOldTableOrTheNewOne)
{
    std::mt19937 random(20261224);
    // Microseconds before the kill, drawn up to a window that widens while too few kills catch a
    // write: a slow machine or a sanitizer build starts the writer later, and the kills must still
    // land across its writes. At least 300 kills, more while fewer than 31 of them caught a write.
    double window = 12000.0;
    constexpr double kWidestWindow = 400000.0;
    std::int32_t lastBest = 0;
    int written = 0;
    for (int kill = 0; kill < 300 || (written <= 30 && kill < 3000); ++kill) {
        const pid_t pid = StartInserter({"--loop"});
        std::uniform_int_distribution<int> delay(0, static_cast<int>(window));
        usleep(static_cast<useconds_t>(delay(random)));
        ::kill(pid, SIGKILL);
        const int status = WaitFor(pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the inserter ended by itself: " << status;
        if (!std::filesystem::exists(TablePath())) {
            ASSERT_EQ(lastBest, 0) << "the table went missing after kill " << kill;
            window = std::min(window * 1.1, kWidestWindow);  // not one write caught yet
            continue;
        }
        for (const std::string& path : {TablePath(), BackupPath()}) {
            if (!std::filesystem::exists(path)) {
                continue;
            }
            const ParsedTable parsed = ParseScoreTable(ReadAll(path));
            ASSERT_EQ(parsed.status, TableParse::Sound) << path << " after kill " << kill << ": " << parsed.problem;
            ASSERT_TRUE(IsAStateOfTheLoop(parsed.table)) << path << " after kill " << kill;
        }
        const std::int32_t best = Scores(ParseScoreTable(ReadAll(TablePath())).table)[0];
        ASSERT_GE(best, lastBest) << "a kept game was lost after kill " << kill;
        written += best > lastBest ? 1 : 0;
        if (best == lastBest && written * 10 < kill) {
            window = std::min(window * 1.1, kWidestWindow);  // fewer than one kill in ten caught a write
        }
        lastBest = best;
    }
    EXPECT_GT(written, 30) << "the kills came too early to catch any write";
    // What killed writers left behind goes with the next game's end.
    const pid_t last = StartInserter({root + "/go", "1"});
    WriteAll(root + "/go", "");
    EXPECT_EQ(WaitFor(last), 0);
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        EXPECT_NE(item.path().filename().string().find(".new-"), 0u) << item.path();
        EXPECT_EQ(item.path().filename().string().find(".new-"), std::string::npos) << item.path();
    }
}

}  // namespace

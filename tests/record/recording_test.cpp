// Tests of a player's game as the recorder writes it and as the check and the replay tool read it
// back: a scripted game recorded in process, then played again by VerifyRecording and by the real
// vektrel-sim binary. Every test works in a temporary home of its own.
#include <gtest/gtest.h>

// The counting operator new below frees with free() what it took with malloc(); GCC, seeing the
// pairs through inlining, would warn of a mismatch that is not one.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <fcntl.h>
#include <spawn.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "world/view.h"
#include "record/playback.h"
#include "record/recording.h"
#include "record/script.h"
#include "record/state_line.h"
#include "weapons/laser.h"
#include "world/random.h"
#include "world/start.h"
#include "world/step.h"
#include "world/world.h"
#include "world/world_events.h"

// posix_spawn takes the environment as an argument, so RunTool passes this one on; the tool then
// sees the HOME and XDG folders that TemporaryHome sets.
extern char** environ;

// Allocations through operator new while a test counts them.
namespace {
// Set by AFramesInputsAllocateNothing around its frame loop and cleared again before the result is
// compared. Both variables are plain, not atomic, so no second thread may allocate while counting
// is on.
bool countAllocations = false;
int allocations = 0;
}  // namespace

// Replaces the global operator new for the whole test program, so allocations made inside the
// linked recorder are counted too. The standard array form calls this one by default; a direct
// malloc does not pass through here.
void* operator new(std::size_t size)
{
    if (countAllocations) {
        allocations += 1;
    }
    // malloc(0) may return null, which would look like a failed allocation, so a request for zero
    // bytes takes one.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

// Compilers may call this sized form when they know the object's size, so it is replaced together
// with the unsized one: both must give back what malloc took.
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace {

// ---------------------------------------------------------------------------------------------
// A home of the tests' own

std::string testHome;

// Its SetUp runs before the first test but after the static objects and the lists of test
// parameters are made. Anything that needs testHome must therefore be built while a test runs,
// which is why SharedGame is a function and Alteration holds a function.
class TemporaryHome : public testing::Environment {
public:
    void SetUp() override
    {
        char name[] = "/tmp/vektrel-record-test-XXXXXX";
        // mkdtemp overwrites the X's in place with the name it picked, so the template has to be a
        // writable array and not a pointer to a literal.
        ASSERT_NE(mkdtemp(name), nullptr);
        testHome = name;
        // setenv copies the value, so the local array may go out of scope afterwards.
        setenv("HOME", name, 1);
        // The XDG variables take precedence over HOME in programs that honour them, so values
        // inherited from the user's session would otherwise lead out of the temporary home. Each
        // folder is named after its variable.
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
            const std::string folder = testHome + "/" + variable;
            mkdir(folder.c_str(), 0700);
            setenv(variable, folder.c_str(), 1);
        }
    }
    void TearDown() override
    {
        const std::string command = "rm -rf '" + testHome + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
};

// Registered while static objects are initialised, before the tests are run. googletest takes
// ownership of the object and deletes it.
const testing::Environment* const kHome = testing::AddGlobalTestEnvironment(new TemporaryHome);

// A file that cannot be opened reads as an empty string, the same as an empty file; callers that
// must tell the two apart need a check of their own.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is flushed and closed when the function returns, so a check or a tool started next
// reads the whole text.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Newlines are dropped and a last line without one still counts: "a\nb\n" and "a\nb" both give two
// lines, and an empty text gives none.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Undoes Lines for a text that ends in a newline; a text cut inside its last line would gain one,
// so a test that wants such a cut appends the fragment after joining.
std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

struct ToolRun {
    // Stays -1 when the tool did not start or was ended by a signal, which matches none of the
    // exit codes the tests expect (0, 2, 3, 4 and 5).
    int status = -1;
    std::string out;
    std::string err;
};

// The real vektrel-sim with the arguments, its output and errors collected in files.
ToolRun RunTool(const std::vector<std::string>& args)
{
    // Every run reuses these two files. They are truncated on opening and read into the result
    // before RunTool returns, so a later run cannot change an earlier ToolRun.
    const std::string out = testHome + "/tool.out";
    const std::string err = testHome + "/tool.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The strings in words own the characters that argv points to, so words must not grow or
    // change once the pointers have been taken.
    std::vector<std::string> words = {VEKTREL_SIM_PATH};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    // The argument list ends at a null pointer; without it the new process's arguments would run
    // on past the vector.
    argv.push_back(nullptr);
    pid_t pid = 0;
    ToolRun run;
    // posix_spawn returns the error number itself and not -1, so any nonzero value is a failure.
    // It does not search PATH: the first word must be the path of the binary.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        return run;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The output files are complete only once the tool has ended, so the wait comes before they
    // are read.
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
}

// ---------------------------------------------------------------------------------------------
// A scripted player: what the play screen hands the World and the recorder, frame by frame.

bool gameEnded = false;

void NoteGameOver(const WorldEvent& event)
{
    if (event.kind == WorldEventKind::GameOver) {
        gameEnded = true;
    }
}

struct Player {
    std::uint32_t seed = 7;
    int framePattern = 17;       // milliseconds between frames: 17, or 1 for 1000 frames a second
    std::uint32_t clockStart = 5000;  // the millisecond clock's reading at the first frame
    int maxFrames = 400000;
    int stopAfter = 0;           // > 0: the game is left (abandoned) after that many frames
    double stepScale = 1.0;      // each step the clock gives, times this, is what the World is handed
};

// After a game left midway, finished keeps its zeroed values, and steps counts the frames that
// were played.
struct PlayedGame {
    std::string path;
    FinishedRecording finished{};
    std::uint64_t steps = 0;
};

// Plays a game as a player would: aims that sweep with the frames, a press now and then, a window
// resized twice, the millisecond clock giving the dts (and wrapping when started near 2^32 ms).
PlayedGame PlayRecordedGame(const std::string& name, const Player& player)
{
    PlayedGame game;
    game.path = testHome + "/" + name;
    world.events = NoteGameOver;
    gameEnded = false;
    world.random.state = player.seed;
    RandomInt(world.random, 9);  // the title's demo drew before the press: the state is not the seed
    const RecordingHeader header{world.random.state, 1, 640, 480, "2026-12-24T12:00:00Z"};
    std::string reason;
    EXPECT_TRUE(BeginRecording(game.path, header, &reason)) << reason;
    StartScriptedGame(world, GameStart{header.generatorState, 1, 640, 480, false});
    std::uint32_t clock = player.clockStart;
    double last = clock * 0.001;
    for (int frame = 0; frame < player.maxFrames && !gameEnded; ++frame) {
        if (player.stopAfter > 0 && frame == player.stopAfter) {
            AbandonRecording();
            return game;
        }
        if (frame % 5 == 0) {
            const float x = static_cast<float>((frame * 37) % 640) / 640.0f;
            const float y = 1.0f - static_cast<float>((frame * 11) % 480) / 480.0f;
            SetAim(world, x, y);
            RecordAim(x, y);
        }
        if (frame % 23 == 0) {
            FireLaser(world);
            RecordFire();
        }
        if (frame == 300 || frame == 900) {
            world.view = frame == 300 ? ViewSize{1024, 576} : ViewSize{640, 480};  // as the shell's reshape
            RecordWindow(world.view.width, world.view.height);
        }
        clock += static_cast<std::uint32_t>(player.framePattern == 17 ? 16 + (frame % 3 == 0) : 1);
        double now = clock * 0.001;
        double dt = now - last;
        if (dt < 0.0) {
            dt += 4294967.296;
        }
        last = now;
        dt *= player.stepScale;
        RecordStep(dt);
        UpdateWorld(world, dt);
        game.steps += 1;
    }
    EXPECT_TRUE(gameEnded) << "the scripted game did not end";
    game.finished = FinishRecording();
    EXPECT_TRUE(game.finished.ok) << game.finished.error;
    return game;
}

// One recorded game kept for the tests that alter it.
const PlayedGame& SharedGame()
{
    // Played at first use, by whichever test comes first, and kept for the rest of the run. That
    // first call resets the generator, the window and the world, so a test must call it before it
    // sets up any state of its own.
    static const PlayedGame game = PlayRecordedGame("shared.vrec", Player{});
    return game;
}

// ---------------------------------------------------------------------------------------------
// A recorded game proves itself

TEST(RecordingRoundTrip, TheCheckAndTheToolProveTheGameJustPlayed)
{
    const PlayedGame& game = SharedGame();
    const VerifyResult result = VerifyRecording(game.path);
    EXPECT_EQ(result.status, VerifyStatus::Proven) << result.message;
    EXPECT_EQ(result.score, game.finished.score);
    EXPECT_EQ(result.level, game.finished.level);
    EXPECT_EQ(result.rows, game.finished.rows);
    // With a score of zero the comparisons above could hold for a replay that did nothing.
    EXPECT_GT(game.finished.score, 0) << "the scripted game scored nothing: a weak fixture";

    const ToolRun run = RunTool({"--verify", game.path});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("score " + std::to_string(game.finished.score)), std::string::npos) << run.out;
    // The first newline is also the last character, so the tool wrote one whole line.
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line: " << run.out;
}

TEST(RecordingRoundTrip, TheToolPlaysTheRecordingAsAScriptToTheSameLastLine)
{
    const PlayedGame& game = SharedGame();
    const ToolRun run = RunTool({"--script", game.path});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), game.steps + 1);
    const std::string& last = lines.back();
    EXPECT_NE(last.find("\"score\":" + std::to_string(game.finished.score) + ","), std::string::npos) << last;
    EXPECT_NE(last.find("\"gameOver\":true"), std::string::npos);
}

// A recording the game wrote in the first format (its digests of the state line at that step alone),
// kept as it was written.
std::string FirstFormatFixture()
{
    const std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/first-format.vrec";
}

TEST(RecordingRoundTrip, ARecordingOfTheFirstFormatStillProvesWithItsOwnDigests)
{
    const std::string path = FirstFormatFixture();
    const VerifyResult result = VerifyRecording(path);
    EXPECT_EQ(result.status, VerifyStatus::Proven) << result.message;
    EXPECT_EQ(result.score, 32);

    // Its closing digest is that of the tool's last state line.
    const ToolRun run = RunTool({"--script", path});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string last = Lines(run.out).back() + "\n";
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx",
                  static_cast<unsigned long long>(Fnv1a64(last.data(), last.size())));
    const std::string text = ReadFile(path);
    EXPECT_NE(text.find(std::string(" ") + digest + "\n", text.rfind("end ")), std::string::npos) << digest;

    // Its checks keep their first meaning: one altered is a game that differs.
    std::vector<std::string> lines = Lines(text);
    for (std::string& line : lines) {
        if (line.rfind("check ", 0) == 0) {
            line.back() = line.back() == '0' ? '1' : '0';
            break;
        }
    }
    const std::string altered = testHome + "/first-format-altered.vrec";
    WriteFile(altered, JoinLines(lines));
    EXPECT_EQ(VerifyRecording(altered).status, VerifyStatus::Mismatch);
}

TEST(RecordingRoundTrip, TheHeaderNamesTheFormatTheGameAndHowItStarted)
{
    const std::vector<std::string> lines = Lines(ReadFile(SharedGame().path));
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[0], "vektrel-recording " + std::to_string(kRecordingFormatVersion));
    EXPECT_EQ(lines[1], "version " VEKTREL_VERSION);
    EXPECT_EQ(lines[2], "date 2026-12-24T12:00:00Z");
    world.random.state = 7;
    RandomInt(world.random, 9);
    EXPECT_EQ(lines[3], "generator " + std::to_string(world.random.state));
    EXPECT_EQ(lines[4], "level 1");
    EXPECT_EQ(lines[5], "window 640 480");
    EXPECT_EQ(lines.back().rfind("end ", 0), 0u) << lines.back();
}

// Games of other shapes: the clock wrapping mid-game, a thousand frames a second.
struct GameShape {
    const char* name;
    Player player;
};

// googletest calls this to show a parameter; without it a failure would print the struct's raw
// bytes.
void PrintTo(const GameShape& shape, std::ostream* os) { *os << shape.name; }

class RecordedGameShapeTest : public testing::TestWithParam<GameShape> {};

TEST_P(RecordedGameShapeTest, Verifies)
{
    // The file carries the shape's name, so the games do not overwrite one another's recordings.
    const PlayedGame game = PlayRecordedGame(std::string(GetParam().name) + ".vrec", GetParam().player);
    const VerifyResult result = VerifyRecording(game.path);
    EXPECT_EQ(result.status, VerifyStatus::Proven) << result.message;
    EXPECT_EQ(result.score, game.finished.score);
}

// The first clock starts 3001 ms short of its wrap, so the wrap comes about three seconds into the
// game. The last seed is above the largest signed 32-bit number. Test names may hold only letters,
// digits and underscores, which the name fields must respect.
INSTANTIATE_TEST_SUITE_P(
    Recording, RecordedGameShapeTest,
    testing::Values(GameShape{"ClockWrapsMidGame", Player{11, 17, 4294967295u - 3000u}},
                    GameShape{"AThousandFramesASecond", Player{3, 1}},
                    GameShape{"AnotherSeed", Player{4000000000u}}),
    [](const testing::TestParamInfo<GameShape>& info) { return std::string(info.param.name); });

TEST(RecordingRoundTrip, TheCheckLeavesTheGameItRunsInsideAsItWas)
{
    const PlayedGame& game = SharedGame();
    world.random.state = 99;
    world.demo = 1;
    StartGame(world, 4);
    UpdateWorld(world, 0.3);
    world.view = ViewSize{333, 222};
    world.events = NoteGameOver;
    const std::uint64_t before = StateLineDigest(world, 1, false);
    const World held = world;

    EXPECT_EQ(VerifyRecording(game.path).status, VerifyStatus::Proven);

    EXPECT_EQ(StateLineDigest(world, 1, false), before);
    EXPECT_EQ(std::memcmp(&held, &world, sizeof world), 0) << "the check changed the game's World";
    EXPECT_EQ(world.random.state, held.random.state);
    EXPECT_EQ(world.view.width, 333);
    EXPECT_EQ(world.view.height, 222);
    EXPECT_EQ(world.demo, 1);
    EXPECT_EQ(world.events, &NoteGameOver);
}

// A check plays a World of its own: run on another thread while the game's World steps, it proves
// the recording and the game plays on exactly as it does with no check beside it.
TEST(RecordingRoundTrip, ACheckOnAnotherThreadLeavesTheGameGoingOnAsItWould)
{
    const PlayedGame& game = SharedGame();
    const auto play = [] {
        StartWorld(world, {.seed = 77, .level = 3});
        for (int step = 0; step < 2000; ++step) {
            SetAim(world, static_cast<float>(step % 97) / 96.0f, 0.4f);
            if (step % 31 == 0) {
                FireLaser(world);
            }
            UpdateWorld(world, 1.0 / 60.0);
        }
        return StateLineDigest(world, 2000, false);
    };
    const std::uint64_t alone = play();
    std::atomic<bool> playing{false};
    std::atomic<bool> checking{true};
    VerifyResult checked{VerifyStatus::BadInput, 0, 0, 0, 0, false, {}};
    std::thread check([&] {
        while (!playing) {
            std::this_thread::yield();
        }
        checked = VerifyRecording(game.path);
        checking = false;
    });
    // Games are played from before the check starts until after it ends.
    playing = true;
    for (int games = 0; checking; ++games) {
        EXPECT_EQ(play(), alone) << "game " << games;
    }
    check.join();
    EXPECT_EQ(checked.status, VerifyStatus::Proven) << checked.message;
}

// ---------------------------------------------------------------------------------------------
// An altered recording does not prove its score

// The first line starting with the prefix gets its character at the offset from the prefix's
// end replaced by the given one.
std::string Altered(const std::string& prefix, std::size_t offset, char replacement, int occurrence = 0)
{
    std::vector<std::string> lines = Lines(ReadFile(SharedGame().path));
    for (std::string& line : lines) {
        // The count goes down only on lines that have the prefix, since && stops before it
        // otherwise. With occurrence 5 the sixth such line is changed.
        if (line.rfind(prefix, 0) == 0 && occurrence-- == 0) {
            // The function returns a string, and googletest's ASSERT macros work only in functions
            // that return nothing, so EXPECT is used here.
            EXPECT_LT(prefix.size() + offset, line.size()) << line;
            // Replacing a character by itself would leave the recording intact, and the test would
            // then wait for a mismatch that cannot come.
            EXPECT_NE(line[prefix.size() + offset], replacement) << line;
            line[prefix.size() + offset] = replacement;
            return JoinLines(lines);
        }
    }
    ADD_FAILURE() << "no line starts with " << prefix;
    return {};
}

struct Alteration {
    const char* name;
    // A ready string would need the shared game while the parameters are listed, when the
    // temporary home does not exist yet.
    std::function<std::string()> alter;  // the recording as altered (made when the test runs)
    bool earlyStepKnown;    // the difference shows at a check before the end
};

void PrintTo(const Alteration& alteration, std::ostream* os) { *os << alteration.name; }

class AlteredRecordingTest : public testing::TestWithParam<Alteration> {};

TEST_P(AlteredRecordingTest, FailsWithStatusThreeAndSaysWhereItShows)
{
    const std::string path = testHome + "/altered.vrec";
    WriteFile(path, GetParam().alter());
    const VerifyResult result = VerifyRecording(path);
    EXPECT_EQ(result.status, VerifyStatus::Mismatch) << result.message;
    EXPECT_TRUE(result.stepKnown);
    if (GetParam().earlyStepKnown) {
        // Check lines come every 500 steps, so a game that goes astray is noticed at a multiple of
        // 500 before its end. Altered closing lines leave the play itself unchanged and show
        // nothing until then.
        EXPECT_LT(result.firstDifferentStep, SharedGame().steps) << result.message;
        EXPECT_EQ(result.firstDifferentStep % 500, 0u) << result.message;
    }
    EXPECT_NE(result.message.find("step " + std::to_string(result.firstDifferentStep)), std::string::npos)
        << result.message;

    const ToolRun run = RunTool({"--verify", path});
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
}

TEST(RecordingVerdicts, ARecordingOfAnotherVersionOfTheGameSaysSoWithItsOwnStatus)
{
    std::vector<std::string> lines = Lines(ReadFile(SharedGame().path));
    ASSERT_EQ(lines[1], "version " VEKTREL_VERSION);
    lines[1] = "version 0.9.9";
    const std::string path = testHome + "/older.vrec";
    WriteFile(path, JoinLines(lines));
    const VerifyResult result = VerifyRecording(path);
    EXPECT_EQ(result.status, VerifyStatus::OtherGameVersion) << result.message;
    EXPECT_NE(result.message.find("recorded by vektrel 0.9.9; this is vektrel " VEKTREL_VERSION), std::string::npos)
        << result.message;
    const ToolRun run = RunTool({"--verify", path});
    EXPECT_EQ(run.status, 6) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
}

// The alterations keep the lines well formed, so the verdict is a mismatch and not bad input. For
// OneDigitOfAMove the sixth move goes from pixel 285, 275 to 470, 330, so "m 185 55" becomes "m
// 785 55".
INSTANTIATE_TEST_SUITE_P(
    Recording, AlteredRecordingTest,
    testing::Values(
        // "dt 0 0.016" -> "dt 0 0.026": every step of that length is 10 ms longer.
        Alteration{"OneDigitOfADt", [] { return Altered("dt 0 0.0", 0, '2'); }, true},
        // The mouse's aims are written as the pixel pointed at, then as moves from it.
        Alteration{"OneDigitOfAPointedAim", [] { return Altered("p ", 0, '9'); }, true},
        Alteration{"OneDigitOfAMove", [] { return Altered("m ", 0, '7', 5); }, true},
        Alteration{"OneDigitOfTheGenerator", [] { return Altered("generator ", 0, '9'); }, true},
        Alteration{"TheWindowAfterAResize", [] { return Altered("window 1024 ", 0, '9'); }, true},
        Alteration{"TheClosingScore", [] { return Altered("end ", 0, '9'); }, false},
        Alteration{"TheClosingDigest", [] {
                       std::string text = ReadFile(SharedGame().path);
                       // The text ends in a newline, so the digit is the last character but one.
                       const std::size_t at = text.size() - 2;  // the digest's last digit
                       // Either choice is a hexadecimal digit and differs from the one it
                       // replaces, so the line still parses.
                       text[at] = text[at] == '0' ? '1' : '0';
                       return text;
                   }, false}),
    [](const testing::TestParamInfo<Alteration>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Recordings that cannot prove anything, each told apart

TEST(RecordingVerdicts, ACutShortRecordingIsReportedAsSuchAndStillPlaysAsAScript)
{
    std::vector<std::string> lines = Lines(ReadFile(SharedGame().path));
    lines.resize(lines.size() / 2);
    const std::string path = testHome + "/cut.vrec";
    // The fragment has no newline, like a write that stopped partway. It must not turn the verdict
    // into bad input.
    WriteFile(path, JoinLines(lines) + "s 0");  // and its last line cut mid-way
    const VerifyResult result = VerifyRecording(path);
    EXPECT_EQ(result.status, VerifyStatus::CutShort) << result.message;
    EXPECT_NE(result.message.find("cut short"), std::string::npos) << result.message;

    const ToolRun verify = RunTool({"--verify", path});
    EXPECT_EQ(verify.status, 4) << verify.err;
    EXPECT_NE(verify.err.find("cut short"), std::string::npos) << verify.err;
    const ToolRun script = RunTool({"--script", path});
    EXPECT_EQ(script.status, 0) << script.err;
    EXPECT_GT(Lines(script.out).size(), 100u);
}

TEST(RecordingVerdicts, AGameLeftMidwayLeavesAPlayablePrefixThatIsCutShort)
{
    Player player;
    player.stopAfter = 1200;
    const PlayedGame game = PlayRecordedGame("left.vrec", player);
    const VerifyResult result = VerifyRecording(game.path);
    EXPECT_EQ(result.status, VerifyStatus::CutShort) << result.message;
    const ToolRun script = RunTool({"--script", game.path});
    EXPECT_EQ(script.status, 0) << script.err;
    // 1200 recorded steps and the one extra line the tool prints, so no frame played before the
    // game was left is lost.
    EXPECT_EQ(Lines(script.out).size(), 1201u);
}

struct Unprovable {
    const char* name;
    std::string text;
    VerifyStatus status;
    // The tool's exit code: 2 for input that cannot be used, 5 for a recording in another format
    // version.
    int toolStatus;
    const char* fragment;  // in the message
};

void PrintTo(const Unprovable& c, std::ostream* os) { *os << c.name; }

class UnprovableTest : public testing::TestWithParam<Unprovable> {};

TEST_P(UnprovableTest, OneLineWithItsOwnStatus)
{
    const Unprovable& c = GetParam();
    std::string path = testHome + "/unprovable.vrec";
    WriteFile(path, c.text);
    if (std::string(c.name) == "AMissingFile") {
        path = testHome + "/no-such.vrec";
    }
    const VerifyResult result = VerifyRecording(path);
    EXPECT_EQ(result.status, c.status) << result.message;
    EXPECT_NE(result.message.find(c.fragment), std::string::npos) << result.message;
    EXPECT_EQ(result.message.find("differs"), std::string::npos) << result.message;
    const ToolRun run = RunTool({"--verify", path});
    EXPECT_EQ(run.status, c.toolStatus) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_NE(run.err.find(c.fragment), std::string::npos) << run.err;
    if (c.text.rfind(kRecordingFormatName, 0) != 0 && c.text.size() >= 4) {
        EXPECT_EQ(run.err.find(c.text.substr(0, 4)), std::string::npos) << "a file's own text is not shown: " << run.err;
    }
}

const std::string kHeader = "vektrel-recording 1\nversion 1.0.0\ndate 2026-12-24T12:00:00Z\ngenerator 5\nlevel 1\n"
                            "window 640 480\n";

INSTANTIATE_TEST_SUITE_P(
    Recording, UnprovableTest,
    testing::Values(
        Unprovable{"AnotherFormatVersion", "vektrel-recording 3\nwarp 3\n", VerifyStatus::OtherFormatVersion, 5,
                   "format version '3'"},
        Unprovable{"AFormatBeforeTheFirst", "vektrel-recording 0\n", VerifyStatus::OtherFormatVersion, 5,
                   "format version '0'"},
        Unprovable{"APlainScript", "step 0.1 3\n", VerifyStatus::BadInput, 2, "not a recording"},
        Unprovable{"AnEmptyFile", "", VerifyStatus::BadInput, 2, "not a recording"},
        Unprovable{"Garbage", std::string("\x7f" "ELF\x01\x02\x00\x00 binary", 16), VerifyStatus::BadInput, 2,
                   "not a recording"},
        Unprovable{"ATextFileOfAnotherKind", "root:x:0:0:root:/root:/bin/bash\n", VerifyStatus::BadInput, 2,
                   "not a recording ("},
        Unprovable{"AStepOfSlotNeverStored", kHeader + "s 3\n", VerifyStatus::BadInput, 2, "line 7"},
        Unprovable{"HeaderAfterTheFirstStep", kHeader + "step 0.1\ngenerator 9\n", VerifyStatus::BadInput, 2,
                   "before the first"},
        Unprovable{"ACheckAtTheWrongStep", kHeader + "step 0.1 4\ncheck 5 0123456789abcdef\n",
                   VerifyStatus::BadInput, 2, "check STEP"},
        Unprovable{"ADigestTooShort", kHeader + "step 0.1\nend 1 1 1 abc\n", VerifyStatus::BadInput, 2, "16 hexadecimal"},
        Unprovable{"InputAfterTheClosingLine", kHeader + "step 0.1\nend 1 1 1 0123456789abcdef\nfire\n",
                   VerifyStatus::BadInput, 2, "after the closing"},
        Unprovable{"TheFormatLineNotFirst", "step 0.1\nvektrel-recording 1\n", VerifyStatus::BadInput, 2,
                   "first line"},
        Unprovable{"AMissingFile", "", VerifyStatus::BadInput, 2, "cannot read"},
        // Each of these would play for minutes or hours: refused when read, before a step runs.
        Unprovable{"ZeroLengthStepsPastADay", kHeader + "dt 0 0\ns 0 2000000000\n", VerifyStatus::BadInput, 2,
                   "line 8: the recording runs more than 86400000 steps"},
        Unprovable{"RunsThatAddUpPastADay", kHeader + "dt 0 0\ns 0 50000000\nfire\ns 0 50000000\n",
                   VerifyStatus::BadInput, 2, "line 10: the recording runs more than"},
        Unprovable{"StepsLongerThanADayInAll", kHeader + "step 40000 2\nstep 7000\n", VerifyStatus::BadInput, 2,
                   "line 8: the recording's steps add up to more than 86400 seconds"},
        Unprovable{"ABadLineAfterTheGameBegan", kHeader + "step 0.016 30\nfire\nstep 0.016 x\n",
                   VerifyStatus::BadInput, 2, "line 9: step N"}),
    [](const testing::TestParamInfo<Unprovable>& info) { return std::string(info.param.name); });

TEST(RecordingVerdicts, AFileLargerThanAnyRecordingIsRefusedUnread)
{
    const std::string path = testHome + "/huge.vrec";
    WriteFile(path, "vektrel-recording 1\n");
    // One byte over the limit is enough, and extending the file this way takes no time or disk
    // space to speak of.
    ASSERT_EQ(truncate(path.c_str(), kMaxRecordingBytes + 1), 0);  // sparse: nothing is written
    const VerifyResult result = VerifyRecording(path);
    EXPECT_EQ(result.status, VerifyStatus::BadInput);
    EXPECT_NE(result.message.find("more than any game's recording"), std::string::npos) << result.message;
    unlink(path.c_str());
}

TEST(RecordingVerdicts, OnlyARecordingIsHeldToADayOfPlay)
{
    struct Case {
        const char* name;
        std::string text;
        bool refused;
    };
    // Both limits are inclusive. The third case has exactly 86400000 steps and lasts 43200 s, so
    // it is accepted. The fourth lasts only 8640 s but has one step too many, and the last has a
    // single step that is one second too long.
    const Case cases[] = {
        {"a plain script of long runs", "step 0 2000000000\nstep 0 2000000000\n", false},
        {"a plain script of long steps", "step 100000 3\n", false},
        {"a recording of as many steps as a day at 1000 fps", kHeader + "dt 0 0.0005\ns 0 86400000\n", false},
        {"a recording one step past it", kHeader + "dt 0 0.0001\ns 0 86400000\nstep 0\n", true},
        {"a recording of a day and a second", kHeader + "step 86401\n", true},
    };
    for (const Case& c : cases) {
        const std::string path = testHome + "/length.script";
        WriteFile(path, c.text);
        // The script is read and not played, so the runs of billions of steps cost nothing here.
        // An empty error means it was accepted.
        const ScriptParse read = ReadScript(path);
        EXPECT_EQ(!read.error.empty(), c.refused) << c.name << ": " << read.error;
    }
}

// A recording read from a pipe, which cannot be read twice, is played as it comes.
VerifyResult VerifyThroughAPipe(const std::string& text)
{
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    std::thread writer([&text, ends] {
        std::size_t at = 0;
        while (at < text.size()) {
            const ssize_t wrote = write(ends[1], text.data() + at, text.size() - at);
            if (wrote <= 0) {
                break;
            }
            at += static_cast<std::size_t>(wrote);
        }
        close(ends[1]);
    });
    // Standard input ("-") is the one way to hand the check a pipe: a path that names one is refused.
    const int savedInput = dup(0);
    dup2(ends[0], 0);
    close(ends[0]);
    const VerifyResult result = VerifyRecording("-");
    writer.join();
    dup2(savedInput, 0);
    close(savedInput);
    std::clearerr(stdin);
    return result;
}

TEST(RecordingVerdicts, ARecordingFromAPipeIsJudgedAsTheSameFileIs)
{
    const PlayedGame& game = SharedGame();
    const std::string text = ReadFile(game.path);
    const VerifyResult piped = VerifyThroughAPipe(text);
    EXPECT_EQ(piped.status, VerifyStatus::Proven) << piped.message;
    EXPECT_EQ(piped.score, game.finished.score);

    // The window line before the header's generator line: the game still starts as the header says.
    std::vector<std::string> lines = Lines(text);
    std::size_t generator = 0;
    std::size_t window = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The last generator line and the first window line are kept. The resizes add more window
        // lines later in the file, and swapping one of those would move a resize instead of the
        // header's size. Index 0 is the format line, so 0 can stand for not found.
        generator = lines[i].rfind("generator ", 0) == 0 ? i : generator;
        window = window == 0 && lines[i].rfind("window ", 0) == 0 ? i : window;
    }
    ASSERT_GT(window, generator) << "the fixture's header order changed";
    std::swap(lines[generator], lines[window]);
    const std::string moved = testHome + "/moved.vrec";
    WriteFile(moved, JoinLines(lines));
    EXPECT_EQ(VerifyRecording(moved).status, VerifyStatus::Proven);
    EXPECT_EQ(VerifyThroughAPipe(JoinLines(lines)).status, VerifyStatus::Proven);

    // The unknown line follows a complete recording that proved itself above, yet the verdict is
    // bad input: being played as it comes does not excuse the rest of the pipe from being read.
    const VerifyResult bad = VerifyThroughAPipe(text + "bogus\n");
    EXPECT_EQ(bad.status, VerifyStatus::BadInput) << bad.message;
}

// ---------------------------------------------------------------------------------------------
// What a recording's digests and step lengths catch

// A game's course as the state lines tell it: every step's line (course) and the lines at the steps
// the recording checks and at its end alone (atChecks), from the recording's inputs played in process.
struct Course {
    std::vector<std::uint64_t> everyStep;
    std::vector<std::uint64_t> atChecks;
};

Course CourseOf(const std::string& text)
{
    const std::string path = testHome + "/course.script";
    WriteFile(path, text);
    const ScriptParse script = ReadScript(path);
    EXPECT_EQ(script.error, "");
    world.events = NoteGameOver;
    gameEnded = false;
    StartScriptedGame(world, StartFromScript(script.facts, GameStart{}));
    Course course;
    std::uint64_t steps = 0;
    for (const ScriptCommand& command : script.commands) {
        if (command.kind == CommandKind::Check) {
            course.atChecks.push_back(StateLineDigest(world, steps, false));
        } else if (command.kind != CommandKind::Step) {
            ApplyScriptInput(world, command);
        }
        for (std::int32_t n = 0; command.kind == CommandKind::Step && n < command.count && !gameEnded; ++n) {
            UpdateWorld(world, command.dt);
            steps += 1;
            course.everyStep.push_back(StateLineDigest(world, steps, gameEnded));
        }
    }
    course.atChecks.push_back(StateLineDigest(world, steps, true));
    return course;
}

TEST(RecordingDigests, EveryFireLineLeftOutIsAGameThatDiffersWhereItChangedTheGame)
{
    const std::string text = ReadFile(SharedGame().path);
    const std::vector<std::string> lines = Lines(text);
    const Course course = CourseOf(text);
    int changed = 0;
    int cameBack = 0;  // changed the course, yet the same at every check and at the end
    int presses = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Every eighth press, spread over the whole game: each check is a game played twice.
        if (lines[i] != "fire" || presses++ % 8 != 0) {
            continue;
        }
        std::vector<std::string> without = lines;
        without.erase(without.begin() + static_cast<std::ptrdiff_t>(i));
        const std::string path = testHome + "/without-fire.vrec";
        WriteFile(path, JoinLines(without));
        const VerifyResult result = VerifyRecording(path);
        // The state lines say whether the press changed the game at all: one the rules ignored (a
        // press during the cooldown with another already waiting) leaves every step as it was.
        const Course other = CourseOf(JoinLines(without));
        if (other.everyStep == course.everyStep) {
            EXPECT_EQ(result.status, VerifyStatus::Proven) << "line " << i + 1 << ": " << result.message;
        } else {
            changed += 1;
            cameBack += other.atChecks == course.atChecks;
            EXPECT_EQ(result.status, VerifyStatus::Mismatch) << "line " << i + 1 << ": " << result.message;
        }
    }
    EXPECT_GT(changed, 5) << "too few presses changed the game for the fixture to show anything";
    // What the running digest is for: most changes of course are gone again by the next check.
    EXPECT_GT(cameBack, 0) << "no press left out came back by the next check: the fixture shows nothing of it";
}

TEST(RecordingDigests, AGameRecordedWithItsStepsStretchedIsRefusedThoughSealedByTheRecorder)
{
    // The recorder itself writes the checks and the closing line: the file is sealed as any game's,
    // only its step lengths are ones no clock of the game gives.
    Player stretched;
    stretched.stepScale = 1.5;
    const PlayedGame game = PlayRecordedGame("stretched.vrec", stretched);
    ASSERT_TRUE(game.finished.ok) << game.finished.error;
    const VerifyResult result = VerifyRecording(game.path);
    EXPECT_EQ(result.status, VerifyStatus::BadInput) << result.message;
    EXPECT_NE(result.message.find("not one the game's clock gives"), std::string::npos) << result.message;
    const ToolRun run = RunTool({"--verify", game.path});
    EXPECT_EQ(run.status, 2) << run.err;
}

TEST(RecordingDigests, StepLengthsTheClockGivesProveAndOthersAreRefused)
{
    struct Case {
        const char* name;
        const char* steps;
        bool refused;
    };
    const Case cases[] = {
        {"no time at all", "step 0\n", false},
        {"a millisecond", "step 0.001\n", false},
        {"as a difference of two readings", "dt 0 0.01700000000005275\ns 0\n", false},
        {"after the count wrapped", "dt 0 0.01699999999254942\ns 0\n", false},
        {"the longest step", "step 1\n", false},
        {"half a millisecond", "step 0.0165\n", true},
        {"a microsecond off", "step 0.017001\n", true},
        {"longer than the longest", "step 1.001\n", true},
        {"stored in a slot", "dt 3 0.0255\ns 3 2\n", true},
    };
    const std::string header = "vektrel-recording 2\nversion " VEKTREL_VERSION "\ngenerator 5\nlevel 1\nwindow 640 480\n";
    for (const Case& c : cases) {
        const std::string path = testHome + "/steps.vrec";
        WriteFile(path, header + c.steps + "end 0 1 0 0000000000000000\n");
        const VerifyResult result = VerifyRecording(path);
        if (c.refused) {
            EXPECT_EQ(result.status, VerifyStatus::BadInput) << c.name << ": " << result.message;
            EXPECT_NE(result.message.find("not one the game's clock gives"), std::string::npos) << result.message;
        } else {
            // Not refused: played, and its made-up closing line does not match.
            EXPECT_EQ(result.status, VerifyStatus::Mismatch) << c.name << ": " << result.message;
        }
    }
}

TEST(RecordingDigests, AClosingLineThatLostOnlyItsNewlineStillProves)
{
    const std::string text = ReadFile(SharedGame().path);
    const std::string path = testHome + "/no-last-newline.vrec";
    WriteFile(path, text.substr(0, text.size() - 1));
    EXPECT_EQ(VerifyRecording(path).status, VerifyStatus::Proven);
    // Cut inside the closing line, it is a recording cut short.
    WriteFile(path, text.substr(0, text.size() - 3));
    EXPECT_EQ(VerifyRecording(path).status, VerifyStatus::CutShort);
}

// ---------------------------------------------------------------------------------------------
// The recorder's own promises

TEST(Recorder, ARecordingRemovedWhileTheGameIsPlayedIsNotCalledKept)
{
    const std::string folder = testHome + "/vanishing";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string path = folder + "/game.vrec";
    std::string reason;
    ASSERT_TRUE(BeginRecording(path, RecordingHeader{9, 1, 640, 480, "d"}, &reason)) << reason;
    world.events = nullptr;
    StartScriptedGame(world, GameStart{9, 1, 640, 480, false});
    RecordStep(0.016);
    UpdateWorld(world, 0.016);
    ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);  // its folder removed mid-game
    RecordStep(0.016);
    UpdateWorld(world, 0.016);
    const FinishedRecording finished = FinishRecording();
    EXPECT_FALSE(finished.ok);
    EXPECT_NE(finished.error.find("removed while the game was played"), std::string::npos) << finished.error;
    EXPECT_EQ(finished.error.find('\n'), std::string::npos) << "one line";
}

TEST(Recorder, AKillMidGameLeavesWholeLinesThatPlayAsACutShortGame)
{
    const std::string path = testHome + "/killed.vrec";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A game in real time, a frame a millisecond, until the kill.
        std::string reason;
        if (!BeginRecording(path, RecordingHeader{9, 1, 640, 480, "d"}, &reason)) {
            _exit(1);
        }
        world.events = nullptr;
        StartScriptedGame(world, GameStart{9, 1, 640, 480, false});
        for (int frame = 0;; ++frame) {
            const float x = static_cast<float>(frame % 640) / 640.0f;
            SetAim(world, x, 0.5f);
            RecordAim(x, 0.5f);
            const double dt = 0.001 + (frame % 7) * 1e-3;
            RecordStep(dt);
            UpdateWorld(world, dt);
            usleep(1000);
        }
    }
    // Killed once more than 50 lines have reached the disk while the game runs (a loaded machine
    // may take a while to start the game), or after a minute without them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::size_t linesWhileRunning = 0;
    while (linesWhileRunning <= 50 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::string written = ReadFile(path);
        linesWhileRunning = static_cast<std::size_t>(std::count(written.begin(), written.end(), '\n'));
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_GT(linesWhileRunning, 50u) << "lines reach the disk as the game runs, not at its end";
    const std::string text = ReadFile(path);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "only whole lines reach the disk";
    const VerifyResult result = VerifyRecording(path);
    EXPECT_EQ(result.status, VerifyStatus::CutShort) << result.message;
}

TEST(Recorder, AFramesInputsAllocateNothing)
{
    std::string reason;
    ASSERT_TRUE(BeginRecording(testHome + "/alloc.vrec", RecordingHeader{3, 1, 640, 480, "d"}, &reason)) << reason;
    world.events = nullptr;
    StartScriptedGame(world, GameStart{3, 1, 640, 480, false});
    allocations = 0;
    countAllocations = true;
    for (int frame = 0; frame < 3000; ++frame) {  // six check lines among them
        RecordAim(static_cast<float>(frame % 640) / 640.0f, 0.3f + (frame % 3) * 1e-7f);
        if (frame % 20 == 0) {
            RecordFire();
        }
        if (frame % 700 == 0) {
            RecordWindow(640 + frame % 3, 480);
        }
        RecordStep(0.016 + (frame % 5) * 1e-3);
    }
    countAllocations = false;
    EXPECT_EQ(allocations, 0);
    AbandonRecording();
}

TEST(Recorder, AFileThatCannotBeMadeSaysWhyAndRecordsNothing)
{
    std::string reason;
    const RecordingHeader header{1, 1, 640, 480, "2026-12-24T12:00:00Z"};
    // The folders on the way do not exist, so the file cannot be created.
    EXPECT_FALSE(BeginRecording(testHome + "/no/such/folder/game.vrec", header, &reason));
    EXPECT_NE(reason, "");
    EXPECT_FALSE(RecordingOpen());
    RecordStep(0.016);  // nothing to record into: no effect, no crash
    const FinishedRecording finished = FinishRecording();
    EXPECT_FALSE(finished.ok);
    EXPECT_NE(finished.error, "");
}

TEST(Recorder, AFullDiskMakesTheFinishFailNamingTheFile)
{
    std::string reason;
    const RecordingHeader header{1, 1, 640, 480, "2026-12-24T12:00:00Z"};
    ASSERT_TRUE(BeginRecording("/dev/full", header, &reason)) << reason;
    world.events = nullptr;
    world.demo = 0;
    StartGame(world, 1);
    for (int i = 0; i < 100; ++i) {
        RecordStep(0.016);
        UpdateWorld(world, 0.016);
    }
    const FinishedRecording finished = FinishRecording();
    EXPECT_FALSE(finished.ok);
    EXPECT_NE(finished.error.find("/dev/full"), std::string::npos) << finished.error;
    EXPECT_NE(finished.error.find(std::strerror(ENOSPC)), std::string::npos) << finished.error;
}

// Aims as the recorder writes them, read back as the floats it was handed.
struct AimCase {
    const char* name;
    std::vector<std::pair<float, float>> aims;
    std::vector<std::string> written;  // the aim lines, in order
};

void PrintTo(const AimCase& c, std::ostream* os) { *os << c.name; }

class RecordedAimTest : public testing::TestWithParam<AimCase> {};

TEST_P(RecordedAimTest, IsWrittenCompactlyAndReadsBackToTheSameFloats)
{
    const std::string path = testHome + "/aims.vrec";
    std::string reason;
    ASSERT_TRUE(BeginRecording(path, RecordingHeader{1, 1, 640, 480, "d"}, &reason)) << reason;
    for (const auto& [x, y] : GetParam().aims) {
        RecordAim(x, y);
        // A step follows each aim so that the aims belong to different frames.
        RecordStep(0.01);
    }
    AbandonRecording();
    std::vector<std::string> written;
    for (const std::string& line : Lines(ReadFile(path))) {
        // The three forms of an aim line: the floats themselves, a pixel, and a move from the
        // pixel before.
        if (line.rfind("aim ", 0) == 0 || line.rfind("p ", 0) == 0 || line.rfind("m ", 0) == 0) {
            written.push_back(line);
        }
    }
    EXPECT_EQ(written, GetParam().written);
    const ScriptParse script = ReadScript(path);
    ASSERT_EQ(script.error, "");
    std::vector<std::pair<float, float>> read;
    for (const ScriptCommand& command : script.commands) {
        if (command.kind == CommandKind::Aim) {
            read.emplace_back(command.x, command.y);
        }
    }
    ASSERT_EQ(read.size(), GetParam().aims.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        // Compared bit for bit, so a reading that is merely close, or a zero of the other sign,
        // would fail. A replay needs the exact floats.
        EXPECT_EQ(std::memcmp(&read[i], &GetParam().aims[i], sizeof read[i]), 0) << "aim " << i;
    }
}

// In a 640 by 480 window 0.25, 0.75 is pixel 160, 120, since y is counted from the top in the
// file: (1 - 0.75) * 480. From there 0.5, 0.5 is pixel 320, 240, written as the move 160 120.
// After an aim written as floats there is no pixel to move from, so the next one is written in
// full.
INSTANTIATE_TEST_SUITE_P(
    Recorder, RecordedAimTest,
    testing::Values(
        AimCase{"PixelsThenMoves",
                {{0.25f, 0.75f}, {0.5f, 0.5f}, {0.5015625f, 0.49791664f}},
                {"p 160 120", "m 160 120", "m 1 1"}},
        AimCase{"TheEdgesAPointerOutsideClampsTo", {{0.0f, 1.0f}, {1.0f, 0.0f}}, {"p 0 0", "m 640 480"}},
        AimCase{"AFloatNoPixelGivesAndAPixelAfterIt",
                {{0.30001f, 0.7f}, {0.25f, 0.75f}},
                {"aim 0.30001 0.7", "p 160 120"}}),
    [](const testing::TestParamInfo<AimCase>& info) { return std::string(info.param.name); });

TEST(Recorder, RepeatedStepsAndAimsStaySmall)
{
    // A thousand steps of one length, the same aim a thousand times: a handful of lines.
    const std::string path = testHome + "/small.vrec";
    std::string reason;
    ASSERT_TRUE(BeginRecording(path, RecordingHeader{1, 1, 640, 480, "d"}, &reason)) << reason;
    for (int i = 0; i < 1000; ++i) {
        RecordAim(0.25f, 0.75f);
        RecordStep(0.001);
    }
    AbandonRecording();
    const std::vector<std::string> lines = Lines(ReadFile(path));
    // Six header lines and five of play. The repeated aim is written once, the step length is
    // stored once in slot 0, and the runs refer to that slot.
    ASSERT_EQ(lines.size(), 6u + 5u) << ReadFile(path);
    EXPECT_EQ(lines[6], "p 160 120") << "the pixel of a 640 x 480 window the aim is";
    EXPECT_EQ(lines[7], "dt 0 0.001");
    // The run of equal steps is broken at 500 because the check line has to stand at its own step.
    // The second run ends the file without a check line after it.
    EXPECT_EQ(lines[8], "s 0 500");
    EXPECT_EQ(lines[9].rfind("check 500 ", 0), 0u);
    EXPECT_EQ(lines[10], "s 0 500");
}

}  // namespace

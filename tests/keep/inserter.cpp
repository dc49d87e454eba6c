// A test helper: a game's end kept through the real insertion code, in a process of its own, so that
// tests can run several at once against one home or kill one at any moment.
//   keep_inserter GO_FILE SCORE...  makes GO_FILE.ready-PID, waits until GO_FILE exists, then keeps a
//                                   game of each score
//   keep_inserter --loop            keeps games forever, each one point above the best in the table
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "keep/score_keeper.h"

namespace {

FinishedGame Game(std::int32_t score)
{
    FinishedGame game;
    game.score = score;
    game.level = 1;
    game.rows = 3;
    game.date = "2026-12-24T12:00:00Z";
    game.windowWidth = 640;
    game.windowHeight = 480;
    return game;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        return 2;
    }
    OpenScoreKeeping();
    if (std::string(argv[1]) == "--loop") {
        while (true) {
            const ScoreTable& table = KnownScoreTable();
            const std::int32_t next = table.entries.empty() ? 1 : table.entries[0].score + 1;
            KeepFinishedGame(Game(next));
        }
    }
    const std::string ready = std::string(argv[1]) + ".ready-" + std::to_string(getpid());
    const int marker = open(ready.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (marker < 0) {
        return 1;
    }
    close(marker);
    struct stat info {};
    while (stat(argv[1], &info) != 0) {
        usleep(200);
    }
    for (int i = 2; i < argc; ++i) {
        if (!KeepFinishedGame(Game(std::atoi(argv[i]))).kept) {
            return 1;
        }
    }
    return 0;
}

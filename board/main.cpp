// vektrel-board: the shared score board server. Takes a game onto the board only with a recording
// that plays again here to its score, and serves the board as JSON and as a page. Usage in
// BoardUsageText.
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "board/check.h"
#include "board/log.h"
#include "board/options.h"
#include "board/routes.h"
#include "board/service.h"
#include "platform/standard_streams.h"

namespace {

int PrintText(const char* text)
{
    std::fputs(text, stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "vektrel-board: cannot write to standard output: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

// Blocks SIGINT and SIGTERM in every thread, then waits for one in this one.
sigset_t BlockStopSignals()
{
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    return stop;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool outputClosed = (OpenClosedStandardStreams() & 2u) != 0;
    IgnoreBrokenPipe();
    // A file grown past its limit is a failed write, which the database reports as full, not the
    // end of the server.
    signal(SIGXFSZ, SIG_IGN);
    const BoardOptionsParse parsed = ParseBoardOptions(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "vektrel-board: %s\n", parsed.error.c_str());
        return 2;
    }
    const BoardOptions& options = parsed.options;
    if (options.help || options.version) {
        if (outputClosed) {
            std::fprintf(stderr, "vektrel-board: cannot write to standard output: %s\n", std::strerror(EBADF));
            return 1;
        }
        return PrintText(options.help ? BoardUsageText() : "vektrel-board " VEKTREL_VERSION "\n");
    }
    // Before any thread: the checker process is forked from a process with no other thread.
    std::string error;
    if (!StartCheckerProcess(&error)) {
        LogLine(error + "; checks fork from the server instead");
    }
    const sigset_t stop = BlockStopSignals();
    const StoreOpener opener = options.database.empty()
                                   ? StoreOpener([dir = options.dataDir](std::string* error) { return OpenSqliteStore(dir, error); })
                                   : StoreOpener([url = options.database](std::string* error) { return OpenPostgresStore(url, error); });
    CheckLimits limits;
    limits.processorSeconds = options.checkSeconds;
    limits.wallSeconds = 3 * options.checkSeconds;
    if (!StartService(opener, options.workers, limits, &error)) {
        LogLine(error);
        return 1;
    }
    int port = 0;
    if (!StartHttpServer(options.host, options.port, RouteTakesBody, Route, &port, &error)) {
        LogLine(error);
        StopService();
        return 1;
    }
    const bool six = options.host.find(':') != std::string::npos;
    LogLine("serving on http://" + (six ? "[" + options.host + "]" : options.host) + ":" + std::to_string(port) +
            "/ with " + std::to_string(options.workers) + (options.workers == 1 ? " worker, " : " workers, ") +
            (options.database.empty() ? "SQLite in " + options.dataDir : std::string("PostgreSQL")));
    int signal = 0;
    sigwait(&stop, &signal);
    LogLine(std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
    BeginStoppingService();
    StopHttpServer();
    StopService();
    return 0;
}

// The server's log lines, written whole under a lock.
#include "board/log.h"

#include <cstdio>
#include <mutex>

#include "common/quote.h"

namespace {

std::mutex logMutex;

}  // namespace

void LogLine(const std::string& line)
{
    const std::string whole = "vektrel-board: " + PrintableLine(line) + "\n";
    std::lock_guard<std::mutex> hold(logMutex);
    std::fputs(whole.c_str(), stderr);
    std::fflush(stderr);
}

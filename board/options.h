// The score board server's command line, read and checked in full before anything starts. Writes
// nothing but the results it returns.
#pragma once

#include <string>

struct BoardOptions {
    std::string host = "127.0.0.1";  // --listen ADDR:PORT: the address to listen on
    int port = 8080;                  // 0 lets the system choose; the chosen port is printed
    std::string dataDir;              // --data DIR: the SQLite database and its lock live here
    std::string database;             // --database postgresql://...: PostgreSQL in place of SQLite
    int workers = 2;                  // --workers N: recordings checked at once by this process
    int checkSeconds = 30;            // --check-seconds N: the processor time one check may take
    bool help = false;
    bool version = false;
};

struct BoardOptionsParse {
    BoardOptions options;
    std::string error;  // one line without its newline; empty when the command line is good
};

constexpr int kMaxWorkers = 64;

BoardOptionsParse ParseBoardOptions(int argc, const char* const* argv);

// The usage text printed by --help, ending in a newline.
const char* BoardUsageText();

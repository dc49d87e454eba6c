// The score board server's command line. Holds no state.
#include "board/options.h"

#include <string_view>

#include "common/quote.h"
#include "record/script.h"

namespace {

// "ADDR:PORT" or "[V6ADDR]:PORT"; the port from 0 to 65535.
std::string ParseListen(std::string_view text, BoardOptions& options)
{
    // The last colon parts the port from the host, so a bracketed IPv6 address keeps its own
    // colons: "[::1]:8080" splits into "[::1]" and "8080". A colon in first place leaves no host
    // and is refused.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        return "listen address " + Quote(text) + " is not of the form ADDR:PORT";
    }
    std::string_view host = text.substr(0, colon);
    // The brackets only mark where an IPv6 address ends, so "[::1]" is stored as "::1".
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    std::string error = ParseField(text.substr(colon + 1), options.port, "port", "an int");
    // The range is tested only after the number was read, so a parse error is not overwritten.
    // 65536 is refused here; 0 passes.
    if (error.empty() && (options.port < 0 || options.port > 65535)) {
        error = "port " + Quote(text.substr(colon + 1)) + " is outside 0..65535";
    }
    options.host = std::string(host);
    return error;
}

// Stores one value and returns an empty string, or what is wrong with it. The last branch takes
// whatever name is left to be --workers, so a name added to TakesValue needs its own branch here
// as well.
std::string ApplyOption(std::string_view name, std::string_view value, BoardOptions& options)
{
    if (name == "--listen") {
        return ParseListen(value, options);
    }
    if (name == "--data") {
        options.dataDir = std::string(value);
        return value.empty() ? "option --data needs a folder" : std::string();
    }
    if (name == "--database") {
        options.database = std::string(value);
        // The prefix test also turns away an empty value and libpq's "host=... dbname=..." form.
        const bool postgres = value.starts_with("postgresql://") || value.starts_with("postgres://");
        return postgres ? std::string() : "database " + Quote(value) + " is not a postgresql:// address";
    }
    if (name == "--check-seconds") {
        std::string error = ParseField(value, options.checkSeconds, "check seconds", "an int");
        if (error.empty() && (options.checkSeconds < 1 || options.checkSeconds > 3600)) {
            error = "check seconds " + Quote(value) + " is outside 1..3600";
        }
        return error;
    }
    std::string error = ParseField(value, options.workers, "workers", "an int");  // --workers
    if (error.empty() && (options.workers < 1 || options.workers > kMaxWorkers)) {
        error = "workers " + Quote(value) + " is outside 1.." + std::to_string(kMaxWorkers);
    }
    return error;
}

bool TakesValue(std::string_view name)
{
    return name == "--listen" || name == "--data" || name == "--database" || name == "--workers" ||
           name == "--check-seconds";
}

}  // namespace

// Reads the arguments from left to right and stops at the first error, --help or --version. A
// repeated option overwrites the earlier value. After an error the options may be half filled, so
// the error has to be looked at first.
BoardOptionsParse ParseBoardOptions(int argc, const char* const* argv)
{
    BoardOptionsParse result;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        // Returning here skips the database check at the end, so --help works alone. A bad
        // argument before it is still reported instead.
        if (argument == "--help") {
            result.options.help = true;
            return result;
        }
        if (argument == "--version") {
            result.options.version = true;
            return result;
        }
        std::string_view value;
        bool hasValue = false;
        // Splits at the first '=' only, so a database URL that ends in "?sslmode=require" keeps
        // its second one.
        if (const std::size_t equals = argument.find('='); argument.starts_with("--") && equals != argument.npos) {
            value = argument.substr(equals + 1);
            argument = argument.substr(0, equals);
            hasValue = true;
        }
        if (TakesValue(argument)) {
            // "--data=" counts as having a value, an empty one, so it reaches ApplyOption's own
            // check and does not swallow the next argument.
            if (!hasValue && i + 1 >= argc) {
                result.error = "option " + std::string(argument) + " needs a value";
                return result;
            }
            // Without '=' the next argument is the value, whatever it looks like: "--data --help"
            // names a folder "--help".
            result.error = ApplyOption(argument, hasValue ? value : std::string_view(argv[++i]), result.options);
            if (!result.error.empty()) {
                return result;
            }
            continue;
        }
        // Quotes argv[i] because argument may have lost its "=value" by now. A lone "-" is
        // reported as an unexpected argument.
        if (argument.size() > 1 && argument[0] == '-') {
            result.error = "unknown option " + Quote(argv[i]) + " (try --help)";
        } else {
            result.error = "unexpected argument " + Quote(argument) + " (try --help)";
        }
        return result;
    }
    // An empty string stands for "not given", and exactly one of the two must be set.
    if (result.options.dataDir.empty() && result.options.database.empty()) {
        result.error = "no database: give --data DIR (SQLite) or --database postgresql://... (try --help)";
    } else if (!result.options.dataDir.empty() && !result.options.database.empty()) {
        result.error = "--data and --database name two databases; give one (try --help)";
    }
    return result;
}

// The defaults and limits are written out by hand, so a change to BoardOptions, kMaxWorkers or the
// ranges in ApplyOption has to be repeated here.
const char* BoardUsageText()
{
    return "usage: vektrel-board [--listen ADDR:PORT] --data DIR [--workers N] [--check-seconds N]\n"
           "       vektrel-board [--listen ADDR:PORT] --database postgresql://... [--workers N] [...]\n"
           "       vektrel-board --help | --version\n"
           "Serves a shared score board that takes a game onto it only with its recording,\n"
           "played again here to the score it claims.\n"
           "  --listen ADDR:PORT  the address and port to serve on (default 127.0.0.1:8080;\n"
           "                      port 0 takes a free one, printed at start)\n"
           "  --data DIR          keep the board in an SQLite database in DIR (made if missing)\n"
           "  --database URL      keep it in PostgreSQL instead; several boards may share one\n"
           "  --workers N         recordings checked at once, 1 to 64 (default 2)\n"
           "  --check-seconds N   the processor time one check may take, 1 to 3600 (default\n"
           "                      30; an hour of play at 1000 frames a second takes about 2)\n"
           "  --help              print this text\n"
           "  --version           print the version\n"
           "HTTP: POST /api/v1/recordings[?name=NAME] with a recording as the body;\n"
           "GET /api/v1/scores[?limit=N&offset=N&shape=W:H], GET /api/v1/recordings/ID, GET /.\n";
}

// Where the board keeps its recordings and their verdicts: one interface, an SQLite and a
// PostgreSQL form behind it. A Store is one connection, used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A recording's place in its life on the board: waiting for its check, proven (on the board) or
// refused (kept only with its reason, so that the same bytes sent again get the same answer).
enum class EntryState { Pending, Proven, Refused };

struct Entry {
    std::string id;            // 24 hex digits of the recording's SHA-256
    EntryState state = EntryState::Pending;
    std::string name;          // made safe as the game's own table makes it
    std::string submitted;     // ISO 8601 UTC, when the board first received it
    std::int32_t score = 0, level = 0, rows = 0;
    std::string date;          // the game's date, from its recording
    std::int32_t windowWidth = 0, windowHeight = 0;  // as the game started
    std::string shape;         // the window's shape, W:H in lowest terms ("4:3")
    std::string error;         // refused: why
    std::int64_t place = 0;    // proven: 1 for the best score on the board
};

// The verdict of a check, as the worker writes it back.
struct Verdict {
    bool proven = false;
    std::int32_t score = 0, level = 0, rows = 0;
    std::string date;
    std::int32_t windowWidth = 0, windowHeight = 0;
    std::string error;  // not proven: why, one line
    bool failed = false;  // no verdict could be had (the check's process died or ran out of time)
};

struct PendingCheck {
    std::string id;
    std::string recording;
};

struct ListQuery {
    std::int64_t limit = 100;
    std::int64_t offset = 0;
    std::string shape;  // empty: every shape
};

class Store {
public:
    virtual ~Store() = default;

    // Adds the recording as pending, unless one with its id is there already (then nothing
    // changes and added is false). False with the reason when the database fails.
    virtual bool Add(const std::string& id, const std::string& name, const std::string& submitted,
                     const std::string& recording, bool* added, std::string* error) = 0;
    // The entry with the id, its place set when proven; found false when there is none.
    virtual bool Find(const std::string& id, Entry* entry, bool* found, std::string* error) = 0;
    // The proven entries, best first, and how many match the query in all.
    virtual bool List(const ListQuery& query, std::vector<Entry>* entries, std::int64_t* total,
                      std::string* error) = 0;
    // A proven or pending entry's recording.
    virtual bool Recording(const std::string& id, std::string* bytes, bool* found, std::string* error) = 0;
    // Takes the oldest pending check that no other worker holds; got false when there is none.
    // Until Settle, no other worker (in this process or another) takes it; a process that dies
    // before Settle leaves it pending for the next.
    virtual bool Take(PendingCheck* check, bool* got, std::string* error) = 0;
    // Writes the verdict of a check this connection took.
    virtual bool Settle(const PendingCheck& check, const Verdict& verdict, std::string* error) = 0;
    // Gives back a check this connection took without a verdict.
    virtual void Release(const PendingCheck& check) = 0;
    // The connection is lost: throw it away and open another.
    virtual bool Broken() const = 0;
};

// Opens (and on first use makes) the SQLite database in dir, making dir when missing. Only one
// process uses a folder at a time: a second one is refused while the first runs. Checks that a
// process left taken are pending again.
std::unique_ptr<Store> OpenSqliteStore(const std::string& dir, std::string* error);

// Connects to PostgreSQL at url and makes the tables on first use; any number of processes may.
std::unique_ptr<Store> OpenPostgresStore(const std::string& url, std::string* error);

// W:H in lowest terms.
std::string WindowShape(std::int32_t width, std::int32_t height);

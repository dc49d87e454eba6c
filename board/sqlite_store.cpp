// The board in an SQLite database in a folder of its own: board.sqlite3, in WAL mode so that
// readers never wait for the writer, and board.lock, which one process holds while it serves.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "board/store.h"
#include "common/quote.h"

namespace {

// Keeps submitted recordings, their state and their ranking in one SQLite table. OpenSqliteStore
// takes the folder's lock, opens a connection and sets up the schema before it hands out a store.
// Add puts in a pending row, Take turns the oldest one into checking, and Settle makes it proven
// or refused, or Release makes it pending again. Find, List and Recording read the same rows.
// Connections of one process share the lock variables below and otherwise meet only in the
// database, so the state column is what keeps two workers from one check.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS recordings ("
    " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
    " id TEXT NOT NULL UNIQUE,"
    " state TEXT NOT NULL,"  // pending, checking, proven, refused
    " name TEXT NOT NULL,"
    " submitted TEXT NOT NULL,"
    " body BLOB,"            // dropped once refused
    " score INTEGER, level INTEGER, rows INTEGER, date TEXT, width INTEGER, height INTEGER,"
    " shape TEXT, error TEXT);"
    "CREATE INDEX IF NOT EXISTS recordings_board ON recordings(state, score DESC, seq);"
    "CREATE INDEX IF NOT EXISTS recordings_shape ON recordings(shape, state, score DESC, seq);";

// The folder's lock, taken once by the first connection of the process and held until it exits.
std::mutex lockMutex;
std::string lockedDir;
int lockFd = -1;

// Sets fresh only in the call that takes the lock; a later call for the same folder succeeds with
// it false. Folders are compared as text, so another spelling of the same path counts as a
// different folder.
bool LockFolder(const std::string& dir, bool* fresh, std::string* error)
{
    *fresh = false;
    std::lock_guard<std::mutex> hold(lockMutex);
    if (lockFd >= 0) {
        return lockedDir == dir || (*error = "this process serves " + QuotePath(lockedDir) + " already", false);
    }
    // An existing folder is fine. Only the last part of the path is made, so its parent must
    // exist.
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        *error = "cannot make the folder " + QuotePath(dir) + ": " + std::strerror(errno);
        return false;
    }
    const std::string path = dir + "/board.lock";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        *error = "cannot open " + QuotePath(path) + ": " + std::strerror(errno);
        return false;
    }
    // Does not wait: a lock held elsewhere fails at once with EWOULDBLOCK. The lock lives as long
    // as this open descriptor, which is why lockFd is kept and not closed on success.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        *error = errno == EWOULDBLOCK ? "another vektrel-board serves " + QuotePath(dir) + " (PostgreSQL lets several share one board)"
                                      : "cannot lock " + QuotePath(path) + ": " + std::strerror(errno);
        // Closed only after the message is built, since close may change errno.
        close(fd);
        return false;
    }
    lockFd = fd;
    lockedDir = dir;
    *fresh = true;
    return true;
}

// One prepared statement, finalized when it leaves scope. A failed prepare leaves the pointer
// null, so callers ask Ok() before they bind or step. Parameters count from 1, columns from 0.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return statement_ != nullptr; }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string need not outlive the
    // call.
    void Text(int at, const std::string& text) { sqlite3_bind_text(statement_, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT); }
    void Blob(int at, const std::string& bytes) { sqlite3_bind_blob(statement_, at, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT); }
    void Int(int at, std::int64_t value) { sqlite3_bind_int64(statement_, at, value); }
    int Step() { return sqlite3_step(statement_); }
    std::int64_t Column(int at) const { return sqlite3_column_int64(statement_, at); }
    // Reads text and blobs alike by length, so zero bytes inside a recording survive. NULL and an
    // empty blob both give an empty string. The result is a copy, still good after the next Step.
    std::string ColumnText(int at) const
    {
        const auto* text = sqlite3_column_blob(statement_, at);
        return text == nullptr ? std::string() : std::string(static_cast<const char*>(text), sqlite3_column_bytes(statement_, at));
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

// A row in checking reads as Pending: to a waiting submission both mean that there is no verdict
// yet.
EntryState StateOf(const std::string& word)
{
    return word == "proven" ? EntryState::Proven : word == "refused" ? EntryState::Refused : EntryState::Pending;
}

// The columns every entry query selects, in this order.
constexpr const char* kEntryColumns =
    "id, state, name, submitted, score, level, rows, date, width, height, shape, error, seq";

// Reads by position, so it must change together with kEntryColumns. Columns not yet filled in are
// NULL and come out as 0 or empty. The place is left to the caller, because it depends on the
// query.
Entry ReadEntry(const Statement& row)
{
    Entry entry;
    entry.id = row.ColumnText(0);
    entry.state = StateOf(row.ColumnText(1));
    entry.name = row.ColumnText(2);
    entry.submitted = row.ColumnText(3);
    entry.score = static_cast<std::int32_t>(row.Column(4));
    entry.level = static_cast<std::int32_t>(row.Column(5));
    entry.rows = static_cast<std::int32_t>(row.Column(6));
    entry.date = row.ColumnText(7);
    entry.windowWidth = static_cast<std::int32_t>(row.Column(8));
    entry.windowHeight = static_cast<std::int32_t>(row.Column(9));
    entry.shape = row.ColumnText(10);
    entry.error = row.ColumnText(11);
    return entry;
}

class SqliteStore final : public Store {
public:
    explicit SqliteStore(sqlite3* db) : db_(db) {}
    ~SqliteStore() override { sqlite3_close_v2(db_); }

    bool Add(const std::string& id, const std::string& name, const std::string& submitted,
             const std::string& recording, bool* added, std::string* error) override
    {
        // An id already in the table keeps its row, state and verdict: the insert then changes 0
        // rows and added is false. So a refused recording sent again is not queued again but gets
        // its old answer.
        Statement insert(db_, "INSERT INTO recordings (id, state, name, submitted, body) VALUES (?1, 'pending', ?2, ?3, ?4)"
                              " ON CONFLICT (id) DO NOTHING");
        if (!insert.Ok()) {
            return Failed(error);
        }
        insert.Text(1, id);
        insert.Text(2, name);
        insert.Text(3, submitted);
        insert.Blob(4, recording);
        if (insert.Step() != SQLITE_DONE) {
            return Failed(error);
        }
        *added = sqlite3_changes(db_) == 1;
        return true;
    }

    bool Find(const std::string& id, Entry* entry, bool* found, std::string* error) override
    {
        Statement select(db_, (std::string("SELECT ") + kEntryColumns + " FROM recordings WHERE id = ?1").c_str());
        if (!select.Ok()) {
            return Failed(error);
        }
        select.Text(1, id);
        const int step = select.Step();
        *found = step == SQLITE_ROW;
        if (step != SQLITE_ROW) {
            // No such row is an answer, not a failure: true with found false.
            return step == SQLITE_DONE || Failed(error);
        }
        *entry = ReadEntry(select);
        if (entry->state != EntryState::Proven) {
            return true;
        }
        // Place is one more than the proven rows ahead, and equal scores rank by arrival. With 900
        // (seq 4), 700 (seq 2) and 700 (seq 7), the last has two rows ahead and is third. This
        // must agree with the ORDER BY in List.
        Statement above(db_, "SELECT count(*) FROM recordings WHERE state = 'proven' AND (score > ?1 OR (score = ?1 AND seq < ?2))");
        if (!above.Ok()) {
            return Failed(error);
        }
        above.Int(1, entry->score);
        // Column 12 is seq, which Entry does not carry; select still stands on its row here.
        above.Int(2, select.Column(12));
        if (above.Step() != SQLITE_ROW) {
            return Failed(error);
        }
        entry->place = above.Column(0) + 1;
        return true;
    }

    bool List(const ListQuery& query, std::vector<Entry>* entries, std::int64_t* total, std::string* error) override
    {
        // The shape is ?3 in both statements, so one clause serves both, though count has no ?1 or
        // ?2. Without a shape neither has a ?3, and none is bound.
        const std::string where = query.shape.empty() ? " WHERE state = 'proven'" : " WHERE state = 'proven' AND shape = ?3";
        Statement select(db_, (std::string("SELECT ") + kEntryColumns + " FROM recordings" + where +
                               " ORDER BY score DESC, seq LIMIT ?1 OFFSET ?2").c_str());
        Statement count(db_, ("SELECT count(*) FROM recordings" + where).c_str());
        if (!select.Ok() || !count.Ok()) {
            return Failed(error);
        }
        select.Int(1, query.limit);
        select.Int(2, query.offset);
        if (!query.shape.empty()) {
            select.Text(3, query.shape);
            count.Text(3, query.shape);
        }
        entries->clear();
        int step;
        while ((step = select.Step()) == SQLITE_ROW) {
            entries->push_back(ReadEntry(select));
            // The size already includes this row: with offset 20 the first row is 21. With a shape
            // given, places count within that shape, while Find counts over the whole board.
            entries->back().place = query.offset + static_cast<std::int64_t>(entries->size());
        }
        if (step != SQLITE_DONE || count.Step() != SQLITE_ROW) {
            return Failed(error);
        }
        *total = count.Column(0);
        return true;
    }

    bool Recording(const std::string& id, std::string* bytes, bool* found, std::string* error) override
    {
        // A refused row has lost its body and so reads as not found; a pending one can be fetched
        // already.
        Statement select(db_, "SELECT body FROM recordings WHERE id = ?1 AND body IS NOT NULL");
        if (!select.Ok()) {
            return Failed(error);
        }
        select.Text(1, id);
        const int step = select.Step();
        *found = step == SQLITE_ROW;
        if (*found) {
            *bytes = select.ColumnText(0);
        }
        return step == SQLITE_ROW || step == SQLITE_DONE || Failed(error);
    }

    bool Take(PendingCheck* check, bool* got, std::string* error) override
    {
        // Choosing and marking the row are one statement, so two workers cannot take the same
        // check. Lowest seq first means that a released check, which keeps its seq, goes ahead of
        // later ones.
        Statement take(db_, "UPDATE recordings SET state = 'checking' WHERE seq = "
                            "(SELECT seq FROM recordings WHERE state = 'pending' ORDER BY seq LIMIT 1) RETURNING id, body");
        if (!take.Ok()) {
            return Failed(error);
        }
        const int step = take.Step();
        *got = step == SQLITE_ROW;
        if (*got) {
            check->id = take.ColumnText(0);
            check->recording = take.ColumnText(1);
            take.Step();  // to its end, so that the update is done
        }
        return step == SQLITE_ROW || step == SQLITE_DONE || Failed(error);
    }

    bool Settle(const PendingCheck& check, const Verdict& verdict, std::string* error) override
    {
        // State and results change in one update, so a reader never sees a proven row without its
        // score. Only a row in checking is touched.
        Statement settle(db_, verdict.proven
                                  ? "UPDATE recordings SET state = 'proven', score = ?2, level = ?3, rows = ?4, date = ?5,"
                                    " width = ?6, height = ?7, shape = ?8 WHERE id = ?1 AND state = 'checking'"
                                  : "UPDATE recordings SET state = 'refused', body = NULL, error = ?9, date = ?5,"
                                    " width = ?6, height = ?7, shape = ?8 WHERE id = ?1 AND state = 'checking'");
        if (!settle.Ok()) {
            return Failed(error);
        }
        settle.Text(1, check.id);
        settle.Int(2, verdict.score);
        settle.Int(3, verdict.level);
        settle.Int(4, verdict.rows);
        settle.Text(5, verdict.date);
        settle.Int(6, verdict.windowWidth);
        settle.Int(7, verdict.windowHeight);
        // The shape is the size in lowest terms: 1920 by 1080 divides by 120 to 16:9. A size of 0
        // by 0 gives an empty shape.
        settle.Text(8, WindowShape(verdict.windowWidth, verdict.windowHeight));
        // The proven statement ends at ?8, so a ninth parameter exists only in the refused one.
        if (!verdict.proven) {
            settle.Text(9, verdict.error);
        }
        return settle.Step() == SQLITE_DONE || Failed(error);
    }

    void Release(const PendingCheck& check) override
    {
        Statement release(db_, "UPDATE recordings SET state = 'pending' WHERE id = ?1 AND state = 'checking'");
        if (release.Ok()) {
            release.Text(1, check.id);
            release.Step();
        }
    }

    // Lets a lease put the connection back in the pool and a worker keep its own, even after a
    // failed call.
    bool Broken() const override { return false; }

private:
    // Returns false so that callers can end with it. Call it before anything else uses the
    // connection, since the message is that of the latest failed call.
    bool Failed(std::string* error) const
    {
        *error = std::string("SQLite: ") + sqlite3_errmsg(db_);
        return false;
    }

    sqlite3* db_;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& dir, std::string* error)
{
    bool fresh = false;
    if (!LockFolder(dir, &fresh, error)) {
        return nullptr;
    }
    const std::string path = dir + "/board.sqlite3";
    sqlite3* db = nullptr;
    // NOMUTEX leaves out SQLite's own locking of the connection, so one thread at a time may use
    // it; leases and workers each hold theirs alone.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        *error = "cannot open " + QuotePath(path) + ": " + (db != nullptr ? sqlite3_errmsg(db) : "out of memory");
        // A failed open can still leave a handle, which must be closed, but only after its message
        // has been read.
        sqlite3_close_v2(db);
        return nullptr;
    }
    // From here the store owns db, so the returns below close it.
    auto store = std::make_unique<SqliteStore>(db);
    // A writer waits up to 10 s for another connection of this process.
    sqlite3_busy_timeout(db, 10000);
    char* message = nullptr;
    const int done = sqlite3_exec(db,
                                  "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                                  "PRAGMA foreign_keys = ON;",
                                  nullptr, nullptr, &message);
    if (done == SQLITE_OK) {
        sqlite3_free(message);
        message = nullptr;
        // From here on a null message means that all went well so far. The schema runs at each
        // opening and leaves existing tables and indexes alone.
        sqlite3_exec(db, kSchema, nullptr, nullptr, &message);
    }
    // The first connection of the process, which has just taken the folder: the checks that a
    // process that died left taken are pending again.
    if (message == nullptr && fresh) {
        // Not done for later connections: workers of this process may hold checks by then, and
        // these would be taken a second time.
        sqlite3_exec(db, "UPDATE recordings SET state = 'pending' WHERE state = 'checking'", nullptr, nullptr, &message);
    }
    if (message != nullptr) {
        *error = "cannot set up " + QuotePath(path) + ": " + message;
        sqlite3_free(message);
        return nullptr;
    }
    return store;
}

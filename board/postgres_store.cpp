// The board in PostgreSQL, shared by any number of processes: each takes pending checks with
// FOR UPDATE SKIP LOCKED inside a transaction that lasts the check, so that a process that dies
// mid-check rolls its transaction back and leaves the check pending for another.
#include <libpq-fe.h>

#include <cstdlib>
#include <memory>

#include "board/store.h"

namespace {

// Keeps recordings and their verdicts in one table and reaches it over a single libpq connection.
// Add inserts a pending row; a worker then calls Take, which opens a transaction and locks one
// such row, and ends it with Settle or Release. Find, List and Recording are plain reads.
// Statements go through Run and their outcomes through Check, which turns a failure into one line
// of text. OpenPostgresStore connects, runs this schema and hands out the store.
constexpr const char* kSchema =
    "SELECT pg_advisory_xact_lock(7461726); "  // two processes starting at once make the tables once
    "CREATE TABLE IF NOT EXISTS recordings ("
    " seq BIGSERIAL PRIMARY KEY,"
    " id TEXT NOT NULL UNIQUE,"
    " state TEXT NOT NULL,"  // pending, proven, refused
    " name TEXT NOT NULL,"
    " submitted TEXT NOT NULL,"
    " body BYTEA,"           // dropped once refused
    " score INTEGER, level INTEGER, rows INTEGER, date TEXT, width INTEGER, height INTEGER,"
    " shape TEXT, error TEXT);"
    "CREATE INDEX IF NOT EXISTS recordings_board ON recordings(state, score DESC, seq);"
    "CREATE INDEX IF NOT EXISTS recordings_shape ON recordings(shape, state, score DESC, seq);";

// ReadEntry reads these columns by number, so their order is fixed. A pending row has no score or
// window yet, and coalesce gives 0 or an empty string for them. With seq as column 12, a count
// that a query appends is column 13.
constexpr const char* kEntryColumns =
    "id, state, name, submitted, coalesce(score, 0), coalesce(level, 0), coalesce(rows, 0), coalesce(date, ''),"
    " coalesce(width, 0), coalesce(height, 0), coalesce(shape, ''), coalesce(error, ''), seq";

// Lets a Result free itself, also when a caller drops it at once, as with the ROLLBACK calls.
struct ResultFree {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// Reads digits, so the result must have been asked for in text form, not with binaryResult.
std::int32_t Int(const PGresult* result, int row, int column)
{
    return static_cast<std::int32_t>(std::strtol(PQgetvalue(result, row, column), nullptr, 10));
}

Entry ReadEntry(const PGresult* result, int row)
{
    Entry entry;
    entry.id = PQgetvalue(result, row, 0);
    const std::string state = PQgetvalue(result, row, 1);
    // A state other than the two named here reads as Pending.
    entry.state = state == "proven" ? EntryState::Proven : state == "refused" ? EntryState::Refused : EntryState::Pending;
    entry.name = PQgetvalue(result, row, 2);
    entry.submitted = PQgetvalue(result, row, 3);
    entry.score = Int(result, row, 4);
    entry.level = Int(result, row, 5);
    entry.rows = Int(result, row, 6);
    entry.date = PQgetvalue(result, row, 7);
    entry.windowWidth = Int(result, row, 8);
    entry.windowHeight = Int(result, row, 9);
    entry.shape = PQgetvalue(result, row, 10);
    entry.error = PQgetvalue(result, row, 11);
    return entry;
}

// Owns the connection and closes it at the end. One connection carries one command and one
// transaction at a time, so two threads must not use a store at once, and a second Take has to
// wait until the first was settled or released.
class PostgresStore final : public Store {
public:
    explicit PostgresStore(PGconn* connection) : connection_(connection) {}
    ~PostgresStore() override { PQfinish(connection_); }

    bool Add(const std::string& id, const std::string& name, const std::string& submitted,
             const std::string& recording, bool* added, std::string* error) override
    {
        // The id is unique, so a recording sent twice leaves the first row untouched, name and
        // state included. The insert then reports 0 rows and added comes out false, which is no
        // error. Parameter 3, the body, goes as bytes.
        Result done = Run("INSERT INTO recordings (id, state, name, submitted, body) VALUES ($1, 'pending', $2, $3, $4)"
                          " ON CONFLICT (id) DO NOTHING",
                          {id, name, submitted, recording}, 3);
        if (!Check(done, PGRES_COMMAND_OK, error)) {
            return false;
        }
        *added = std::string(PQcmdTuples(done.get())) == "1";
        return true;
    }

    bool Find(const std::string& id, Entry* entry, bool* found, std::string* error) override
    {
        // The subquery counts the proven games ahead of this one: a higher score, or the same
        // score with a lower seq. For a score of 500 behind 700, 600 and an earlier 500 it gives
        // 3, so the place is 4. This order must match the ORDER BY in List.
        Result select = Run(std::string("SELECT ") + kEntryColumns + ", (SELECT count(*) FROM recordings b"
                            " WHERE b.state = 'proven' AND (b.score > a.score OR (b.score = a.score AND b.seq < a.seq)))"
                            " FROM recordings a WHERE id = $1",
                            {id});
        if (!Check(select, PGRES_TUPLES_OK, error)) {
            return false;
        }
        *found = PQntuples(select.get()) == 1;
        if (*found) {
            *entry = ReadEntry(select.get(), 0);
            // Only a proven game has a place; 0 stands for none.
            entry->place = entry->state == EntryState::Proven ? std::strtoll(PQgetvalue(select.get(), 0, 13), nullptr, 10) + 1 : 0;
        }
        return true;
    }

    bool List(const ListQuery& query, std::vector<Entry>* entries, std::int64_t* total, std::string* error) override
    {
        // The shape is $3 because limit and offset are $1 and $2. It is added to the parameters
        // only when the text names it, as the two must agree in number.
        const std::string where = query.shape.empty() ? " WHERE state = 'proven'" : " WHERE state = 'proven' AND shape = $3";
        std::vector<std::string> parameters{std::to_string(query.limit), std::to_string(query.offset)};
        if (!query.shape.empty()) {
            parameters.push_back(query.shape);
        }
        // The window count covers all matching rows before LIMIT cuts them, so one query brings
        // both the page and the total. Sorting by seq after score keeps equal scores in a fixed
        // order from page to page.
        Result select = Run(std::string("SELECT ") + kEntryColumns + ", count(*) OVER () FROM recordings" + where +
                                " ORDER BY score DESC, seq LIMIT $1 OFFSET $2",
                            parameters);
        if (!Check(select, PGRES_TUPLES_OK, error)) {
            return false;
        }
        entries->clear();
        const int rows = PQntuples(select.get());
        for (int row = 0; row < rows; ++row) {
            entries->push_back(ReadEntry(select.get(), row));
            // Places run on from the offset: the first row at offset 20 is place 21. With a shape
            // given, they count within that shape, whereas Find counts over the whole board.
            entries->back().place = query.offset + row + 1;
        }
        if (rows > 0) {
            *total = std::strtoll(PQgetvalue(select.get(), 0, 13), nullptr, 10);
            return true;
        }
        // Past the end, the window count has no row to ride on.
        Result count = query.shape.empty()
                           ? Run("SELECT count(*) FROM recordings" + where, {})
                           : Run("SELECT count(*) FROM recordings WHERE state = 'proven' AND shape = $1", {query.shape});
        if (!Check(count, PGRES_TUPLES_OK, error)) {
            return false;
        }
        *total = std::strtoll(PQgetvalue(count.get(), 0, 0), nullptr, 10);
        return true;
    }

    // A refused game has lost its body and is reported as not found, while a pending one can
    // already be read.
    bool Recording(const std::string& id, std::string* bytes, bool* found, std::string* error) override
    {
        Result select = Run("SELECT body FROM recordings WHERE id = $1 AND body IS NOT NULL", {id}, -1, true);
        if (!Check(select, PGRES_TUPLES_OK, error)) {
            return false;
        }
        *found = PQntuples(select.get()) == 1;
        if (*found) {
            // The length comes from libpq because the bytes may hold a zero, which would end a C
            // string early.
            bytes->assign(PQgetvalue(select.get(), 0, 0), static_cast<std::size_t>(PQgetlength(select.get(), 0, 0)));
        }
        return true;
    }

    // Takes the oldest pending row that no other connection has locked. With got true the
    // transaction is left open and the caller owes a Settle or Release; with got false or an error
    // nothing is left to end.
    bool Take(PendingCheck* check, bool* got, std::string* error) override
    {
        *got = false;
        Result begin = Run("BEGIN", {});
        if (!Check(begin, PGRES_COMMAND_OK, error)) {
            return false;
        }
        // SKIP LOCKED passes over rows under check elsewhere rather than waiting for them, so
        // several workers get different recordings.
        Result select = Run("SELECT id, body FROM recordings WHERE state = 'pending' ORDER BY seq LIMIT 1"
                            " FOR UPDATE SKIP LOCKED",
                            {}, -1, true);
        if (!Check(select, PGRES_TUPLES_OK, error)) {
            Run("ROLLBACK", {});
            return false;
        }
        // No row is free, so the transaction has nothing to hold and is ended at once. This is
        // success with got false.
        if (PQntuples(select.get()) == 0) {
            Run("ROLLBACK", {});
            return true;
        }
        *got = true;
        check->id.assign(PQgetvalue(select.get(), 0, 0), static_cast<std::size_t>(PQgetlength(select.get(), 0, 0)));
        check->recording.assign(PQgetvalue(select.get(), 0, 1), static_cast<std::size_t>(PQgetlength(select.get(), 0, 1)));
        return true;  // the transaction stays open, holding the row, until Settle or Release
    }

    // Writes the verdict and commits, which also gives up the lock from Take, so it must run on
    // the same store that took the check.
    bool Settle(const PendingCheck& check, const Verdict& verdict, std::string* error) override
    {
        const std::string window[] = {verdict.date, std::to_string(verdict.windowWidth),
                                      std::to_string(verdict.windowHeight),
                                      WindowShape(verdict.windowWidth, verdict.windowHeight)};
        // A proven game keeps its body for download; a refused one drops it and keeps the reason.
        // The test for 'pending' stops a row that already has a verdict from being changed.
        Result update = verdict.proven
                            ? Run("UPDATE recordings SET state = 'proven', date = $2, width = $3, height = $4, shape = $5,"
                                  " score = $6, level = $7, rows = $8 WHERE id = $1 AND state = 'pending'",
                                  {check.id, window[0], window[1], window[2], window[3], std::to_string(verdict.score),
                                   std::to_string(verdict.level), std::to_string(verdict.rows)})
                            : Run("UPDATE recordings SET state = 'refused', date = $2, width = $3, height = $4, shape = $5,"
                                  " body = NULL, error = $6 WHERE id = $1 AND state = 'pending'",
                                  {check.id, window[0], window[1], window[2], window[3], verdict.error});
        // Check copies the connection's message before ROLLBACK runs, since the next command
        // replaces it.
        if (!Check(update, PGRES_COMMAND_OK, error)) {
            Run("ROLLBACK", {});
            return false;
        }
        Result commit = Run("COMMIT", {});
        return Check(commit, PGRES_COMMAND_OK, error);
    }

    // Ends the transaction without a verdict, so the row is pending and unlocked again for the
    // next Take.
    void Release(const PendingCheck&) override { Run("ROLLBACK", {}); }

    // Asks libpq for the state it last saw and sends nothing, so a lost server shows only after a
    // command has failed.
    bool Broken() const override { return PQstatus(connection_) != CONNECTION_OK; }

private:
    // Runs sql with text parameters, parameter number binary (0-based; -1 for none) sent as bytes;
    // binaryResult asks for the columns as bytes (a bytea column then comes as it is).
    Result Run(const std::string& sql, const std::vector<std::string>& parameters, int binary = -1,
               bool binaryResult = false)
    {
        std::vector<const char*> values;
        std::vector<int> lengths;
        std::vector<int> formats;
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            // These pointers look into parameters, which outlives the call. The lengths count only
            // for the binary parameter; a text one ends at its first zero byte.
            values.push_back(parameters[i].c_str());
            lengths.push_back(static_cast<int>(parameters[i].size()));
            formats.push_back(static_cast<int>(i) == binary ? 1 : 0);
        }
        // PQexecParams takes one statement per call, which is why the schema goes through PQexec.
        // The null type list leaves the server to infer each parameter's type.
        return Result(PQexecParams(connection_, sql.c_str(), static_cast<int>(parameters.size()), nullptr,
                                   values.data(), lengths.data(), formats.data(), binaryResult ? 1 : 0));
    }

    bool Check(const Result& result, ExecStatusType wanted, std::string* error) const
    {
        // A null result means libpq could not build one at all, so it counts as a failure like a
        // wrong status.
        if (result != nullptr && PQresultStatus(result.get()) == wanted) {
            return true;
        }
        std::string message = PQerrorMessage(connection_);
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
            message.pop_back();
        }
        for (char& c : message) {
            c = c == '\n' ? ' ' : c;
        }
        *error = "PostgreSQL: " + (message.empty() ? std::string("the query failed") : message);
        return false;
    }

    PGconn* connection_;
};

}  // namespace

std::unique_ptr<Store> OpenPostgresStore(const std::string& url, std::string* error)
{
    PGconn* connection = PQconnectdb(url.c_str());
    // The store takes the connection before it is tested, so each early return below closes it
    // through the destructor.
    auto store = std::make_unique<PostgresStore>(connection);
    if (connection == nullptr || PQstatus(connection) != CONNECTION_OK) {
        std::string message = connection != nullptr ? PQerrorMessage(connection) : "out of memory";
        for (char& c : message) {
            c = c == '\n' ? ' ' : c;
        }
        while (!message.empty() && message.back() == ' ') {
            message.pop_back();
        }
        *error = "cannot connect to PostgreSQL: " + message;
        return nullptr;
    }
    // The server's notices ("already exists, skipping") are for a person at psql, not for the log.
    PQsetNoticeProcessor(connection, [](void*, const char*) {}, nullptr);
    // The advisory lock is held until COMMIT, so a second process waits and then finds the tables
    // made.
    PGresult* schema = PQexec(connection, ("BEGIN; " + std::string(kSchema) + " COMMIT;").c_str());
    // PQexec stops at the first failing statement and returns the last result, so this status
    // means that COMMIT was reached.
    const bool made = PQresultStatus(schema) == PGRES_COMMAND_OK;
    PQclear(schema);
    if (!made) {
        std::string message = PQerrorMessage(connection);
        for (char& c : message) {
            c = c == '\n' ? ' ' : c;
        }
        *error = "cannot set up the tables in PostgreSQL: " + message;
        PQexec(connection, "ROLLBACK");
        return nullptr;
    }
    return store;
}

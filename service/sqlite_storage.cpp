/*
 * Keeps runs, entries and tickets in an SQLite file through one connection, whose statements are
 * prepared once and reused. Opening the store first brings the file's tables up to date, then
 * prepares the statements against them. The storage calls lock one mutex, bind and step a
 * statement, and copy the results out before the statement is reset; the private helpers expect
 * that lock to be held already. Adding a run is the call that spans several writes: inside one
 * transaction it compares the run with what is kept, looks for a ticket that ranks it, and stores
 * what is new.
 */
#include "service/sqlite_storage.h"

#include <sqlite3.h>

#include <cerrno>
#include <mutex>

namespace vexel::service {

namespace {

// `step` and `holder` stand here for new files and again in `addedColumns` for older ones, since
// IF NOT EXISTS leaves an existing table as it is. `holder` has no foreign key, so a ticket can
// name a run before that run's row is inserted, as addInTransaction does.
constexpr const char* schema = R"(
CREATE TABLE IF NOT EXISTS runs (id TEXT PRIMARY KEY, bytes BLOB NOT NULL, arrived INTEGER NOT NULL,
                                 lasted INTEGER NOT NULL, seed INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS entries (run TEXT NOT NULL REFERENCES runs(id), game INTEGER NOT NULL,
                                    name TEXT NOT NULL, score INTEGER NOT NULL, lines INTEGER NOT NULL,
                                    level INTEGER NOT NULL, played INTEGER NOT NULL, duration INTEGER NOT NULL,
                                    ranked INTEGER NOT NULL, step INTEGER NOT NULL DEFAULT 0,
                                    PRIMARY KEY (run, game));
CREATE INDEX IF NOT EXISTS entries_best ON entries (score DESC, played, run, game);
CREATE INDEX IF NOT EXISTS entries_played ON entries (played);
CREATE TABLE IF NOT EXISTS tickets (id TEXT PRIMARY KEY, seed INTEGER NOT NULL, issued INTEGER NOT NULL,
                                    used INTEGER NOT NULL DEFAULT 0, holder TEXT);
CREATE INDEX IF NOT EXISTS tickets_seed ON tickets (seed);
)";

// Columns later versions added, each to a table made before them: the games' end passes
// (0 for the entries kept before, which then match no later run of their session) and
// the run that holds a used ticket.
const struct {
    const char *table, *column, *definition;
} addedColumns[] = {
    {"entries", "step", "INTEGER NOT NULL DEFAULT 0"},
    {"tickets", "holder", "TEXT"},
};

// Kept apart from `schema` because the index on entries.step cannot be made until addColumns has
// given an older table that column.
constexpr const char* lateIndexes =
    "CREATE INDEX IF NOT EXISTS runs_seed ON runs (seed); CREATE INDEX IF NOT EXISTS entries_step ON entries (step);";

// The error of the last call on `db`, thrown: no space for the store as StorageFull,
// else as StorageUnavailable. A full disk is SQLITE_FULL; a file past the size it may
// take (EFBIG) is a failed write, SQLITE_IOERR_WRITE, whose errno SQLite does not always
// keep: a failed write is taken for no space unless its errno says otherwise.
[[noreturn]] void throwFailure(sqlite3* db, const std::string& why) {
    // Both codes describe the latest call on the connection, so they are read before anything else
    // uses it. Masking with 0xff reduces an extended code to its primary one; the write failure is
    // compared in full, so that a failed read or sync is not taken for a full disk.
    const int code = sqlite3_extended_errcode(db);
    const int error = sqlite3_system_errno(db);
    const bool noSpace = error == 0 || error == ENOSPC || error == EFBIG || error == EDQUOT;
    if ((code & 0xff) == SQLITE_FULL || (code == SQLITE_IOERR_WRITE && noSpace)) throw StorageFull("sqlite: " + why);
    throw StorageUnavailable("sqlite: " + why);
}

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// A statement prepared once, reset after every use.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        sqlite3_stmt* made = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &made, nullptr) != SQLITE_OK)
            throw StorageUnavailable(std::string("sqlite: ") + sqlite3_errmsg(db));
        statement_.reset(made);
    }
    Statement& text(int at, std::string_view value) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the view need not
        // outlive it.
        sqlite3_bind_text(statement_.get(), at, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& blob(int at, std::string_view value) {
        sqlite3_bind_blob(statement_.get(), at, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& number(int at, std::int64_t value) {
        sqlite3_bind_int64(statement_.get(), at, value);
        return *this;
    }
    // True while there is a row.
    bool step() {
        // Anything but a row or the normal end throws, including a lock still held by another
        // connection when the busy timeout runs out. The end does not reset the statement; that is
        // left to `run` or `Using`.
        const int result = sqlite3_step(statement_.get());
        if (result == SQLITE_ROW) return true;
        if (result != SQLITE_DONE) fail();
        return false;
    }
    void run() {
        step();
        reset();
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(statement_.get(), column); }
    std::string string(int column) const {
        // The pointer is asked for before the size, the order SQLite advises, and the bytes are
        // copied because the pointer dies with the next step or reset. A NULL or empty value gives
        // a null pointer, hence the empty string.
        const void* data = sqlite3_column_blob(statement_.get(), column);
        const int size = sqlite3_column_bytes(statement_.get(), column);
        return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string();
    }
    void reset() {
        sqlite3_reset(statement_.get());
        sqlite3_clear_bindings(statement_.get());
    }

private:
    // The message is copied first, as SQLite may overwrite it on a later call. The exception is
    // built from the connection's error codes before the reset, and the reset leaves the statement
    // usable for the next caller.
    [[noreturn]] void fail() {
        const std::string why = sqlite3_errmsg(db_);
        try {
            throwFailure(db_, why);
        } catch (...) {
            reset();
            throw;
        }
    }
    sqlite3* db_;
    std::unique_ptr<sqlite3_stmt, FinalizeStatement> statement_;
};

// Resets the statement however its use ends.
struct Using {
    // A statement left on a row keeps its read snapshot open. Declared after the lock guard, a
    // `Using` is destroyed before the mutex is released, and a returned value is copied out of the
    // row before either.
    Statement& statement;
    ~Using() { statement.reset(); }
};

// The order is a contract: entryAt reads these columns by position from 0, and the insert in
// addInTransaction binds them as ?1 to ?10. A new column must be added in all three places.
constexpr const char* entryColumns = "run, game, name, score, lines, level, played, duration, ranked, step";

Entry entryAt(const Statement& row) {
    return {row.string(0),
            static_cast<int>(row.integer(1)),
            row.string(2),
            static_cast<int>(row.integer(3)),
            static_cast<int>(row.integer(4)),
            static_cast<int>(row.integer(5)),
            row.integer(6),
            row.integer(7),
            row.integer(8) != 0,
            row.integer(9)};
}

class SqliteStorage final : public Storage {
public:
    explicit SqliteStorage(const std::string& file) {
        sqlite3* opened = nullptr;
        const int result = sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // SQLite usually hands back a connection even when opening fails. Owning it before the
        // check gets it closed when the constructor throws, and still lets its message be read.
        db_.reset(opened);
        if (result != SQLITE_OK)
            throw StorageUnavailable("cannot open " + file + ": " + (opened ? sqlite3_errmsg(opened) : "no memory"));
        // Waits up to 5000 milliseconds for another connection's lock before a call fails as busy.
        // It is set first so that the set-up statements below wait too.
        sqlite3_busy_timeout(db_.get(), 5000);
        // Foreign keys are enforced per connection, so they must be turned on at every opening.
        exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
        exec(schema);
        // The order matters: `schema` makes missing tables, addColumns completes older ones, and
        // only then can the late indexes and the statements that name `step` and `holder` be
        // compiled.
        addColumns();
        exec(lateIndexes);
        prepare();
    }

    AddedRun addRun(const StoredRun& run) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // IMMEDIATE takes the write lock before the first read, so no other connection can add the
        // same run or use the same ticket between the checks and the writes. It stands outside the
        // try because a failed BEGIN leaves nothing to roll back.
        exec("BEGIN IMMEDIATE");
        try {
            AddedRun added = addInTransaction(run);
            exec("COMMIT");
            return added;
        } catch (...) {
            // Its result is ignored: after some errors SQLite has already rolled back by itself,
            // and the first exception is the one the caller needs.
            sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    std::optional<std::string> runFile(std::string_view id) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Using use{*runBytes_};
        if (!runBytes_->text(1, id).step()) return std::nullopt;
        return runBytes_->string(0);
    }

    // The run is looked up separately so that a kept run without entries gives an empty list,
    // while an unknown id gives none.
    std::optional<std::vector<Entry>> entriesOfRun(std::string_view id) override {
        std::lock_guard<std::mutex> lock(mutex_);
        {
            Using use{*runBytes_};
            if (!runBytes_->text(1, id).step()) return std::nullopt;
        }
        return keptEntries(id);
    }

    std::vector<Entry> best(std::int64_t since, std::size_t offset, std::size_t count) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Using use{*best_};
        // `count` goes to ?2 (LIMIT) and `offset` to ?3, the reverse of the parameters' order.
        best_->number(1, since).number(2, static_cast<std::int64_t>(count)).number(3, static_cast<std::int64_t>(offset));
        std::vector<Entry> entries;
        while (best_->step()) entries.push_back(entryAt(*best_));
        return entries;
    }

    std::size_t rankOf(int score, std::int64_t since) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Using use{*better_};
        // COUNT(*) gives a row even when nothing matches, so the step's result needs no check.
        // Only higher scores count, so equal ones share a rank: among 900, 700, 700 and 500, a 700
        // is ranked 2 and the 500 is ranked 4.
        better_->number(1, since).number(2, score).step();
        return 1 + static_cast<std::size_t>(better_->integer(0));
    }

    std::size_t entryCount(std::int64_t since) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Using use{*count_};
        count_->number(1, since).step();
        return static_cast<std::size_t>(count_->integer(0));
    }

    void addTicket(const Ticket& ticket) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // SQLite integers are signed, so a seed of 2^63 or more is stored as a negative number and
        // cast back when read. Seeds are only compared for equality, which this keeps. An id
        // already present breaks the primary key and throws.
        addTicket_->text(1, ticket.id).number(2, static_cast<std::int64_t>(ticket.seed)).number(3, ticket.issued).run();
    }

    bool reachable() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return sqlite3_exec(db_.get(), "SELECT 1", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    void exec(const char* sql) {
        char* error = nullptr;
        // Runs every statement in `sql` in turn and stops at the first that fails. The message is
        // allocated by SQLite, so it is copied and freed before throwing.
        if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string why = error ? error : "unknown error";
            sqlite3_free(error);
            throwFailure(db_.get(), why);
        }
    }

    void addColumns() {
        for (const auto& added : addedColumns) {
            Statement has(db_.get(), "SELECT COUNT(*) FROM pragma_table_info(?1) WHERE name = ?2");
            has.text(1, added.table).text(2, added.column).step();
            if (has.integer(0) > 0) continue;
            // Names cannot be bound as parameters, so the statement is put together from the
            // constants in `addedColumns`. A NOT NULL column added there needs a default other
            // than NULL, or SQLite refuses it.
            exec((std::string("ALTER TABLE ") + added.table + " ADD COLUMN " + added.column + " " + added.definition).c_str());
        }
    }

    void prepare() {
        sqlite3* db = db_.get();
        const std::string columns = entryColumns;
        runBytes_.emplace(db, "SELECT bytes FROM runs WHERE id = ?1");
        entriesOf_.emplace(db, ("SELECT " + columns + " FROM entries WHERE run = ?1 ORDER BY game").c_str());
        best_.emplace(db, ("SELECT " + columns +
                           " FROM entries WHERE played >= ?1 ORDER BY score DESC, played, run, game LIMIT ?2 OFFSET ?3")
                              .c_str());
        better_.emplace(db, "SELECT COUNT(*) FROM entries WHERE played >= ?1 AND score > ?2");
        count_.emplace(db, "SELECT COUNT(*) FROM entries WHERE played >= ?1");
        addRun_.emplace(db, "INSERT INTO runs (id, bytes, arrived, lasted, seed) VALUES (?1, ?2, ?3, ?4, ?5)");
        addEntry_.emplace(db,
                          ("INSERT INTO entries (" + columns + ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)").c_str());
        // Matches the same fields as sameGame in storage.cpp, so the two must change together.
        // ORDER BY run makes the choice repeatable when several runs hold a matching entry.
        ofSeed_.emplace(db, ("SELECT " + columns +
                             " FROM entries WHERE step = ?2 AND game = ?3 AND score = ?4 AND name = ?5"
                             " AND run IN (SELECT id FROM runs WHERE seed = ?1) ORDER BY run LIMIT 1")
                                .c_str());
        ticketOf_.emplace(db, "SELECT id, seed, issued FROM tickets WHERE seed = ?1 AND used = 0 ORDER BY issued");
        // A ticket used before `holder` existed has used = 1 and no holder, so neither this query
        // nor the one above finds it.
        heldTicket_.emplace(db, "SELECT id, seed, issued, holder FROM tickets WHERE seed = ?1 AND holder IS NOT NULL");
        useTicket_.emplace(db, "UPDATE tickets SET used = 1, holder = ?2 WHERE id = ?1");
        addTicket_.emplace(db, "INSERT INTO tickets (id, seed, issued) VALUES (?1, ?2, ?3)");
    }

    std::vector<Entry> keptEntries(std::string_view id) {
        Using use{*entriesOf_};
        entriesOf_->text(1, id);
        std::vector<Entry> entries;
        while (entriesOf_->step()) entries.push_back(entryAt(*entriesOf_));
        return entries;
    }

    // The kept entries of the run's seed that are one of its games (at most one a game).
    std::vector<Entry> entriesOfSeed(const StoredRun& run) {
        std::vector<Entry> entries;
        for (const Entry& game : run.entries) {
            Using use{*ofSeed_};
            ofSeed_->number(1, static_cast<std::int64_t>(run.seed)).number(2, game.endStep).number(3, game.game);
            ofSeed_->number(4, game.score).text(5, game.name);
            if (ofSeed_->step()) entries.push_back(entryAt(*ofSeed_));
        }
        return entries;
    }

    // The ticket that ranks the run, if any: the unused one of its seed, or the one an
    // earlier run of its session holds.
    std::optional<Ticket> rankingTicket(const StoredRun& run, const SessionEntries& session) {
        {
            Using use{*ticketOf_};
            ticketOf_->number(1, static_cast<std::int64_t>(run.seed));
            while (ticketOf_->step()) {
                const Ticket ticket{ticketOf_->string(0), static_cast<std::uint64_t>(ticketOf_->integer(1)),
                                    ticketOf_->integer(2)};
                if (ticketRanks(ticket, run)) return ticket;
            }
        }
        Using use{*heldTicket_};
        heldTicket_->number(1, static_cast<std::int64_t>(run.seed));
        while (heldTicket_->step()) {
            const Ticket ticket{heldTicket_->string(0), static_cast<std::uint64_t>(heldTicket_->integer(1)),
                                heldTicket_->integer(2)};
            if (continuesSession(keptEntries(heldTicket_->string(3)), session) && ticketRanks(ticket, run)) return ticket;
        }
        return std::nullopt;
    }

    AddedRun addInTransaction(const StoredRun& run) {
        {
            Using use{*runBytes_};
            if (runBytes_->text(1, run.id).step()) return {false, keptEntries(run.id)};
        }
        // Compared before anything of this run is inserted; otherwise its own entries would be
        // found as kept ones.
        SessionEntries session = sessionEntries(run, entriesOfSeed(run));
        // If run A holds the ticket with game 1 and run B brings games 1 and 2, B adds game 2 and
        // takes the ticket over. Run C with games 1 to 3 then continues B, whose only own entry is
        // game 2. A run that adds nothing must not become the holder, because continuesSession
        // refuses a holder without entries.
        const std::optional<Ticket> ticket = rankingTicket(run, session);
        // The run holds the ticket from now on when it adds games of its own.
        if (ticket && !session.added.empty()) useTicket_->text(1, ticket->id).text(2, run.id).run();
        // The run's row goes in before its entries, whose foreign key refers to it.
        addRun_->text(1, run.id).blob(2, run.bytes).number(3, run.arrived).number(4, run.lastedMillis);
        addRun_->number(5, static_cast<std::int64_t>(run.seed)).run();
        // Taken by reference so that the returned entries carry the `ranked` value stored here.
        // Entries kept earlier keep their own. A game number repeated within the run breaks the
        // primary key and undoes the whole transaction.
        for (Entry& entry : session.added) {
            entry.ranked = ticket.has_value();
            addEntry_->text(1, entry.run).number(2, entry.game).text(3, entry.name).number(4, entry.score);
            addEntry_->number(5, entry.lines).number(6, entry.level).number(7, entry.played);
            addEntry_->number(8, entry.durationMillis).number(9, entry.ranked ? 1 : 0).number(10, entry.endStep).run();
        }
        return {true, session.all()};
    }

    // Declared before the statements, so it is destroyed after they are finalized.
    std::unique_ptr<sqlite3, CloseDatabase> db_;
    // Guards the connection and also the statements, whose bindings and current row are shared
    // state. It is not recursive, so a public method must not call another one.
    std::mutex mutex_;
    // Optional because they can only be prepared once the constructor has completed the tables.
    std::optional<Statement> runBytes_, entriesOf_, best_, better_, count_, addRun_, addEntry_, ofSeed_, ticketOf_,
        heldTicket_, useTicket_, addTicket_;
};

}  // namespace

std::unique_ptr<Storage> openSqliteStorage(const std::string& file) { return std::make_unique<SqliteStorage>(file); }

}  // namespace vexel::service

/*
 * Keeps runs, their entries and tickets in PostgreSQL, over a pool of connections shared by the
 * calling threads. The public methods hand their work to withSession, which takes a connection,
 * lets a Session run statements on it by name, and returns it to the pool unless it is no longer
 * usable. A connection must therefore be prepared before it enters the pool. Adding a run is the
 * one multi-step change: addRun retries it, addInTransaction sets it between begin and commit or
 * rollback, and addSteps does the reading and writing.
 */
#include "service/postgres_storage.h"

#include <libpq-fe.h>

#include <mutex>
#include <type_traits>
#include <vector>

namespace vexel::service {

namespace {

// Run at each start of the store, so every statement must do no harm when repeated. The ALTER
// lines bring tables made without those columns up to date, giving old entries step 0, and must
// come before the index on `step`.
constexpr const char* schema = R"(
CREATE TABLE IF NOT EXISTS runs (id TEXT PRIMARY KEY, bytes BYTEA NOT NULL, arrived BIGINT NOT NULL,
                                 lasted BIGINT NOT NULL, seed BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS entries (run TEXT NOT NULL REFERENCES runs(id), game INTEGER NOT NULL,
                                    name TEXT NOT NULL, score INTEGER NOT NULL, lines INTEGER NOT NULL,
                                    level INTEGER NOT NULL, played BIGINT NOT NULL, duration BIGINT NOT NULL,
                                    ranked BOOLEAN NOT NULL, PRIMARY KEY (run, game));
CREATE INDEX IF NOT EXISTS entries_best ON entries (score DESC, played, run, game);
CREATE INDEX IF NOT EXISTS entries_played ON entries (played);
CREATE TABLE IF NOT EXISTS tickets (id TEXT PRIMARY KEY, seed BIGINT NOT NULL, issued BIGINT NOT NULL,
                                    used BOOLEAN NOT NULL DEFAULT false);
CREATE INDEX IF NOT EXISTS tickets_seed ON tickets (seed);
ALTER TABLE entries ADD COLUMN IF NOT EXISTS step BIGINT NOT NULL DEFAULT 0;
ALTER TABLE tickets ADD COLUMN IF NOT EXISTS holder TEXT;
CREATE INDEX IF NOT EXISTS runs_seed ON runs (seed);
CREATE INDEX IF NOT EXISTS entries_step ON entries (step);
)";

// The order is fixed in three places: entryAt reads the columns by position, and add_entry binds
// its ten parameters in the same order. A new column has to be added to all of them.
constexpr const char* entryColumns = "run, game, name, score, lines, level, played, duration, ranked, step";

// Every statement the store runs, prepared on each connection as it opens.
struct Prepared {
    const char* name;
    std::string sql;
};
const std::vector<Prepared>& statements() {
    // The entry lists end their order with unique keys, so equal scores keep one order and the
    // pages of `best` neither repeat nor skip entries while the table is unchanged. FOR UPDATE
    // locks the ticket rows until the transaction ends, so that two runs cannot both take one.
    static const std::vector<Prepared> all{
        {"begin", "BEGIN ISOLATION LEVEL SERIALIZABLE"},
        {"commit", "COMMIT"},
        {"rollback", "ROLLBACK"},
        {"run_bytes", "SELECT bytes FROM runs WHERE id = $1"},
        {"run_known", "SELECT 1 FROM runs WHERE id = $1"},
        {"entries_of", std::string("SELECT ") + entryColumns + " FROM entries WHERE run = $1 ORDER BY game"},
        {"best", std::string("SELECT ") + entryColumns +
                     " FROM entries WHERE played >= $1 ORDER BY score DESC, played, run, game LIMIT $2 OFFSET $3"},
        {"better", "SELECT COUNT(*) FROM entries WHERE played >= $1 AND score > $2"},
        {"count", "SELECT COUNT(*) FROM entries WHERE played >= $1"},
        {"add_run", "INSERT INTO runs (id, bytes, arrived, lasted, seed) VALUES ($1, $2, $3, $4, $5)"},
        {"add_entry",
         std::string("INSERT INTO entries (") + entryColumns + ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)"},
        {"of_seed", std::string("SELECT ") + entryColumns +
                        " FROM entries WHERE step = $2 AND game = $3 AND score = $4 AND name = $5"
                        " AND run IN (SELECT id FROM runs WHERE seed = $1) ORDER BY run LIMIT 1"},
        {"ticket_of", "SELECT id, seed, issued FROM tickets WHERE seed = $1 AND NOT used ORDER BY issued FOR UPDATE"},
        {"held_ticket", "SELECT id, seed, issued, holder FROM tickets WHERE seed = $1 AND holder IS NOT NULL FOR UPDATE"},
        {"use_ticket", "UPDATE tickets SET used = true, holder = $2 WHERE id = $1"},
        {"add_ticket", "INSERT INTO tickets (id, seed, issued) VALUES ($1, $2, $3)"},
        {"ping", "SELECT 1"},
    };
    return all;
}

struct FinishConnection {
    // libpq wants PQfinish even for a connection that failed to open, which the deleter sees to on
    // every path.
    void operator()(PGconn* connection) const { PQfinish(connection); }
};
struct ClearResult {
    // PQgetvalue points into the result's own memory, so a Result must live as long as its values
    // are read.
    void operator()(PGresult* result) const { PQclear(result); }
};
using Connection = std::unique_ptr<PGconn, FinishConnection>;
using Result = std::unique_ptr<PGresult, ClearResult>;

// The parameters of one statement, as text but for the run's bytes.
class Parameters {
public:
    // Calls are chained in the order of $1, $2 and so on. The value and its format are added
    // together, which keeps the two vectors in step.
    Parameters& text(std::string value) {
        values_.push_back(std::move(value));
        binary_.push_back(0);
        return *this;
    }
    // Sent as decimal text; the server converts it to the type the statement needs.
    Parameters& number(std::int64_t value) { return text(std::to_string(value)); }
    Parameters& bytes(std::string_view value) {
        values_.emplace_back(value);
        // Format 1 is binary: the bytes go unescaped, with their length given apart, so zero bytes
        // in a run are kept.
        binary_.push_back(1);
        return *this;
    }
    int count() const { return static_cast<int>(values_.size()); }
    // The pointers lead into values_ and hold only while this object lives and nothing is added to
    // it.
    std::vector<const char*> pointers() const {
        std::vector<const char*> out;
        for (const std::string& value : values_) out.push_back(value.data());
        return out;
    }
    std::vector<int> lengths() const {
        std::vector<int> out;
        for (const std::string& value : values_) out.push_back(static_cast<int>(value.size()));
        return out;
    }
    const int* formats() const { return binary_.data(); }

private:
    std::vector<std::string> values_;
    std::vector<int> binary_;
};

// Runs prepared statements on one connection; any failure throws.
class Session {
public:
    // The connection is borrowed: withSession owns it and outlives the session.
    explicit Session(PGconn* connection) : connection_(connection) {}
    Result run(const char* statement, const Parameters& parameters = {}, bool binaryResult = false) {
        // Named locals, so that the arrays last through the call below.
        const std::vector<const char*> values = parameters.pointers();
        const std::vector<int> lengths = parameters.lengths();
        Result result(PQexecPrepared(connection_, statement, parameters.count(), values.data(), lengths.data(),
                                     parameters.formats(), binaryResult ? 1 : 0));
        // libpq gives a null result when it has no memory or could not send the command; that
        // counts as a fatal error.
        const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
        // A SELECT that finds no rows is PGRES_TUPLES_OK too, so callers tell "nothing found" by
        // the number of rows.
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
        const std::string why = std::string("postgresql: ") + PQerrorMessage(connection_);
        // SQLSTATE 53100, disk_full: the server has no space for the transaction.
        const char* state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
        // Kept apart from other failures so that addRun can give up at once.
        if (state != nullptr && std::string_view(state) == "53100") throw StorageFull(why);
        throw StorageUnavailable(why);
    }

private:
    PGconn* connection_;
};

// For results in text format and columns that are never null: a null reads as an empty string, on
// which std::stoll throws.
std::int64_t integerAt(const PGresult* result, int row, int column) { return std::stoll(PQgetvalue(result, row, column)); }

Entry entryAt(const PGresult* result, int row) {
    auto number = [&](int column) { return integerAt(result, row, column); };
    // Text results show a boolean as "t" or "f", hence the test on the first letter of column 8.
    return {PQgetvalue(result, row, 0),
            static_cast<int>(number(1)),
            PQgetvalue(result, row, 2),
            static_cast<int>(number(3)),
            static_cast<int>(number(4)),
            static_cast<int>(number(5)),
            number(6),
            number(7),
            PQgetvalue(result, row, 8)[0] == 't',
            number(9)};
}

std::vector<Entry> entriesIn(const PGresult* result) {
    std::vector<Entry> entries;
    for (int row = 0; row < PQntuples(result); ++row) entries.push_back(entryAt(result, row));
    return entries;
}

class PostgresStorage final : public Storage {
public:
    explicit PostgresStorage(std::string url) : url_(std::move(url)) {
        // Opened without preparing, unlike connect(): the statements name tables that the schema
        // creates first.
        Connection first = open();
        Result made(PQexec(first.get(), schema));
        if (!made || PQresultStatus(made.get()) != PGRES_COMMAND_OK)
            throw StorageUnavailable(std::string("postgresql: ") + PQerrorMessage(first.get()));
        prepare(first.get());
        giveBack(std::move(first));
    }

    AddedRun addRun(const StoredRun& run) override {
        // Two instances adding the same run, or using the same ticket, at once: one of the
        // serializable transactions fails and is tried again, and then finds the other's.
        for (int attempt = 0;; ++attempt) {
            try {
                // Each attempt goes through withSession again, so a lost connection is replaced as
                // well as a failed transaction repeated.
                return withSession([&](Session& session) { return addInTransaction(session, run); });
            } catch (const StorageFull&) {
                // Trying again would not free any space.
                throw;
            } catch (const StorageUnavailable&) {
                // Attempts 0 and 1 are followed by another and attempt 2 is not, so a run is tried
                // three times in all.
                if (attempt == 2) throw;
            }
        }
    }

    std::optional<std::string> runFile(std::string_view id) override {
        return withSession([&](Session& session) -> std::optional<std::string> {
            // Asked for in binary, so the value is the file itself; its length comes from
            // PQgetlength because the bytes may contain zeros.
            const Result result = session.run("run_bytes", Parameters().text(std::string(id)), true);
            if (PQntuples(result.get()) == 0) return std::nullopt;
            return std::string(PQgetvalue(result.get(), 0, 0), static_cast<std::size_t>(PQgetlength(result.get(), 0, 0)));
        });
    }

    std::optional<std::vector<Entry>> entriesOfRun(std::string_view id) override {
        return withSession([&](Session& session) -> std::optional<std::vector<Entry>> {
            const Parameters parameters = Parameters().text(std::string(id));
            // Tells an unknown run, which gives nullopt, from a known one without entries, which
            // gives an empty list.
            if (PQntuples(session.run("run_known", parameters).get()) == 0) return std::nullopt;
            return entriesIn(session.run("entries_of", parameters).get());
        });
    }

    std::vector<Entry> best(std::int64_t since, std::size_t offset, std::size_t count) override {
        return withSession([&](Session& session) {
            // In the statement's order, not the method's: LIMIT is $2 and OFFSET is $3.
            const Parameters parameters =
                Parameters().number(since).number(static_cast<std::int64_t>(count)).number(static_cast<std::int64_t>(offset));
            return entriesIn(session.run("best", parameters).get());
        });
    }

    std::size_t rankOf(int score, std::int64_t since) override {
        return withSession([&](Session& session) {
            // Only strictly better scores count, so equal ones share a rank: among 900, 800, 800
            // and 500, the score 800 has rank 2 and 500 has rank 4.
            const Result result = session.run("better", Parameters().number(since).number(score));
            return 1 + static_cast<std::size_t>(integerAt(result.get(), 0, 0));
        });
    }

    std::size_t entryCount(std::int64_t since) override {
        return withSession([&](Session& session) {
            return static_cast<std::size_t>(integerAt(session.run("count", Parameters().number(since)).get(), 0, 0));
        });
    }

    void addTicket(const Ticket& ticket) override {
        withSession([&](Session& session) {
            // BIGINT is signed, so the upper half of the unsigned seeds is stored as negative
            // numbers: the largest becomes -1. ticketAt casts it back, and queries by seed must
            // use the same cast.
            session.run("add_ticket",
                        Parameters().text(ticket.id).number(static_cast<std::int64_t>(ticket.seed)).number(ticket.issued));
            // withSession keeps the result in a variable, so the work has to return something.
            return 0;
        });
    }

    bool reachable() override {
        try {
            // The ping runs on a pooled connection if there is one, and a connection found broken
            // by it leaves the pool.
            return withSession([](Session& session) {
                session.run("ping");
                return true;
            });
        } catch (const StorageUnavailable&) {
            return false;
        }
    }

private:
    Connection open() {
        Connection connection(PQconnectdb(url_.c_str()));
        // A null connection means libpq had no memory even for the object; any other failure
        // leaves its message in it, copied into the exception before the connection is closed.
        if (!connection || PQstatus(connection.get()) != CONNECTION_OK)
            throw StorageUnavailable(std::string("postgresql: cannot connect: ") +
                                     (connection ? PQerrorMessage(connection.get()) : "no memory"));
        return connection;
    }

    static void prepare(PGconn* connection) {
        // Prepared statements belong to one connection and last as long as it does, so this is
        // done once for each. With no parameter types given, the server works them out from the
        // SQL.
        for (const Prepared& statement : statements()) {
            Result prepared(PQprepare(connection, statement.name, statement.sql.c_str(), 0, nullptr));
            if (!prepared || PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
                throw StorageUnavailable(std::string("postgresql: ") + PQerrorMessage(connection));
        }
    }

    Connection connect() {
        Connection connection = open();
        prepare(connection.get());
        return connection;
    }

    // A connection of the pool, or a new one.
    Connection take() {
        {
            // Held only to look into the pool: connecting can be slow, and other threads must be
            // able to take and give back meanwhile.
            std::lock_guard<std::mutex> lock(mutex_);
            if (!idle_.empty()) {
                Connection connection = std::move(idle_.back());
                idle_.pop_back();
                return connection;
            }
        }
        return connect();
    }

    void giveBack(Connection connection) {
        std::lock_guard<std::mutex> lock(mutex_);
        // When the pool is full the connection is closed as the parameter goes out of scope. This
        // bounds the idle connections, not the open ones: 20 calls at once open 20, and 16 are
        // kept.
        if (idle_.size() < maxIdle) idle_.push_back(std::move(connection));
    }

    // Runs `work` on a connection; a connection that failed is dropped, not given back.
    template <class Work>
    std::invoke_result_t<Work&, Session&> withSession(Work&& work) {
        // Out of the pool, the connection belongs to this call alone, so the work needs no lock.
        Connection connection = take();
        Session session(connection.get());
        try {
            // Must be a value of its own: the connection goes back to the pool before the caller
            // sees the result.
            auto result = work(session);
            giveBack(std::move(connection));
            return result;
        } catch (const StorageUnavailable&) {
            // A failed statement need not mean a bad connection. After a serialization failure and
            // a rollback it is idle and is kept; one still inside a transaction would spoil the
            // next caller's work, so it is closed.
            if (PQstatus(connection.get()) == CONNECTION_OK && PQtransactionStatus(connection.get()) == PQTRANS_IDLE)
                giveBack(std::move(connection));
            throw;
        }
    }

    static Ticket ticketAt(const PGresult* result, int row) {
        return {PQgetvalue(result, row, 0), static_cast<std::uint64_t>(integerAt(result, row, 1)), integerAt(result, row, 2)};
    }

    // The ticket that ranks the run, if any: the unused one of its seed, or the one an
    // earlier run of its session holds.
    static std::optional<Ticket> rankingTicket(Session& session, const StoredRun& run, const SessionEntries& games) {
        const Parameters seed = Parameters().number(static_cast<std::int64_t>(run.seed));
        // Unused tickets come first, oldest first, and the first that ticketRanks accepts is
        // taken.
        const Result unused = session.run("ticket_of", seed);
        for (int row = 0; row < PQntuples(unused.get()); ++row)
            if (const Ticket ticket = ticketAt(unused.get(), row); ticketRanks(ticket, run)) return ticket;
        const Result held = session.run("held_ticket", seed);
        for (int row = 0; row < PQntuples(held.get()); ++row) {
            const Ticket ticket = ticketAt(held.get(), row);
            // Column 3 is the run that holds the ticket. Its entries are compared with this run's
            // games, so a used ticket serves again only for a run that continues the same session.
            const Result holder = session.run("entries_of", Parameters().text(PQgetvalue(held.get(), row, 3)));
            if (continuesSession(entriesIn(holder.get()), games) && ticketRanks(ticket, run)) return ticket;
        }
        return std::nullopt;
    }

    static AddedRun addInTransaction(Session& session, const StoredRun& run) {
        // Outside the try: if the transaction did not begin, there is nothing to roll back.
        session.run("begin");
        try {
            AddedRun added = addSteps(session, run);
            // Inside the try, because a serializable transaction may be refused as late as its
            // commit.
            session.run("commit");
            return added;
        } catch (const StorageUnavailable&) {
            try {
                // A failure here is dropped so that the first error reaches addRun; withSession
                // then sees the connection's state and closes it if the transaction is still open.
                session.run("rollback");
            } catch (const StorageUnavailable&) {
            }
            throw;
        }
    }

    // The kept entries of the run's seed that are one of its games (at most one a game).
    static std::vector<Entry> entriesOfSeed(Session& session, const StoredRun& run) {
        std::vector<Entry> entries;
        for (const Entry& game : run.entries) {
            // Step, number, score and name must all match for a game to be the same one. Where
            // several runs keep it, the statement takes the lowest run id, so the answer does not
            // depend on the order of rows.
            const Result found = session.run("of_seed", Parameters()
                                                            .number(static_cast<std::int64_t>(run.seed))
                                                            .number(game.endStep)
                                                            .number(game.game)
                                                            .number(game.score)
                                                            .text(game.name));
            const std::vector<Entry> same = entriesIn(found.get());
            entries.insert(entries.end(), same.begin(), same.end());
        }
        return entries;
    }

    static AddedRun addSteps(Session& session, const StoredRun& run) {
        const Parameters id = Parameters().text(run.id);
        // A run sent twice changes nothing and gets its kept entries back, with false for "added".
        // A retry after another instance stored the same run ends here too.
        if (PQntuples(session.run("run_known", id).get()) > 0)
            return {false, entriesIn(session.run("entries_of", id).get())};
        // Divides the run's games into those already kept for this seed and `added`, the ones
        // still to be stored, so that a game in two runs of a session is not entered twice.
        SessionEntries games = sessionEntries(run, entriesOfSeed(session, run));
        const std::optional<Ticket> ticket = rankingTicket(session, run, games);
        // The run holds the ticket from now on when it adds games of its own.
        if (ticket && !games.added.empty()) session.run("use_ticket", Parameters().text(ticket->id).text(run.id));
        // Before the entries, since their `run` column refers to this row and the database checks
        // that at each insert.
        session.run("add_run", Parameters()
                                   .text(run.id)
                                   .bytes(run.bytes)
                                   .number(run.arrived)
                                   .number(run.lastedMillis)
                                   .number(static_cast<std::int64_t>(run.seed)));
        for (Entry& entry : games.added) {
            // All entries added by one run share this answer; those kept from earlier runs are not
            // written again and stay as they were.
            entry.ranked = ticket.has_value();
            session.run("add_entry", Parameters()
                                         .text(entry.run)
                                         .number(entry.game)
                                         .text(entry.name)
                                         .number(entry.score)
                                         .number(entry.lines)
                                         .number(entry.level)
                                         .number(entry.played)
                                         .number(entry.durationMillis)
                                         .text(entry.ranked ? "true" : "false")
                                         .number(entry.endStep));
        }
        return {true, games.all()};
    }

    static constexpr std::size_t maxIdle = 16;
    std::string url_;
    // Guards idle_ alone; url_ does not change after construction.
    std::mutex mutex_;
    std::vector<Connection> idle_;
};

}  // namespace

// The constructor already connects and creates the tables, so a database that cannot be reached
// throws StorageUnavailable here, not at the first query.
std::unique_ptr<Storage> openPostgresStorage(const std::string& url) { return std::make_unique<PostgresStorage>(url); }

}  // namespace vexel::service

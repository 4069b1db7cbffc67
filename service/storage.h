#pragma once
// Where the scores service keeps what it accepted: the runs' files, the entries of their
// games and the tickets handed out. One small interface, two stores behind it: SQLite in
// a file of this machine, PostgreSQL for any number of instances that share one database.
// Every call is one transaction; a run and its entries are kept whole or not at all, and
// are durable when addRun returns.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vexel::service {

// One game of a run that ended with a name entered.
struct Entry {
    std::string run;   // the run's id
    int game = 0;      // 1 for the run's first game
    std::string name;  // as the game wrote it to its table
    int score = 0, lines = 0, level = 0;
    std::int64_t played = 0;          // when the game ended, milliseconds since 1970 (UTC)
    std::int64_t durationMillis = 0;  // how long the game lasted
    bool ranked = false;
    std::int64_t endStep = 0;  // the pass of the run the game ended at
    bool operator==(const Entry&) const = default;
};

struct StoredRun {
    std::string id;                 // a digest of its bytes
    std::string bytes;              // the replay file
    std::int64_t arrived = 0;       // milliseconds since 1970
    std::int64_t lastedMillis = 0;  // the time the run covers
    std::uint64_t seed = 0;         // the random seed the run's games were dealt with
    std::vector<Entry> entries;
};

struct Ticket {
    std::string id;
    std::uint64_t seed = 0;
    std::int64_t issued = 0;  // milliseconds since 1970
};

// A ticket ranks the run dealt with its seed that arrived no sooner after the ticket than
// the run lasted (it was played after the ticket was issued) and within a day; only the
// first such run, and then the longer runs of its session (below), each judged so too.
inline constexpr std::int64_t ticketLifeMillis = 24 * 60 * 60 * 1000;
bool ticketRanks(const Ticket& ticket, const StoredRun& run);

// Sessions: a client sends the run so far after each game with a name entered, so a
// game comes again inside the longer runs of the same session. A game of a run sent is
// one kept already when a kept run of the same seed has an entry of the same game, end
// pass, score and name, and so are all the run's games with an entry before it: the
// session's first games. From the first game that is not, every game is new.
struct SessionEntries {
    std::vector<Entry> kept, added;  // each in the order of the games
    std::vector<Entry> all() const;
};
// `ofSeed`: the kept entries of the runs dealt the run's seed that match one of its games
// (the store looks up only those, so that keeping a run costs the same however many
// entries share its seed).
SessionEntries sessionEntries(const StoredRun& run, const std::vector<Entry>& ofSeed);
// Whether the run continues the session of the run that holds a ticket, whose own
// entries are `held`: the run's first games hold them all.
bool continuesSession(const std::vector<Entry>& held, const SessionEntries& run);

// The store cannot be reached or refused the transaction; nothing was changed.
struct StorageUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The store's disk is full (or its file may not grow): the transaction was refused and
// nothing was changed; reads still answer.
struct StorageFull : StorageUnavailable {
    using StorageUnavailable::StorageUnavailable;
};

struct AddedRun {
    bool added = false;  // false: the run was kept already, `entries` are the kept ones
    std::vector<Entry> entries;
};

class Storage {
public:
    virtual ~Storage() = default;
    // Keeps the run and its new entries (sessionEntries), ranked by the unused ticket of
    // its seed when that ticket ranks it (the ticket is then used, and held by the run),
    // or by the ticket held by an earlier run of its session when it ranks it (the ticket
    // is then held by this run). A run kept already changes nothing.
    virtual AddedRun addRun(const StoredRun& run) = 0;
    virtual std::optional<std::string> runFile(std::string_view id) = 0;
    // The entries of a kept run, or none when no run of that id is kept.
    virtual std::optional<std::vector<Entry>> entriesOfRun(std::string_view id) = 0;
    // Best first: the higher score, then the earlier game, then by run and game.
    // Entries played at `since` or later.
    virtual std::vector<Entry> best(std::int64_t since, std::size_t offset, std::size_t count) = 0;
    // 1 + the number of entries played at `since` or later with a higher score.
    virtual std::size_t rankOf(int score, std::int64_t since) = 0;
    virtual std::size_t entryCount(std::int64_t since) = 0;
    virtual void addTicket(const Ticket& ticket) = 0;
    // Whether the store answers now.
    virtual bool reachable() = 0;
};

// `where`: a postgresql:// or postgres:// URL, else the name of an SQLite file.
// Throws StorageUnavailable when it cannot be opened.
std::unique_ptr<Storage> openStorage(const std::string& where);

}  // namespace vexel::service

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
// first such run.
inline constexpr std::int64_t ticketLifeMillis = 24 * 60 * 60 * 1000;
bool ticketRanks(const Ticket& ticket, const StoredRun& run);

// The store cannot be reached or refused the transaction; nothing was changed.
struct StorageUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct AddedRun {
    bool added = false;  // false: the run was kept already, `entries` are the kept ones
    std::vector<Entry> entries;
};

class Storage {
public:
    virtual ~Storage() = default;
    // Keeps the run and its entries, ranked by the unused ticket of its seed when that
    // ticket ranks it (and the ticket is then used). A run kept already changes nothing.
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

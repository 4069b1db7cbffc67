/*
 * Holds the rules the stores share: when a ticket ranks a run, and which of a run's games are
 * already kept. A store passes the matching entries to sessionEntries, then gives the resulting
 * split to continuesSession to test a held ticket. openStorage picks the store.
 */
#include "service/storage.h"

#include <algorithm>

#include "service/postgres_storage.h"
#include "service/sqlite_storage.h"

namespace vexel::service {

bool ticketRanks(const Ticket& ticket, const StoredRun& run) {
    const std::int64_t after = run.arrived - ticket.issued;
    // A run lasting 600000 ms with a ticket issued at 1000 must arrive at 601000 or later. Both
    // limits are inclusive.
    return ticket.seed == run.seed && after >= run.lastedMillis && after <= ticketLifeMillis;
}

namespace {

bool sameGame(const Entry& one, const Entry& other) {
    return one.game == other.game && one.endStep == other.endStep && one.score == other.score && one.name == other.name;
}

const Entry* sameGameIn(const std::vector<Entry>& entries, const Entry& game) {
    for (const Entry& entry : entries)
        if (sameGame(entry, game)) return &entry;
    return nullptr;
}

}  // namespace

std::vector<Entry> SessionEntries::all() const {
    std::vector<Entry> entries = kept;
    entries.insert(entries.end(), added.begin(), added.end());
    return entries;
}

SessionEntries sessionEntries(const StoredRun& run, const std::vector<Entry>& ofSeed) {
    std::vector<Entry> games = run.entries;
    std::stable_sort(games.begin(), games.end(), [](const Entry& one, const Entry& other) { return one.game < other.game; });
    SessionEntries split;
    for (const Entry& game : games) {
        // Once one game is new, later ones are not looked up: with games 1 and 3 kept, a run of 1,
        // 2, 3 keeps 1 and adds 2 and 3.
        const Entry* kept = split.added.empty() ? sameGameIn(ofSeed, game) : nullptr;
        if (kept)
            split.kept.push_back(*kept);
        else
            split.added.push_back(game);
    }
    return split;
}

bool continuesSession(const std::vector<Entry>& held, const SessionEntries& run) {
    // all_of is true for an empty list, so that case is refused explicitly. The comparison covers
    // every field, the run's id included.
    return !held.empty() && std::all_of(held.begin(), held.end(), [&](const Entry& entry) {
        return std::find(run.kept.begin(), run.kept.end(), entry) != run.kept.end();
    });
}

std::unique_ptr<Storage> openStorage(const std::string& where) {
    if (where.starts_with("postgresql://") || where.starts_with("postgres://")) return openPostgresStorage(where);
    return openSqliteStorage(where);
}

}  // namespace vexel::service

#include "service/storage.h"

#include "service/postgres_storage.h"
#include "service/sqlite_storage.h"

namespace vexel::service {

bool ticketRanks(const Ticket& ticket, const StoredRun& run) {
    const std::int64_t after = run.arrived - ticket.issued;
    return ticket.seed == run.seed && after >= run.lastedMillis && after <= ticketLifeMillis;
}

std::unique_ptr<Storage> openStorage(const std::string& where) {
    if (where.starts_with("postgresql://") || where.starts_with("postgres://")) return openPostgresStorage(where);
    return openSqliteStorage(where);
}

}  // namespace vexel::service

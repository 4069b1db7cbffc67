#pragma once
// The runs kept in PostgreSQL through libpq, by prepared statements alone: any number of
// service instances share the database and keep nothing of their own. A connection that
// broke is opened again at its next use; until then the calls throw StorageUnavailable.

#include <memory>
#include <string>

#include "service/storage.h"

namespace vexel::service {

std::unique_ptr<Storage> openPostgresStorage(const std::string& url);

}  // namespace vexel::service

#pragma once
// The runs kept in an SQLite file: written ahead (WAL) and synced in full at every
// commit, so that a run acknowledged survives the machine's loss of power.

#include <memory>
#include <string>

#include "service/storage.h"

namespace vexel::service {

std::unique_ptr<Storage> openSqliteStorage(const std::string& file);

}  // namespace vexel::service

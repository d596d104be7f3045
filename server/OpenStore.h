// openStore: picks the storage from the --db value.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ScoreStore.h"

namespace taxi::server {

/// Whether `db` names a PostgreSQL database (a postgresql:// or postgres://
/// URI); anything else is an SQLite file.
bool isPostgresUri(std::string_view db);

/// "postgresql://…" or "postgres://…" opens PostgreSQL; anything else is the
/// path of an SQLite file. `connections` bounds the open connections.
[[nodiscard]] Result<std::unique_ptr<ScoreStore>> openStore(const std::string& db, int connections);

}  // namespace taxi::server

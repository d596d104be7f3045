/*
 * Chooses the backend by a case-sensitive prefix and hands both arguments on unchanged, along with
 * any error from opening.
 */
#include "OpenStore.h"

#include "PgStore.h"
#include "SqliteStore.h"

namespace taxi::server {

Result<std::unique_ptr<ScoreStore>> openStore(const std::string& db, int connections) {
  if (db.starts_with("postgresql://") || db.starts_with("postgres://")) {
    return PgStore::open(db, connections);
  }
  return SqliteStore::open(db, connections);
}

}  // namespace taxi::server

/*
 * Picks the score store by the database value's prefix and returns whatever its open gives.
 */
#include "OpenStore.h"

#include "PgStore.h"
#include "SqliteStore.h"

namespace taxi::server {

bool isPostgresUri(std::string_view db) { return db.starts_with("postgresql://") || db.starts_with("postgres://"); }

Result<std::unique_ptr<ScoreStore>> openStore(const std::string& db, int connections) {
    if (isPostgresUri(db)) {
        return PgStore::open(db, connections);
    }
    return SqliteStore::open(db, connections);
}

}  // namespace taxi::server

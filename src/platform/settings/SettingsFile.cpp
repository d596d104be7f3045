#include "platform/settings/SettingsFile.h"

#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/core/BlockPool.h"

namespace taxi {

namespace fs = std::filesystem;

void SqliteClose::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

namespace {

constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};

// SQLite's own allocations (statements, values, records, cached pages)
// recycle their blocks, so the writer thread's commits stop reaching malloc
// once warm. Never torn down: SQLite may free into it until the process ends.
union SqlitePool {
    BlockPool pool{std::size_t{16} << 20};
    constexpr SqlitePool() {}  // NOLINT: the member's own initialiser
    ~SqlitePool() {}
};
constinit SqlitePool gSqlitePool;

// Set once, before SQLite starts (the first connection); should something
// have started it already, it keeps its own allocator.
void usePooledMemory() {
    static const bool pooled = [] {
        static const sqlite3_mem_methods methods{
            .xMalloc = [](int n) { return gSqlitePool.pool.allocate(static_cast<std::size_t>(n)); },
            .xFree = [](void* p) { gSqlitePool.pool.release(p); },
            .xRealloc = [](void* p, int n) { return gSqlitePool.pool.reallocate(p, static_cast<std::size_t>(n)); },
            .xSize = [](void* p) { return static_cast<int>(BlockPool::capacityOf(p)); },
            .xRoundup = [](int n) { return static_cast<int>(BlockPool::roundUp(static_cast<std::size_t>(n))); },
            .xInit = [](void*) { return SQLITE_OK; },
            .xShutdown = [](void*) {},
            .pAppData = nullptr,
        };
        return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
    }();
    (void)pooled;
}

SqliteDb openRaw(const std::string& name, int flags, std::string& error) {
    usePooledMemory();
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags | SQLITE_OPEN_FULLMUTEX, nullptr);
    SqliteDb db(raw);
    if (rc != SQLITE_OK) {
        error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return nullptr;
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, 2000);
    return db;
}

// Runs a statement, handing each row's text columns to `row`; the SQLite
// result code of the first failure, or SQLITE_OK.
template <typename Row>
int query(sqlite3* db, const char* sql, Row&& row) {
    sqlite3_stmt* s = nullptr;
    if (const int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr); rc != SQLITE_OK) return rc;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        auto text = [s](int i) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
            return std::string_view(t ? t : "");
        };
        row(text);
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A file: URI that opens the file as one nobody writes: no journal, no lock
// files, so it reads where the folder is closed to writing.
std::string immutableUri(const fs::path& path) {
    std::string uri = "file:";
    for (const unsigned char c : fs::absolute(path).string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?immutable=1";
}

// A read-only connection. Where the folder is closed to writing, a WAL
// database cannot create its lock file; the immutable form still reads it.
SqliteDb openReadOnly(const fs::path& path, std::string& error) {
    SqliteDb db = openRaw(path.string(), SQLITE_OPEN_READONLY, error);
    if (!db) return nullptr;
    const int rc = query(db.get(), "SELECT 1 FROM sqlite_master LIMIT 1", [](auto) {});
    if (rc == SQLITE_OK || isDamage(rc)) return db;
    return openRaw(immutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, error);
}

// Checks that the schema is ours: the settings table and SQLite's own tables.
SettingsFileCheck checkSchema(sqlite3* db) {
    std::string foreign;
    int rc = query(db, "SELECT type, name FROM sqlite_master", [&](auto text) {
        const std::string_view type = text(0), name = text(1);
        const bool ours = name == "settings" || name.starts_with("sqlite_");
        if (!ours && foreign.empty()) foreign = std::string(type) + " \"" + std::string(name) + "\"";
    });
    if (isDamage(rc)) return {SettingsFileState::Damaged, sqlite3_errmsg(db)};
    if (rc != SQLITE_OK) return {SettingsFileState::Usable, {}};  // not readable now; opening will tell
    if (!foreign.empty())
        return {SettingsFileState::Refused, "is another program's database (it has the " + foreign + ")"};

    std::vector<std::string> columns;
    rc = query(db, "PRAGMA table_info(settings)", [&](auto text) { columns.emplace_back(text(1)); });
    if (isDamage(rc)) return {SettingsFileState::Damaged, sqlite3_errmsg(db)};
    if (!columns.empty() && columns != std::vector<std::string>{"key", "type", "value"})
        return {SettingsFileState::Refused, "is another program's database (its settings table has other columns)"};

    // quick_check reads every page: a damaged file shows here, not mid-game.
    std::string verdict;
    rc = query(db, "PRAGMA quick_check", [&](auto text) {
        if (verdict.empty()) verdict = text(0);
    });
    if (isDamage(rc)) return {SettingsFileState::Damaged, sqlite3_errmsg(db)};
    if (rc == SQLITE_OK && verdict != "ok") return {SettingsFileState::Damaged, "integrity check failed"};
    return {SettingsFileState::Usable, {}};
}

}  // namespace

SettingsFileCheck checkSettingsFile(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return {SettingsFileState::Missing, {}};
    if (ec) return {SettingsFileState::Refused, "cannot be looked at (" + ec.message() + ")"};
    if (fs::is_directory(status)) return {SettingsFileState::Refused, "is a directory"};
    if (!fs::is_regular_file(status)) return {SettingsFileState::Refused, "is not a regular file"};

    std::array<char, kSqliteMagic.size()> head{};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {SettingsFileState::Refused, "cannot be read"};
    in.read(head.data(), head.size());
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got == 0) return {SettingsFileState::Usable, {}};  // an empty file is an empty database
    if (std::string_view(head.data(), got) != kSqliteMagic)
        return {SettingsFileState::Refused, "is not an SQLite database"};

    std::string error;
    SqliteDb db = openReadOnly(path, error);
    if (!db) return {SettingsFileState::Usable, {}};  // not readable now; opening will tell
    return checkSchema(db.get());
}

SqliteDb openSettingsForWriting(const fs::path& path, std::string& error) {
    SqliteDb db = openRaw(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
    if (!db) return nullptr;
    if (sqlite3_db_readonly(db.get(), "main") == 1) {
        error = "the file is read-only";
        return nullptr;
    }
    std::string mode;
#if defined(__EMSCRIPTEN__)
    // The browser's file system has no shared memory for a write-ahead log:
    // a rollback journal, committed as fully.
    constexpr const char* kJournal = "PRAGMA journal_mode=TRUNCATE";
    constexpr std::string_view kJournalMode = "truncate";
#else
    constexpr const char* kJournal = "PRAGMA journal_mode=WAL";
    constexpr std::string_view kJournalMode = "wal";
#endif
    if (const int rc = query(db.get(), kJournal, [&](auto text) { mode = text(0); });
        rc != SQLITE_OK || mode != kJournalMode) {
        error = rc != SQLITE_OK ? sqlite3_errmsg(db.get()) : "no journal can be written beside it";
        return nullptr;
    }
    for (const char* sql :
         {"PRAGMA synchronous=FULL",
          "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"}) {
        char* message = nullptr;
        if (sqlite3_exec(db.get(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
            error = message ? message : sqlite3_errmsg(db.get());
            sqlite3_free(message);
            return nullptr;
        }
    }
    return db;
}

SqliteDb openSettingsForReading(const fs::path& path, std::string& error) {
    SqliteDb db = openReadOnly(path, error);
    if (!db) return nullptr;
    if (query(db.get(), "SELECT 1 FROM sqlite_master LIMIT 1", [](auto) {}) != SQLITE_OK) {
        error = sqlite3_errmsg(db.get());
        return nullptr;
    }
    return db;
}

}  // namespace taxi

#include "platform/settings/SettingsStore.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "platform/core/Log.h"

namespace taxi {

namespace fs = std::filesystem;

namespace {
enum ValueType : int { kInt = 0, kFloat = 1, kText = 2 };

std::string timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}
}  // namespace

fs::path defaultSettingsPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "taxi" / "settings.db";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "taxi" / "settings.db";
    return fs::path("taxi-settings.db");
}

void SettingsStore::DbClose::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void SettingsStore::StmtFinalize::operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }

SettingsStore::Db SettingsStore::tryOpen(const fs::path& path, Log& log, std::string& error) {
    (void)log;
    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    const std::string name = path.empty() ? std::string(":memory:") : path.string();
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) {
        error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return nullptr;
    }
    sqlite3_busy_timeout(raw, 2000);
    // quick_check reads every page: a damaged file shows here, not mid-game.
    const char* checks[] = {
        "PRAGMA journal_mode=WAL",
        "PRAGMA synchronous=FULL",
        "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
    };
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(raw, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(raw);
        return nullptr;
    }
    Stmt checkStmt(check);
    if (sqlite3_step(check) != SQLITE_ROW ||
        std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) != "ok") {
        error = "integrity check failed";
        return nullptr;
    }
    checkStmt.reset();
    for (const char* sql : checks) {
        char* message = nullptr;
        if (sqlite3_exec(raw, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            error = message ? message : "error";
            sqlite3_free(message);
            return nullptr;
        }
    }
    return db;
}

std::unique_ptr<SettingsStore> SettingsStore::open(const fs::path& path, Log& log) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    std::string error;
    if (Db db = tryOpen(path, log, error)) {
        auto store = std::make_unique<SettingsStore>(Key{}, std::move(db), path, log);
        if (store->prepare() && store->load()) return store;
        error = "unreadable settings table";
    }
    // Move the bad file (and its journal) aside, keep it for inspection.
    const std::string aside = path.string() + ".corrupt-" + timestamp();
    fs::rename(path, aside, ec);
    for (const char* suffix : {"-wal", "-shm"}) fs::rename(path.string() + suffix, aside + suffix, ec);
    log.print("Settings file ", path.string(), " could not be read (", error, "); moved to ", aside,
              " and started afresh");
    if (Db db = tryOpen(path, log, error)) {
        auto store = std::make_unique<SettingsStore>(Key{}, std::move(db), path, log);
        if (store->prepare() && store->load()) return store;
    }
    log.print("Settings file ", path.string(), " could not be created (", error, "); settings kept in memory");
    return inMemory(log);
}

std::unique_ptr<SettingsStore> SettingsStore::inMemory(Log& log) {
    std::string error;
    Db db = tryOpen({}, log, error);
    auto store = std::make_unique<SettingsStore>(Key{}, std::move(db), fs::path{}, log);
    store->prepare();
    return store;
}

SettingsStore::SettingsStore(Key, Db db, fs::path path, Log& log)
    : db_(std::move(db)), path_(std::move(path)), log_(log) {}

SettingsStore::~SettingsStore() {
    upsert_.reset();
    remove_.reset();
    if (db_) sqlite3_exec(db_.get(), "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
}

bool SettingsStore::prepare() {
    if (!db_) return false;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db_.get(),
                           "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
        return false;
    upsert_.reset(s);
    if (sqlite3_prepare_v3(db_.get(), "DELETE FROM settings WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &s,
                           nullptr) != SQLITE_OK)
        return false;
    remove_.reset(s);
    return true;
}

bool SettingsStore::load() {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_.get(), "SELECT key, type, value FROM settings", -1, &s, nullptr) != SQLITE_OK)
        return false;
    Stmt stmt(s);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (!key) continue;
        switch (sqlite3_column_int(s, 1)) {
            case kInt: values_[key] = static_cast<std::int32_t>(sqlite3_column_int64(s, 2)); break;
            case kFloat: values_[key] = static_cast<float>(sqlite3_column_double(s, 2)); break;
            case kText: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
                values_[key] = std::string(text ? text : "");
                break;
            }
            default: break;  // unknown type: treated as missing
        }
    }
    return rc == SQLITE_DONE;
}

int SettingsStore::getInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : fallback;
}

float SettingsStore::getFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string SettingsStore::getString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(fallback);
}

bool SettingsStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

bool SettingsStore::write(std::string_view key, const Value& value) {
    auto it = values_.find(key);
    if (it == values_.end()) values_.emplace(std::string(key), value);
    else it->second = value;
    if (!upsert_) return false;
    sqlite3_stmt* s = upsert_.get();
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        sqlite3_bind_int(s, 2, kInt);
        sqlite3_bind_int64(s, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_int(s, 2, kFloat);
        sqlite3_bind_double(s, 3, *f);
    } else {
        const auto& t = std::get<std::string>(value);
        sqlite3_bind_int(s, 2, kText);
        sqlite3_bind_text(s, 3, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) {
        log_.print("Settings: writing \"", key, "\" failed: ", sqlite3_errmsg(db_.get()));
        return false;
    }
    return true;
}

bool SettingsStore::setInt(std::string_view key, int value) { return write(key, static_cast<std::int32_t>(value)); }
bool SettingsStore::setFloat(std::string_view key, float value) { return write(key, value); }
bool SettingsStore::setString(std::string_view key, std::string_view value) { return write(key, std::string(value)); }

bool SettingsStore::deleteKey(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    if (!remove_) return false;
    sqlite3_stmt* s = remove_.get();
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE;
}

bool SettingsStore::deleteAll() {
    values_.clear();
    return exec("DELETE FROM settings");
}

bool SettingsStore::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    log_.print("Settings: ", sql, " failed: ", message ? message : "error");
    sqlite3_free(message);
    return false;
}

void SettingsStore::beginBatch() {
    if (batchDepth_++ == 0) exec("BEGIN IMMEDIATE");
}

void SettingsStore::endBatch() {
    if (--batchDepth_ == 0 && !exec("COMMIT")) exec("ROLLBACK");
}

SettingsStore::Batch::Batch(SettingsStore& store) : store_(store) { store_.beginBatch(); }
SettingsStore::Batch::~Batch() { store_.endBatch(); }

}  // namespace taxi

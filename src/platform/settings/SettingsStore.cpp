/*
 * Loads the whole settings table into a map when opened and answers every read from that map. A
 * change first edits the map, then goes to the writer as a queued operation, so map and file can
 * differ until the writer commits. Which of path_ and writer_ is set gives the store its three
 * modes: both for a writable file, a path alone for a read-only one, neither for memory. Commit
 * failures come back late: a later write or flush() collects and logs them. Entries of deleted
 * reserved keys move to spares_ and return from there with their text buffers.
 */
#include "platform/settings/SettingsStore.h"

#include "common/UtcTime.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <utility>

#include "common/Log.h"

namespace taxi {

namespace fs = std::filesystem;

namespace {

std::string timestamp() { return utcFileStamp(std::time(nullptr)); }

// Reads every stored value; a file without the table yet holds none.
bool loadValues(sqlite3* db, SettingsStore::Values& values, std::string& error) {
    sqlite3_stmt* s = nullptr;
    // A failed prepare leaves s null, so there is nothing to finalize. For a missing table the
    // result is true although error holds text, so callers must go by the result and not by error.
    if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings", -1, &s, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return error.starts_with("no such table");
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (!key) continue;
        switch (sqlite3_column_int(s, 1)) {
            case 0:
                values[key] = static_cast<std::int32_t>(sqlite3_column_int64(s, 2));
                break;
            case 1:
                values[key] = static_cast<float>(sqlite3_column_double(s, 2));
                break;
            case 2: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
                values[key] = std::string(text ? text : "");
                break;
            }
            default:
                break;  // unknown type: treated as missing
        }
    }
    // Any code but SQLITE_DONE ends the loop as a failure. The map may then hold the rows read so
    // far, so the caller must drop it.
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db);
    sqlite3_finalize(s);
    return rc == SQLITE_DONE;
}

// Moves a damaged file and its journal aside; false when it could not be moved.
bool moveAside(const fs::path& path, const std::string& aside, std::string& error) {
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    // Only the main file's move decides the result. The journal files may not exist, so errors
    // here are ignored; when they do exist they must follow their database, or they would sit
    // beside the new file created under the old name.
    for (const char* suffix : {"-wal", "-shm"}) fs::rename(path.string() + suffix, aside + suffix, ec);
    return true;
}

}  // namespace

fs::path defaultSettingsPath() {
    // A variable set to an empty text counts as unset and falls through to the next choice; with
    // neither set, the file lands in the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "taxi" / "settings.db";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "taxi" / "settings.db";
    return fs::path("taxi-settings.db");
}

std::unique_ptr<SettingsStore> SettingsStore::open(const fs::path& path, Log& log) {
    const std::string name = "Settings file \"" + path.string() + "\"";
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    const SettingsFileCheck check = checkSettingsFile(path);
    if (check.state == SettingsFileState::Refused) {
        log.print(name, " is not used: it ", check.reason, "; left as it is, settings kept in memory");
        return inMemory(log);
    }
    std::string error;
    if (check.state == SettingsFileState::Damaged) {
        const std::string aside = path.string() + ".corrupt-" + timestamp();
        if (!moveAside(path, aside, error)) {
            log.print(name, " could not be read (", check.reason, ") nor moved aside (", error,
                      "); settings kept in memory");
            return inMemory(log);
        }
        log.print(name, " could not be read (", check.reason, "); moved to ", aside, " and started afresh");
    }
    // Opening, loading and preparing must all succeed; the first to fail puts its reason in error
    // and falls through. The connection is closed by then, so the read-only attempt below starts
    // with a new one and an empty map.
    if (SqliteDb db = openSettingsForWriting(path, error)) {
        Values values;
        if (loadValues(db.get(), values, error))
            if (auto writer = SettingsWriter::start(std::move(db), error))
                return std::make_unique<SettingsStore>(Key{}, path, log, std::move(values), std::move(writer));
    }
    // There but not writable: play with what it holds, keep nothing new.
    if (check.state == SettingsFileState::Usable) {
        // Kept apart from error, which still holds why writing failed and goes into the log line
        // when reading works.
        std::string readError;
        Values values;
        if (SqliteDb db = openSettingsForReading(path, readError); db && loadValues(db.get(), values, readError)) {
            log.print(name, " cannot be written (", error, "): progress cannot be saved");
            return std::make_unique<SettingsStore>(Key{}, path, log, std::move(values), nullptr);
        }
        error = readError;
    }
    log.print(name, " could not be ", check.state == SettingsFileState::Usable ? "opened" : "created", " (", error,
              "); settings kept in memory");
    return inMemory(log);
}

std::unique_ptr<SettingsStore> SettingsStore::inMemory(Log& log) {
    return std::make_unique<SettingsStore>(Key{}, fs::path{}, log, Values{}, nullptr);
}

SettingsStore::SettingsStore(Key, fs::path path, Log& log, Values values, std::unique_ptr<SettingsWriter> writer)
    : path_(std::move(path)), log_(log), values_(std::move(values)), writer_(std::move(writer)) {}

SettingsStore::~SettingsStore() {
    // Done here, while a failed commit can still be logged; the writer's own destructor also
    // flushes but reports nothing.
    if (writer_) flush();
}

// Needs writer_ to be set. Taking the failure clears it in the writer, so it is logged once;
// failedSinceFlush_ remembers it for the next flush().
bool SettingsStore::checkWriter() {
    std::string failure = writer_->takeFailure();
    if (failure.empty()) return true;
    log_.print("Settings: writing \"", path_.string(), "\" failed: ", failure);
    failedSinceFlush_ = true;
    return false;
}

bool SettingsStore::flush() {
    if (!writer_) return false;
    writer_->flush();
    checkWriter();
    // Reports and clears in one step. If one setInt() fails to commit and a later setInt() logs
    // that, the next flush() still returns false, and the one after it returns true unless another
    // commit failed.
    return !std::exchange(failedSinceFlush_, false);
}

int SettingsStore::getInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // Types are not converted: a key stored as the float 2.0 gives the fallback here, not 2.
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

// Looks in the map, then among the spares, and makes a new entry last. A spare goes back as the
// same map node, key and text buffer included, so nothing is allocated. It still holds what it had
// before the delete, so callers must overwrite the value.
SettingsStore::Values::iterator SettingsStore::entry(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) return it;
    auto spare = std::find_if(spares_.begin(), spares_.end(), [&](const auto& n) { return n.key() == key; });
    if (spare == spares_.end()) return values_.emplace(std::string(key), SettingValue{}).first;
    Values::node_type node = std::move(*spare);
    spares_.erase(spare);
    return values_.insert(std::move(node)).position;
}

bool SettingsStore::write(std::string_view key, const SettingValue& value) {
    auto it = entry(key);
    it->second = value;
    return queue(it);
}

// The map is already changed when this runs. Without a writer the result is true in memory and
// false for a read-only file. With one, true means queued, not stored; an earlier commit's failure
// is logged first but does not stop this write.
bool SettingsStore::queue(Values::const_iterator it) {
    if (!writer_) return isInMemory();
    checkWriter();
    writer_->set(it->first, it->second);
    return true;
}

bool SettingsStore::setInt(std::string_view key, int value) { return write(key, static_cast<std::int32_t>(value)); }
bool SettingsStore::setFloat(std::string_view key, float value) { return write(key, value); }

bool SettingsStore::setString(std::string_view key, std::string_view value) {
    auto it = entry(key);
    // In place, so a text that fits the old one's room allocates nothing.
    if (auto* text = std::get_if<std::string>(&it->second))
        text->assign(value);
    else
        it->second = std::string(value);
    return queue(it);
}

void SettingsStore::reserveString(std::string_view key, std::size_t room) {
    auto reserved = [&] { return std::find(reservedKeys_.begin(), reservedKeys_.end(), key) != reservedKeys_.end(); };
    if (!reserved()) {
        reservedKeys_.emplace_back(key);
        // A reserved key has at most one spare, so this room lets deleteKey() and deleteAll() hand
        // nodes over without growing the vector.
        spares_.reserve(reservedKeys_.size());
    }
    SettingValue* value = nullptr;
    if (auto it = values_.find(key); it != values_.end()) {
        value = &it->second;
    } else {
        auto spare = std::find_if(spares_.begin(), spares_.end(), [&](const auto& n) { return n.key() == key; });
        if (spare == spares_.end()) {
            // A map node can only be made by a map, so a temporary one builds it and gives it up.
            // values_ is not touched and hasKey() stays false.
            Values one;
            one.emplace(std::string(key), std::string());
            spares_.push_back(one.extract(one.begin()));
            spare = spares_.end() - 1;
        }
        value = &spare->mapped();
    }
    // A missing key's spare may hold a number from before its delete and is turned into a text. A
    // live number is left alone, and the writer is then not asked for room either.
    if (!std::holds_alternative<std::string>(*value)) {
        if (!hasKey(key))
            *value = std::string();  // a spare holds no value yet
        else
            return;  // a stored number keeps its type
    }
    std::get<std::string>(*value).reserve(room);
    if (writer_) writer_->reserveText(room);
}

bool SettingsStore::deleteKey(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) {
        // A reserved key's entry waits, with its room, for the key to come back.
        const bool reserved = std::find(reservedKeys_.begin(), reservedKeys_.end(), key) != reservedKeys_.end();
        if (reserved)
            spares_.push_back(values_.extract(it));
        else
            values_.erase(it);
    }
    if (!writer_) return isInMemory();
    checkWriter();
    writer_->erase(key);
    return true;
}

bool SettingsStore::deleteAll() {
    // Reserved nodes must leave the map first, as clear() would free them together with their
    // buffers.
    for (const std::string& key : reservedKeys_)
        if (auto it = values_.find(key); it != values_.end()) spares_.push_back(values_.extract(it));
    values_.clear();
    if (!writer_) return isInMemory();
    checkWriter();
    writer_->eraseAll();
    return true;
}

// Batches are counted in the writer, so they may nest, and the outermost one's end releases the
// writes. Without a writer this does nothing.
SettingsStore::Batch::Batch(SettingsStore& store) : store_(store) {
    if (store_.writer_) store_.writer_->beginBatch();
}
// Where the writer has a thread, this does not wait for the commit. Call flush() after the batch
// is gone to be sure of it, since a flush inside the batch passes over the held writes.
SettingsStore::Batch::~Batch() {
    if (store_.writer_) store_.writer_->endBatch();
}

}  // namespace taxi

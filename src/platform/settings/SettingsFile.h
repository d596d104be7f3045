// SettingsFile: what is on disk where the settings file should be, and the
// SQLite connections on it. Only a regular file that is our own database (or
// an empty one) is used; a damaged SQLite file may be moved aside; anything
// else (a folder, a device, some other file or program's database) is refused
// and never touched.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

struct sqlite3;

namespace taxi {

struct SqliteClose {
    void operator()(sqlite3* db) const;
};
/// An open SQLite connection; closed when dropped.
using SqliteDb = std::unique_ptr<sqlite3, SqliteClose>;

enum class SettingsFileState {
    Missing,  ///< nothing there yet: a new file may be created
    Usable,   ///< an empty file or a settings database
    Damaged,  ///< an SQLite file that fails to read or its integrity check
    Refused,  ///< not a settings file: leave it as it is
};

struct SettingsFileCheck {
    SettingsFileState state = SettingsFileState::Missing;
    /// Why it is damaged or refused, e.g. "is a directory"; empty otherwise.
    std::string reason;
};

/// Looks at the file without changing it (read-only connection, no journal written).
[[nodiscard]] SettingsFileCheck checkSettingsFile(const std::filesystem::path& path);

/// Opens (creating when missing) for writing: WAL journal, full syncs, the
/// settings table. Null with `error` set when the file or its folder cannot
/// be written.
[[nodiscard]] SqliteDb openSettingsForWriting(const std::filesystem::path& path, std::string& error);

/// Opens an existing file for reading only, also where no journal can be
/// created beside it. Null with `error` set when it cannot be read.
[[nodiscard]] SqliteDb openSettingsForReading(const std::filesystem::path& path, std::string& error);

}  // namespace taxi

// A settings file as found on disk, opened as the game opens it: read, one
// write, closed. Each input gets a fresh folder, so a damaged file moved
// aside does not pile up; in memory (/dev/shm) where there is one, as each
// open syncs to disk.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "ScratchFolder.h"
#include "common/Log.h"
#include "platform/settings/SettingsStore.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFolder scratch("settings");
    const fs::path& dir = scratch.dir;
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "settings.db";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    taxi::Log log;
    log.setSink([](std::string_view) {});
    auto store = taxi::SettingsStore::open(file, log);
    (void)store->getInt("currentMoney");
    (void)store->getFloat("volume");
    (void)store->getString("NameId");
    store->setInt("currentMoney", store->getInt("currentMoney") + 1);
    store.reset();
    return 0;
}

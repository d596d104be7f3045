// A folder of one fuzz process's own, in memory (/dev/shm) where there is
// one, removed when the process ends.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

struct ScratchFolder {
    explicit ScratchFolder(std::string_view name)
        : dir((std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                         : std::filesystem::temp_directory_path()) /
              ("taxi-fuzz-" + std::string(name) + "-" + std::to_string(::getpid()))) {}
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::filesystem::path dir;
};

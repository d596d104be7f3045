// Settings writes as the round makes them: the six lasting values of a save
// in one batch, and a single counter after a delivery. Figures: time on the
// game's thread per write or batch, heap allocations per write (whole process,
// the writer thread included), and a flush's wait for the disk.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/Log.h"
#include "platform/settings/SettingsStore.h"
#include "support/AllocationCounter.h"

namespace {

namespace fs = std::filesystem;

const char* const kSaveKeys[] = {"totalCrash",    "totalDistance", "totalDelivery",
                                 "totalCarValue", "currentMoney",  "highScore"};

struct BenchStore {
    fs::path dir = fs::temp_directory_path() / ("taxi-bench-settings-" + std::to_string(::getpid()));
    taxi::Log log;
    std::unique_ptr<taxi::SettingsStore> store;
    BenchStore() {
        fs::remove_all(dir);
        store = taxi::SettingsStore::open(dir / "settings.db", log);
        // Grow both queue buffers to the longest run of writes between two
        // flushes below (eight saves), as the first minutes of a game would.
        for (int twice = 0; twice < 2; ++twice) {
            {
                taxi::SettingsStore::Batch held(*store);
                for (int save = 0; save < 8; ++save)
                    for (const char* key : kSaveKeys) store->setInt(key, 0);
            }
            store->flush();
        }
    }
    ~BenchStore() {
        store.reset();
        fs::remove_all(dir);
    }
};

// Times `write` (which makes `perCall` writes of a value) and counts its heap
// allocations; flushes after every eighth call, outside the timing, so the
// queue stays as short as it is in a game.
template <typename Write>
void measureWrites(benchmark::State& state, std::size_t perCall, Write write) {
    BenchStore b;
    int value = 0;
    std::size_t calls = 0, allocations = 0;
    for (auto _ : state) {
        const taxi::test::AllocationScope scope;
        write(*b.store, ++value);
        allocations += scope.count();
        if (++calls % 8 == 0) {
            state.PauseTiming();
            b.store->flush();
            state.ResumeTiming();
        }
    }
    state.counters["allocs_per_write"] = static_cast<double>(allocations) / static_cast<double>(calls * perCall);
}

// One save of the lasting values, as every 10 s of play.
void BM_SaveBatch(benchmark::State& state) {
    measureWrites(state, std::size(kSaveKeys), [](taxi::SettingsStore& store, int value) {
        taxi::SettingsStore::Batch batch(store);
        for (const char* key : kSaveKeys) store.setInt(key, value);
    });
}
BENCHMARK(BM_SaveBatch);

// One counter, as a delivery writes it.
void BM_SingleWrite(benchmark::State& state) {
    measureWrites(state, 1, [](taxi::SettingsStore& store, int value) { store.setInt("totalDelivery", value); });
}
BENCHMARK(BM_SingleWrite);

// What quitting or losing focus waits for: one batch committed with a full sync.
void BM_FlushAfterSave(benchmark::State& state) {
    BenchStore b;
    int value = 0;
    for (auto _ : state) {
        {
            taxi::SettingsStore::Batch batch(*b.store);
            for (const char* key : kSaveKeys) b.store->setInt(key, ++value);
        }
        b.store->flush();
    }
}
BENCHMARK(BM_FlushAfterSave)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

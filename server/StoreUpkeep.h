// StoreUpkeep: the store's housekeeping on a timer thread of its own:
// scores older than the retention are deleted in short batches, so no
// transaction holds the table for long, and shared rate buckets that have
// refilled are forgotten.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Clock.h"
#include "ScoreStore.h"
#include "common/Log.h"

namespace taxi::server {

class StoreUpkeep {
public:
    /// Runs every `interval` until destroyed; the store, clock and log must
    /// outlive this.
    StoreUpkeep(ScoreStore& store, const Clock& clock, const Log& log, int retentionDays,
                std::chrono::milliseconds interval);
    ~StoreUpkeep();
    StoreUpkeep(const StoreUpkeep&) = delete;
    StoreUpkeep& operator=(const StoreUpkeep&) = delete;

    /// One round now, on the calling thread: at most kBatches batches of
    /// kBatchRows rows each, the rest left to the next round.
    void runOnce();

    static constexpr int kBatchRows = 1000;
    static constexpr int kBatches = 100;

private:
    ScoreStore& store_;
    const Clock& clock_;
    const Log& log_;
    const int retentionDays_;
    const std::chrono::milliseconds interval_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::jthread thread_;  // last: it starts once everything above is set
};

}  // namespace taxi::server

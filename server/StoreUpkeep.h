// StoreUpkeep: the store's housekeeping on a timer thread of its own:
// scores older than the retention are deleted in short batches, so no
// transaction holds the table for long (a store that keeps days drops whole
// days instead and makes the next ones ready), and shared rate buckets that
// have refilled are forgotten.
#pragma once

#include <chrono>

#include "Clock.h"
#include "PeriodicTask.h"
#include "ScoreStore.h"
#include "common/Log.h"

namespace taxi::server {

class StoreUpkeep {
public:
    /// Runs every `interval` until destroyed; the store, clock and log must
    /// outlive this.
    StoreUpkeep(ScoreStore& store, const Clock& clock, const Log& log, int retentionDays,
                std::chrono::milliseconds interval);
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
    PeriodicTask timer_;  // last: it starts once everything above is set
};

}  // namespace taxi::server

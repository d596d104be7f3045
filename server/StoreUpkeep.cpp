/*
 * Removes scores past the retention and drops refilled rate buckets, once per timer tick or on a
 * direct call. A failed step is logged and does not stop the bucket clean-up.
 */
#include "StoreUpkeep.h"

namespace taxi::server {

StoreUpkeep::StoreUpkeep(ScoreStore& store, const Clock& clock, const Log& log, int retentionDays,
                         std::chrono::milliseconds interval)
    : store_(store), clock_(clock), log_(log), retentionDays_(retentionDays), timer_(interval, [this] { runOnce(); }) {}

void StoreUpkeep::runOnce() {
    const int64_t cutoff = clock_.nowUs() - retentionDays_ * kUsPerDay;
    if (store_.keepsDays()) {
        // Whole days go at once, the next ones are made ready.
        if (auto rolled = store_.rollDays(clock_.nowUs(), cutoff); !rolled) log_.line("upkeep: " + rolled.error());
    }
    // A round removes at most 100 * 1000 = 100,000 rows. A batch shorter than kBatchRows means
    // nothing older than the cutoff is left.
    for (int i = 0; i < kBatches && !store_.keepsDays(); ++i) {
        auto deleted = store_.deleteOlderThan(cutoff, kBatchRows);
        if (!deleted) {
            log_.line("upkeep: " + deleted.error());
            break;
        }
        if (deleted.value() < kBatchRows) break;
    }
    if (auto dropped = store_.dropFullBuckets(clock_.nowUs()); !dropped) log_.line("upkeep: " + dropped.error());
}

}  // namespace taxi::server

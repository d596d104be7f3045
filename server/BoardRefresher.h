// BoardRefresher: keeps the store's shared top rows (the boards every
// getscore reads) current on a short timer thread of its own. Every server
// runs one; the store lets one of them at a time recompute, and only the
// boards a save changed, that rows aged out of, or that have not been
// recomputed for a few seconds.
#pragma once

#include <chrono>

#include "Clock.h"
#include "Leaderboard.h"
#include "PeriodicTask.h"
#include "ScoreStore.h"
#include "common/Log.h"

namespace taxi::server {

class BoardRefresher {
public:
    /// Runs every `interval` until destroyed; the store, clock and log must
    /// outlive this.
    BoardRefresher(ScoreStore& store, const Clock& clock, const Log& log, const BoardSettings& board,
                   std::chrono::milliseconds interval);
    BoardRefresher(const BoardRefresher&) = delete;
    BoardRefresher& operator=(const BoardRefresher&) = delete;

    /// One round now, on the calling thread.
    void runOnce();

private:
    ScoreStore& store_;
    const Clock& clock_;
    const Log& log_;
    const BoardSettings board_;
    PeriodicTask timer_;  // last: it starts once everything above is set
};

}  // namespace taxi::server

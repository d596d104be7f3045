/*
 * Recomputes the store's shared boards on each timer tick or direct call; a failed round is only
 * logged, and the next tick tries again.
 */
#include "BoardRefresher.h"

namespace taxi::server {

BoardRefresher::BoardRefresher(ScoreStore& store, const Clock& clock, const Log& log, const BoardSettings& board,
                               std::chrono::milliseconds interval)
    : store_(store), clock_(clock), log_(log), board_(board), timer_(interval, [this] { runOnce(); }) {}

void BoardRefresher::runOnce() {
    if (auto done = store_.refreshBoards(clock_.nowUs(), board_.periodDays, board_.cap); !done) {
        log_.line("boards: " + done.error());
    }
}

}  // namespace taxi::server

#include "BoardRefresher.h"

namespace taxi::server {

BoardRefresher::BoardRefresher(ScoreStore& store, const Clock& clock, const Log& log, const BoardSettings& board,
                               std::chrono::milliseconds interval)
    : store_(store),
      clock_(clock),
      log_(log),
      board_(board),
      interval_(interval),
      thread_([this](std::stop_token stop) {
          std::unique_lock lock(mutex_);
          while (!wake_.wait_for(lock, stop, interval_, [&] { return stop.stop_requested(); })) {
              lock.unlock();
              runOnce();
              lock.lock();
          }
      }) {}

BoardRefresher::~BoardRefresher() {
    thread_.request_stop();
    if (thread_.joinable()) thread_.join();
}

void BoardRefresher::runOnce() {
    if (auto done = store_.refreshBoards(clock_.nowUs(), board_.periodDays, board_.cap); !done) {
        log_.line("boards: " + done.error());
    }
}

}  // namespace taxi::server

#include "app/QuitSignals.h"

#include <atomic>
#include <cassert>
#include <csignal>
#include <iterator>

#include <signal.h>

namespace taxi {

namespace {

// A signal handler can reach nothing but state of static duration; a
// lock-free atomic is safe to store from it.
std::atomic<int> gReceived{0};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kSignals[] = {SIGTERM, SIGINT};
struct sigaction gPrevious[std::size(kSignals)];
bool gInstalled = false;

extern "C" void recordQuitSignal(int signal) {
    int none = 0;
    gReceived.compare_exchange_strong(none, signal);
}

}  // namespace

QuitSignals::QuitSignals() {
    assert(!gInstalled && "one QuitSignals at a time");
    gReceived = 0;
    struct sigaction action {};
    action.sa_handler = recordQuitSignal;
    sigemptyset(&action.sa_mask);
    // A second signal of the same kind, while the game is still saving,
    // ends it at once: the player asked twice.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &gPrevious[i]);
    gInstalled = true;
}

QuitSignals::~QuitSignals() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &gPrevious[i], nullptr);
    gInstalled = false;
}

int QuitSignals::received() const { return gReceived.load(std::memory_order_relaxed); }

}  // namespace taxi

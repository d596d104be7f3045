// QuitSignals: turns SIGTERM and SIGINT into a request to quit. The handler
// only records the signal; the frame loop polls it and then ends the run the
// way closing the window does, so progress is saved and on disk first.
#pragma once

namespace taxi {

/// While an instance lives, SIGTERM and SIGINT are caught instead of ending
/// the process. Only one instance may live at a time; the handlers that were
/// installed before it come back when it is destroyed.
class QuitSignals {
public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    /// The first quit signal received, 0 while none has come.
    [[nodiscard]] int received() const;

    /// The conventional exit status of a program ended by `signal`: 128 + its number.
    [[nodiscard]] static constexpr int exitStatus(int signal) { return 128 + signal; }
};

}  // namespace taxi

// taxi-services: parses the command line, opens the settings and the store,
// serves, and stops cleanly on SIGTERM or SIGINT.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "CommandLine.h"
#include "ConfigWatcher.h"
#include "DeviceKeys.h"
#include "EventLog.h"
#include "HttpServer.h"
#include "OpenStore.h"
#include "ReplayQueue.h"
#include "ReplayWorker.h"
#include "Service.h"

using namespace taxi::server;
using taxi::Log;

int main(int argc, char** argv) {
    const auto options = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!options) {
        // Exit status 2 marks a bad command line; a start-up step that fails later returns 1.
        std::fprintf(stderr, "taxi-services: %s\n%s", options.error().c_str(), usage().c_str());
        return 2;
    }
    if (options.value().help) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    const Options& o = options.value();

    // Block the stop signals before any thread starts, so every thread
    // inherits the mask and only sigwait() below ever sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Without this, writing to a connection the client has closed would kill the process; now the
    // write fails with EPIPE instead.
    signal(SIGPIPE, SIG_IGN);

    raiseDescriptorLimit();

    Log log;
    log.setTimeStamps(true);
    auto config = ConfigWatcher::start(o.config, log);
    if (!config) {
        log.line(config.error());
        return 1;
    }
    // Read once, here: the store is opened with this count.
    const int connections = config.value()->current()->config.limits.connections();
    auto store = openStore(o.db, connections);
    if (!store) {
        log.line(store.error());
        return 1;
    }
    // The queue of round recordings, shared by every server and replay worker on the database.
    const ReplaySettings& replay = config.value()->current()->config.replay;
    std::unique_ptr<ReplayQueue> replays;
    // A server needs the queue only when a replay game is set. A replay worker opens it in any
    // case, and the check below then insists on the game.
    if (!replay.game.empty() || o.replayWorker) {
        auto queue = openReplayQueue(o.db);
        if (!queue) {
            log.line(queue.error());
            return 1;
        }
        replays = std::move(queue).value();
    }
    // Worker mode ends inside this block: it opens no access log and binds no port, and the main
    // thread just waits for a stop signal while the worker runs.
    if (o.replayWorker) {
        if (replay.game.empty()) {
            log.line("--replay-worker needs [replay] game in the settings");
            return 1;
        }
        SystemClock clock;
        ReplayWorker worker(*replays, *config.value(), clock, log, replayWorkerName());
        worker.start();
        log.line("replaying with " + replay.game);
        int received = 0;
        sigwait(&stopSignals, &received);
        log.line("stopping");
        worker.stop();
        log.line("stopped");
        return 0;
    }
    const uint64_t logCap = config.value()->current()->config.limits.accessLogBytes;
    auto access = AccessLog::open(o.accessLog, logCap);
    if (!access) {
        log.line(access.error());
        return 1;
    }
    SystemClock clock;
    // The service is handed the store, settings, clock, log and access log declared above it.
    // Locals are destroyed in reverse order, so the service goes first.
    Service service(*store.value(), *config.value(), clock, log, access.value().get());
    if (replays) service.acceptReplays(*replays);
    // With no events file set, its path is derived from the database option. A failure here is
    // logged and the server still starts, unlike the device key below, without which it exits.
    if (config.value()->current()->config.eventsFile.empty()) {
        if (auto events = service.storeEventsIn(EventLog::pathFor("", o.db)); !events) log.line(events.error());
    }
    if (config.value()->current()->config.deviceKeyFile.empty()) {
        if (auto keys = service.keepDeviceKeyIn(DeviceKeys::pathFor("", o.db)); !keys) {
            log.line(keys.error());
            return 1;
        }
    }
    if (!o.web.empty()) {
        if (auto web = service.serveWebFolder(o.web); !web) {
            log.line(web.error());
            return 1;
        }
    }
    // Binding happens before the server thread starts, so a port that cannot be had ends the
    // program with status 1. The log line below shows the port that bind returned.
    auto port = service.bind(o.host, o.port);
    if (!port) {
        log.line(port.error());
        return 1;
    }
    log.line("serving on " + o.host + ":" + std::to_string(port.value()));

    std::thread server([&] {
        if (auto r = service.run(); !r) {
            log.line(r.error());
            // SIGTERM is blocked in this thread and the main one, so it stays pending until
            // sigwait takes it, even if run() fails before the main thread gets there.
            kill(getpid(), SIGTERM);  // wake the signal wait below
        }
    });
    int received = 0;
    sigwait(&stopSignals, &received);
    log.line("stopping");
    // stop() has to come before join(), which waits for run() to return in the server thread.
    service.stop();
    server.join();
    log.line("stopped");
    return 0;
}

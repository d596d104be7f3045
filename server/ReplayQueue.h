// ReplayQueue: the scores waiting for a replay of the round that earned
// them, in the database every server and replay worker shares. A worker
// claims a job under a lease (PostgreSQL: FOR UPDATE SKIP LOCKED; SQLite: an
// immediate transaction); a worker that dies leaves the lease to run out,
// and another claims the job again. Only the lease holder's result counts.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Result.h"

namespace taxi::server {

struct ReplayJob {
    int64_t id = 0;
    int64_t scoreId = 0;
    std::string build;      ///< the recording's build id, 32 hex digits
    int64_t claimed = 0;    ///< the score the row holds
    std::string recording;  ///< the text the game sent
    int attempt = 0;        ///< this claim's number, 1 for the first
};

/// How a finished job ended.
enum class ReplayVerdict { Verified, Failed };

class ReplayQueue {
public:
    virtual ~ReplayQueue() = default;

    /// Jobs queued or running.
    [[nodiscard]] virtual Result<int64_t> pending() = 0;
    /// Queues a replay of the row's round.
    [[nodiscard]] virtual Result<int64_t> enqueue(int64_t scoreId, const std::string& build, int64_t claimed,
                                                  const std::string& recording, int64_t nowUs) = 0;
    /// Claims the oldest job that is queued or whose lease ran out, leased to
    /// `worker` until `leaseUntilUs`. A job claimed `maxAttempts` times whose
    /// lease ran out fails instead ("attempts").
    [[nodiscard]] virtual Result<std::optional<ReplayJob>> claim(const std::string& worker, int64_t nowUs,
                                                                 int64_t leaseUntilUs, int maxAttempts) = 0;
    /// Ends a claimed job, and marks its row verified with the verdict; false
    /// (nothing changes) when the lease was lost to another worker meanwhile.
    [[nodiscard]] virtual Result<bool> finish(const ReplayJob& job, const std::string& worker, ReplayVerdict verdict,
                                              const std::string& outcome, int64_t nowUs) = 0;
    /// The state and outcome of a job (tests, operators).
    struct Status {
        std::string state;  ///< queued, running, verified or failed
        std::string outcome;
        int attempts = 0;
    };
    [[nodiscard]] virtual Result<std::optional<Status>> status(int64_t jobId) = 0;
    /// Deletes finished jobs older than `cutoffUs`; gives how many.
    [[nodiscard]] virtual Result<int64_t> deleteFinished(int64_t cutoffUs) = 0;
};

/// The queue in the --db database (a PostgreSQL URI or an SQLite file whose
/// schema the store has made).
[[nodiscard]] Result<std::unique_ptr<ReplayQueue>> openReplayQueue(const std::string& db);

}  // namespace taxi::server

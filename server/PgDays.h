// PgDays: the day partitions of PostgreSQL's scores table. Each UTC day's
// rows live in a table of their own (scores_20270103, rows from its
// midnight to the next), so retention drops whole days and a period's
// queries read only its own days. Partitions are made ahead of time by the
// upkeep and on demand by a save or a bulk load that finds its day missing.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <pqxx/pqxx>

namespace taxi::server::pgdays {

/// The UTC day (days since 1970-01-01) of a time in µs, rounded down.
[[nodiscard]] int64_t dayOf(int64_t us);

/// The partition name of a day: "scores_" and its date as YYYYMMDD.
[[nodiscard]] std::string partitionName(int64_t day);

/// One partition of scores: its table and the times it holds, [fromUs, toUs).
struct Partition {
    std::string name;  ///< schema-qualified and quoted, as a statement names it
    int64_t fromUs = 0;
    int64_t toUs = 0;
};

/// Every partition of the scores table of the current schema, oldest first.
[[nodiscard]] std::vector<Partition> list(pqxx::transaction_base& w);

/// Takes the lock every change of the partitions holds for the rest of `w`
/// (one per schema), waiting for the table's lock at most `waitMs` when it
/// changes them.
void lock(pqxx::transaction_base& w, int waitMs);

/// Creates the partitions of those `days` that have none, in `w` (which
/// holds lock() or the schema's migration lock); gives how many it made.
int create(pqxx::transaction_base& w, std::span<const int64_t> days);

/// Drops every partition whose rows all lie before `cutoffUs`, in `w`
/// (which holds lock()); gives how many it dropped.
int dropEndedBy(pqxx::transaction_base& w, int64_t cutoffUs);

}  // namespace taxi::server::pgdays

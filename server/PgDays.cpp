#include "PgDays.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>

#include "Clock.h"

namespace taxi::server::pgdays {

namespace {

// Any fixed number, shared by every server of this schema.
constexpr long kDaysLock = 7071095;

// The bounds as the catalog writes them: FOR VALUES FROM ('a') TO ('b').
constexpr const char* kList =
    "SELECT quote_ident(n.nspname) || '.' || quote_ident(c.relname), b.m[1]::int8, b.m[2]::int8 "
    "FROM pg_inherits i JOIN pg_class c ON c.oid = i.inhrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
    "CROSS JOIN LATERAL (SELECT regexp_match(pg_get_expr(c.relpartbound, c.oid), "
    "'FROM \\(''?(-?[0-9]+)''?\\) TO \\(''?(-?[0-9]+)''?\\)') AS m) b "
    "WHERE i.inhparent = 'scores'::regclass AND b.m IS NOT NULL ORDER BY 2";

}  // namespace

int64_t dayOf(int64_t us) {
    const int64_t day = us / kUsPerDay;
    return (us % kUsPerDay < 0) ? day - 1 : day;
}

std::string partitionName(int64_t day) {
    using namespace std::chrono;
    const year_month_day date{sys_days{days{day}}};
    char text[32];
    std::snprintf(text, sizeof text, "scores_%04d%02u%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::vector<Partition> list(pqxx::transaction_base& w) {
    std::vector<Partition> out;
    for (const auto& r : w.exec(kList)) {
        out.push_back(Partition{r[0].as<std::string>(), r[1].as<int64_t>(), r[2].as<int64_t>()});
    }
    return out;
}

void lock(pqxx::transaction_base& w, int waitMs) {
    // Creating or dropping a partition locks the whole table a moment; a
    // long query in the way makes this give up rather than queue every save
    // behind it.
    w.exec("SET LOCAL lock_timeout = " + std::to_string(std::max(1, waitMs)));
    w.exec("SELECT pg_advisory_xact_lock(" + std::to_string(kDaysLock) + ", hashtext(current_schema()))");
}

int create(pqxx::transaction_base& w, std::span<const int64_t> days) {
    std::set<int64_t> missing(days.begin(), days.end());
    for (const Partition& p : list(w)) {
        for (auto it = missing.begin(); it != missing.end();) {
            const int64_t from = *it * kUsPerDay;
            it = (from >= p.fromUs && from < p.toUs) ? missing.erase(it) : std::next(it);
        }
    }
    for (const int64_t day : missing) {
        // Only numbers of our own go into the statement.
        w.exec("CREATE TABLE " + w.quote_name(partitionName(day)) + " PARTITION OF scores FOR VALUES FROM (" +
               std::to_string(day * kUsPerDay) + ") TO (" + std::to_string((day + 1) * kUsPerDay) + ")");
    }
    return static_cast<int>(missing.size());
}

int dropEndedBy(pqxx::transaction_base& w, int64_t cutoffUs) {
    int dropped = 0;
    for (const Partition& p : list(w)) {
        if (p.toUs > cutoffUs) continue;
        w.exec("DROP TABLE " + p.name);
        ++dropped;
    }
    return dropped;
}

}  // namespace taxi::server::pgdays

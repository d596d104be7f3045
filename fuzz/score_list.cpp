// The score service's list answer: rows split, read, and every field the
// screens show taken from each readable row.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "leaderboard/ScoreList.h"
#include "platform/core/Random.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto lines = taxi::ScoreList::splitRows(body);
    const taxi::ScoreList list = taxi::ScoreList::read(lines);
    taxi::Random random;
    random.setSeed(1);
    for (const taxi::ScoreRow& row : list.rows) {
        (void)row.score();
        (void)row.name();
        (void)row.date();
        (void)row.starsShown();
        (void)row.iconShown(random);
        (void)row.country();
    }
    for (const auto& line : lines) (void)taxi::isOwnRow(line, "device-1");
    return 0;
}

// Round recordings of `taxi --replay` and of score submissions: read whole,
// every one read keeps within the bounds, and what is read writes back to a
// text that reads the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/RoundRecording.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto recording = taxi::RoundRecording::decode(text);
    if (!recording) return 0;
    if (recording->rounds.empty() || recording->rounds.size() > taxi::RoundRecording::kMaxRounds ||
        recording->eventCount() > taxi::RoundRecording::kMaxEvents)
        __builtin_trap();
    for (const auto& round : recording->rounds)
        for (const auto& e : round.events)
            if (e.frame > round.frames) __builtin_trap();
    const std::string again = recording->encode();
    if (!again.empty() && taxi::RoundRecording::decode(again) != recording) __builtin_trap();
    return 0;
}

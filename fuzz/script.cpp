// Input scripts of `taxi --script`: parsed whole, and every step it keeps
// within the limits the player of scripts relies on.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const taxi::Script script = taxi::parseScript(text);
    double previous = 0;
    for (const taxi::ScriptStep& step : script.steps) {
        if (!(step.at >= previous && step.at <= taxi::kScriptMaxSeconds) || step.line < 1) __builtin_trap();
        previous = step.at;
    }
    if (script.error && script.error->line < 1) __builtin_trap();
    (void)taxi::scriptKey(text.substr(0, 16));
    return 0;
}

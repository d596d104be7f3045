/*
 * Builds the signed text from the listed fields, each value behind its byte length, so that none
 * can pass for the next field.
 */
#include "common/ScoreProof.h"

namespace taxi {

std::string scoreProofText(const std::function<std::optional<std::string_view>(std::string_view)>& field) {
    std::string text = "savescore\n";
    for (std::string_view name : kScoreProofFields) {
        const std::optional<std::string_view> value = field(name);
        if ((name == "key" || name == "replay") && !value) continue;
        const std::string_view v = value.value_or(std::string_view());
        // A score of "120" becomes "score=3:120".
        text += name;
        text += '=';
        text += std::to_string(v.size());
        text += ':';
        text += v;
        text += '\n';
    }
    return text;
}

}  // namespace taxi

/*
 * Keeps the fields in a list and writes them out as one escaped form body, with encode being
 * encodeInto on a fresh string.
 */
#include "platform/web/WebForm.h"

#include <utility>

namespace taxi {

void WebForm::addField(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }

std::string WebForm::encode() const {
    std::string out;
    encodeInto(out);
    return out;
}

void WebForm::encodeInto(std::string& out) const {
    out.clear();
    bool first = true;
    for (const auto& [name, value] : fields_) {
        // True on every pass but the first, so "&" stands only between fields.
        if (!std::exchange(first, false)) out += '&';
        appendFormEscaped(out, name);
        out += '=';
        appendFormEscaped(out, value);
    }
}

}  // namespace taxi

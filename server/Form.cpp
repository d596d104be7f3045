/*
 * Splits a URL-encoded body at each "&", decodes both halves of every pair and collects them in
 * order; the first bad pair fails the whole parse. Lookups scan the list from the front.
 */
#include "Form.h"

#include "common/FormCodec.h"

namespace taxi::server {

const std::string* Form::find(std::string_view key) const {
    for (const auto& [k, v] : fields) {
        if (k == key) return &v;
    }
    return nullptr;
}

std::string_view Form::get(std::string_view key) const {
    const std::string* value = find(key);
    return value ? std::string_view(*value) : std::string_view();
}

Result<Form> parseForm(std::string_view body) {
    Form form;
    std::size_t start = 0;
    // The bound includes the end: "a=1&" leaves start at 4, the body's size, and the empty last
    // pair breaks the loop.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        const std::string_view pair = body.substr(start, end - start);
        start = end + 1;
        if (pair.empty()) {
            if (end == body.size()) break;
            continue;
        }
        if (form.fields.size() == kMaxFormFields) return fail("too many form fields");
        const std::size_t eq = pair.find('=');
        std::string key, value;
        // Without "=" eq is npos, so the whole pair becomes the key and the value stays empty.
        if (!formUnescape(pair.substr(0, eq), key) ||
            (eq != std::string_view::npos && !formUnescape(pair.substr(eq + 1), value))) {
            return fail("bad form escape");
        }
        if (form.find(key)) return fail("repeated form field");
        form.fields.emplace_back(std::move(key), std::move(value));
    }
    return form;
}

}  // namespace taxi::server

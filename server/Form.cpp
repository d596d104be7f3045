/*
 * Splits a body at "&" and each pair at its first "=", then decodes both halves, stopping at the
 * first error so a caller gets a complete form or none. A pair without "=" becomes a key with an
 * empty value; empty pairs are skipped and do not count toward the limit.
 */
#include "Form.h"

namespace taxi::server {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool decode(std::string_view in, std::string& out) {
  out.clear();
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      if (i + 2 >= in.size()) return false;
      const int hi = hexValue(in[i + 1]);
      const int lo = hexValue(in[i + 2]);
      if (hi < 0 || lo < 0) return false;
      // "%4A" gives 4 * 16 + 10 = 74, the letter J.
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += c;
    }
  }
  return true;
}

}  // namespace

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
  // For "a=1" the start moves to 4, past the size of 3, and the loop ends. For "a=1&" it moves to
  // 4, equal to the size, and the empty last pair ends it.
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
    if (!decode(pair.substr(0, eq), key) ||
        (eq != std::string_view::npos && !decode(pair.substr(eq + 1), value))) {
      return fail("bad form escape");
    }
    // Keys are compared after decoding, so "a=1&%61=2" counts as a repeat.
    if (form.find(key)) return fail("repeated form field");
    form.fields.emplace_back(std::move(key), std::move(value));
  }
  return form;
}

}  // namespace taxi::server

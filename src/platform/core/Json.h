// JsonWriter: writes one JSON object with fields in the order given, for the
// run report and for tests. Not a parser.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace taxi {

class JsonWriter {
public:
    JsonWriter& beginObject(std::string_view key = {});
    JsonWriter& endObject();
    JsonWriter& field(std::string_view key, double value);
    JsonWriter& field(std::string_view key, float value) { return field(key, static_cast<double>(value)); }
    JsonWriter& field(std::string_view key, std::int64_t value);
    JsonWriter& field(std::string_view key, int value) { return field(key, static_cast<std::int64_t>(value)); }
    JsonWriter& field(std::string_view key, unsigned value) { return field(key, static_cast<std::int64_t>(value)); }
    JsonWriter& field(std::string_view key, std::uint64_t value) {
        return field(key, static_cast<std::int64_t>(value));
    }
    JsonWriter& field(std::string_view key, bool value);
    JsonWriter& field(std::string_view key, std::string_view value);
    JsonWriter& field(std::string_view key, const char* value) { return field(key, std::string_view(value)); }

    [[nodiscard]] const std::string& text() const { return out_; }
    /// Quotes and escapes a text for JSON.
    static std::string quote(std::string_view text);

private:
    void key(std::string_view key);
    std::string out_;
    bool first_ = true;
};

}  // namespace taxi

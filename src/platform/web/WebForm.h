// WebForm: the fields of an HTML form in the order they were added, encoded
// as application/x-www-form-urlencoded for a POST body.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/FormCodec.h"

namespace taxi {

class WebForm {
public:
    using Field = std::pair<std::string, std::string>;

    /// Appends one field; repeated names are kept (the service decides).
    void addField(std::string name, std::string value);

    /// Field `index`'s value, to rewrite in place: a value that fits the old
    /// one's room allocates nothing (forms sent again and again).
    [[nodiscard]] std::string& value(std::size_t index) { return fields_.at(index).second; }

    /// The fields in the order they were added.
    [[nodiscard]] const std::vector<Field>& fields() const { return fields_; }

    /// "name=value&name=value": letters, digits and "-._~" as they are, a
    /// space as "+", every other byte as %XX.
    [[nodiscard]] std::string encode() const;
    /// As encode, into `out` (replacing what it held, keeping its room).
    void encodeInto(std::string& out) const;

private:
    std::vector<Field> fields_;
};

}  // namespace taxi

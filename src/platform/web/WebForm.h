// WebForm: the fields of an HTML form in the order they were added, encoded
// as application/x-www-form-urlencoded for a POST body.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace taxi {

class WebForm {
public:
    using Field = std::pair<std::string, std::string>;

    /// Appends one field; repeated names are kept (the service decides).
    void addField(std::string name, std::string value);

    /// The fields in the order they were added.
    [[nodiscard]] const std::vector<Field>& fields() const { return fields_; }

    /// "name=value&name=value": letters, digits and "-._~" as they are, a
    /// space as "+", every other byte as %XX.
    [[nodiscard]] std::string encode() const;

private:
    std::vector<Field> fields_;
};

/// One text percent-encoded the way form fields are.
[[nodiscard]] std::string formEscape(std::string_view text);

}  // namespace taxi

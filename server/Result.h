// Result<T>: the value of an operation that can fail, or a one-line reason.
// Used at every I/O boundary of the services instead of exceptions.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace taxi::server {

/// Why an operation failed: one line, free of personal data.
struct Error {
    std::string message;
};

/// Either a value or an Error. Check with `if (result)` before `value()`.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::move(value)) {}
    Result(Error error) : v_(std::move(error)) {}

    explicit operator bool() const { return v_.index() == 0; }
    const T& value() const& { return std::get<0>(v_); }
    T& value() & { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    const std::string& error() const { return std::get<1>(v_).message; }

private:
    std::variant<T, Error> v_;
};

/// Result of an operation without a value.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error.message)), failed_(true) {}

    explicit operator bool() const { return !failed_; }
    const std::string& error() const { return error_; }

private:
    std::string error_;
    bool failed_ = false;
};

inline Error fail(std::string message) { return Error{std::move(message)}; }

}  // namespace taxi::server

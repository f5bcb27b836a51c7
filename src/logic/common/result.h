#pragma once
// A value or an error message, so that no exception has to cross into a window.

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace vorn {

struct Error {
    std::u16string message;
};

template <class T>
class Result {
  public:
    Result(T value) : v_(std::move(value)) {}
    Result(Error error) : v_(std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    const Error& error() const { return std::get<1>(v_); }

  private:
    std::variant<T, Error> v_;
};

// Success carries nothing: an empty optional means ok.
using Status = std::optional<Error>;

}  // namespace vorn

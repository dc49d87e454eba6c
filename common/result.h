// The one way a function returns either its value or the reason it has none, in every folder: a
// Result holds a T or a Failure, whose reason is one line for a person (naming the file or input and
// what is wrong, in the user's words, without a newline). Holds no state of its own.
#pragma once

#include <string>
#include <utility>
#include <variant>

struct Failure {
    std::string reason;
};

// The value of a Result that has nothing to return but whether it worked.
struct Done {};

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Failure failure) : state_(std::move(failure)) {}

    bool Ok() const { return state_.index() == 0; }
    explicit operator bool() const { return Ok(); }

    // Only when Ok.
    const T& Value() const { return std::get<0>(state_); }
    T& Value() { return std::get<0>(state_); }

    // Only when not Ok.
    const std::string& Reason() const { return std::get<1>(state_).reason; }

private:
    std::variant<T, Failure> state_;
};

inline Failure Fail(std::string reason)
{
    return Failure{std::move(reason)};
}

// Stands in for the VB run-time error: the one exception type raised by bounds-checked arrays and the control layer.
#pragma once
#include <stdexcept>
#include <string>

namespace plat {

// VB error numbers the client meets.
enum class ErrNo : int {
    Overflow = 6,
    SubscriptOutOfRange = 9,
    DivisionByZero = 11,
    TypeMismatch = 13,
    FileNotFound = 53,
    ObjectRequired = 424,
    ControlArrayElementMissing = 340,
    ObjectDoesNotSupport = 438,
    ResourceNotFound = 326,
    InvalidProcedureCall = 5,
};

class RuntimeError : public std::runtime_error {
public:
    RuntimeError(ErrNo number, const std::string& what) : std::runtime_error(what), number_(number) {}
    ErrNo Number() const { return number_; }

private:
    ErrNo number_;
};

[[noreturn]] inline void Raise(ErrNo number, const std::string& what) {
    throw RuntimeError(number, what);
}

} // namespace plat

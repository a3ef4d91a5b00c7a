// What every fuzz target shares: reading the fuzzer's bytes as a stream of small decisions, and the verdict on a
// client that got stuck inside one of its own waits (a hang the fuzzer must report as a crash).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace qm::fuzz {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Empty() const { return pos_ >= size_; }
    std::size_t Left() const { return size_ - pos_; }
    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::uint32_t Word() { return static_cast<std::uint32_t>(Byte() | (Byte() << 8)); }
    std::uint32_t Long() { return Word() | (Word() << 16); }
    // At most `max` bytes, the count taken from the stream first.
    std::vector<std::uint8_t> Bytes(std::size_t max) {
        std::size_t n = Word() % (max + 1);
        if (n > Left()) n = Left();
        std::vector<std::uint8_t> out(data_ + pos_, data_ + pos_ + n);
        pos_ += n;
        return out;
    }
    std::string Text(std::size_t max) {
        const auto b = Bytes(max);
        return std::string(b.begin(), b.end());
    }
    std::vector<std::uint8_t> Rest() {
        std::vector<std::uint8_t> out(data_ + pos_, data_ + size_);
        pos_ = size_;
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// A client still inside a wait of its own long after the input was over: the table would be frozen for good.
[[noreturn]] inline void Frozen(const char* where) {
    std::fprintf(stderr, "fuzz: the client is stuck inside a wait (%s)\n", where);
    std::abort();
}

} // namespace qm::fuzz

/*
 * Builds the requests of a SOCKS5 handshake and judges the replies, in the order greeting,
 * user/password if the proxy chose it, CONNECT. No state is kept between calls: a parser looks at
 * the bytes arrived so far and returns Incomplete until they suffice, so it can be called again
 * with more. Size then tells where the reply ends and other data begins.
 */
#include "link/socks5.h"

#include <charconv>

namespace qm {

Bytes Socks5Greeting() {
    return {5, 2, 0, 2};
}

std::optional<Bytes> Socks5AuthRequest(std::string_view user, std::string_view password) {
    if (user.size() > 255 || password.size() > 255) return std::nullopt;
    Bytes out;
    out.reserve(3 + user.size() + password.size());
    out.push_back(1);
    out.push_back(static_cast<std::uint8_t>(user.size()));
    out.insert(out.end(), user.begin(), user.end());
    out.push_back(static_cast<std::uint8_t>(password.size()));
    out.insert(out.end(), password.begin(), password.end());
    return out;
}

std::optional<Bytes> Socks5ConnectRequest(std::string_view host, long port) {
    if (port < 0 || port > 65535) return std::nullopt;
    Bytes out{5, 1, 0, 1};
    std::size_t pos = 0;
    for (int part = 0; part < 4; ++part) {
        std::size_t end = host.find('.', pos);
        if (part == 3) {
            // A dot after the fourth number, as in "1.2.3.4.5", refuses the host.
            if (end != std::string_view::npos) return std::nullopt;
            end = host.size();
        } else if (end == std::string_view::npos) {
            return std::nullopt;
        }
        std::string_view field = host.substr(pos, end - pos);
        if (field.empty() || field.size() > 3) return std::nullopt;
        unsigned value = 0;
        auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
        // The end-pointer test refuses trailing characters: "1a" parses as 1 but stops early.
        if (ec != std::errc() || ptr != field.data() + field.size() || value > 255) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(value));
        pos = end + 1;
    }
    // High byte first: port 1080 becomes 4 and 56.
    out.push_back(static_cast<std::uint8_t>(port / 256));
    out.push_back(static_cast<std::uint8_t>(port & 255));
    return out;
}

ProxyReply ParseMethodReply(const std::uint8_t* bytes, std::size_t count) {
    if (count < 2) return {};
    bool ok = bytes[0] == 5 && (bytes[1] == 0 || bytes[1] == 2);
    return {ok ? ReplyStatus::Accepted : ReplyStatus::Refused, 2, bytes[1]};
}

ProxyReply ParseAuthReply(const std::uint8_t* bytes, std::size_t count) {
    if (count < 2) return {};
    bool ok = bytes[0] == 1 && bytes[1] == 0;
    return {ok ? ReplyStatus::Accepted : ReplyStatus::Refused, 2, 0};
}

ProxyReply ParseConnectReply(const std::uint8_t* bytes, std::size_t count) {
    if (count < 2) return {};
    // A refusal takes all bytes that are there, as no reply length is known yet.
    if (bytes[0] != 5 || bytes[1] != 0) return {ReplyStatus::Refused, count, 0};
    if (count < 4) return {};
    std::size_t address = 0;
    switch (bytes[3]) {
    case 1:
        address = 4;
        break;
    case 4:
        address = 16;
        break;
    case 3:
        if (count < 5) return {};
        // The length byte counts too: an 11-byte name gives 12, and a reply of 4 + 12 + 2 = 18
        // bytes.
        address = 1 + static_cast<std::size_t>(bytes[4]);
        break;
    default:
        return {ReplyStatus::Refused, count, 0};
    }
    std::size_t size = 4 + address + 2;
    if (count < size) return {};
    return {ReplyStatus::Accepted, size, 0};
}

} // namespace qm

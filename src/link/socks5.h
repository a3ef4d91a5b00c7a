// The SOCKS5 requests the client sends (RFC 1928, with RFC 1929 user/password) and the sizes of the proxy's replies.
// Pure byte work: the proxy client (proxy.h) moves these bytes over the socket.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qm {

using Bytes = std::vector<std::uint8_t>;

// Method selection: version 5, two methods, no authentication and user/password.
Bytes Socks5Greeting();
// User/password request. Nothing when either part is longer than 255 bytes (its length byte would wrap).
std::optional<Bytes> Socks5AuthRequest(std::string_view user, std::string_view password);
// CONNECT to a dotted IPv4 address. Nothing when the host is not four numbers 0..255 or the port not 0..65535.
std::optional<Bytes> Socks5ConnectRequest(std::string_view dottedIpv4, long port);

enum class ReplyStatus {
    Incomplete, // more bytes must arrive before the reply can be judged
    Accepted,
    Refused,
};

struct ProxyReply {
    ReplyStatus Status = ReplyStatus::Incomplete;
    std::size_t Size = 0;    // bytes the reply takes (valid when not Incomplete)
    std::uint8_t Method = 0; // the method chosen (method reply only)
};

// The reply at the head of the `count` bytes that have arrived.
// Method reply: 2 bytes, version 5 and method 0 or 2 accepted.
ProxyReply ParseMethodReply(const std::uint8_t* bytes, std::size_t count);
// RFC 1929 status: 2 bytes, version 1 and status 0 accepted.
ProxyReply ParseAuthReply(const std::uint8_t* bytes, std::size_t count);
// CONNECT reply: 4 + address + 2 bytes; accepted only with version 5 and reply 0. A refusal is judged as soon as its
// first two bytes are there (the proxy closes the connection after it); an unknown address type is a refusal.
ProxyReply ParseConnectReply(const std::uint8_t* bytes, std::size_t count);

} // namespace qm

// Stands in for the Winsock control: one TCP client connection on a non-blocking POSIX socket driven by the loop.
// Events (OnConnect, OnDataArrival, OnClose, OnError) run from the loop, never inside the call that caused them.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/loop.h"

namespace plat {

namespace winsock_detail {
struct Resolve; // a host-name lookup in progress (winsock.cpp)
}

class WinsockControl {
public:
    // State values as the control reports them.
    static constexpr int sckClosed = 0;
    static constexpr int sckConnecting = 6;
    static constexpr int sckConnected = 7;
    static constexpr int sckClosing = 8; // the peer has closed its side
    static constexpr int sckError = 9;

    // Error numbers of the Error event and of the run-time errors the calls raise.
    static constexpr int sckConnectionReset = 10054;
    static constexpr int sckTimedout = 10060;
    static constexpr int sckConnectionRefused = 10061;
    static constexpr int sckHostNotFound = 11001;
    static constexpr int sckBadState = 40006;  // SendData while not connected
    static constexpr int sckInvalidOp = 40020; // Connect while not closed

    // A connect that has not succeeded by then fails; unsent bytes of a closed socket get this long to leave.
    static constexpr int kConnectLimitMs = 10000;
    static constexpr int kCloseLimitMs = 2000;

    explicit WinsockControl(Loop& loop);
    ~WinsockControl();
    WinsockControl(const WinsockControl&) = delete;
    WinsockControl& operator=(const WinsockControl&) = delete;

    const std::string& RemoteHost() const { return remoteHost_; }
    void SetRemoteHost(std::string host) { remoteHost_ = std::move(host); }
    std::int32_t RemotePort() const { return remotePort_; }
    void SetRemotePort(std::int32_t port) { remotePort_ = port; }

    // Starts connecting to RemoteHost:RemotePort (a dotted IPv4 address or a host name). Raises sckInvalidOp
    // unless the state is closed. Success fires OnConnect, failure (refused, unreachable, no such host, the
    // time limit) sets state 9 and fires OnError.
    void Connect();
    void Connect(std::string host, std::int32_t port);

    // Queues the bytes and writes as much as the socket takes now; the rest follows as the socket allows, in
    // order. Raises sckBadState unless connected.
    void SendData(std::string_view bytes);
    void SendData(const std::vector<std::uint8_t>& bytes);

    // All received bytes not yet taken (empties the control's buffer).
    std::vector<std::uint8_t> GetData();
    void GetData(std::vector<std::uint8_t>& out) { out = GetData(); }
    // At most maxBytes of them, oldest first; the rest stay for the next call (no new OnDataArrival for them).
    std::vector<std::uint8_t> GetData(std::size_t maxBytes);
    std::size_t BytesReceived() const { return inbound_.size(); }

    // The control stops reading the socket while this much is received and not taken: the kernel holds the rest
    // and TCP flow control slows the peer down. Reading goes on once GetData has made room.
    static constexpr std::size_t kInboundLimit = 64 * 1024;

    // Closes at once: the state is 0 when this returns, so Connect may follow immediately. Bytes still queued
    // keep leaving in the background for at most kCloseLimitMs.
    void Close();

    int State() const { return state_; }

    std::function<void()> OnConnect;
    std::function<void(std::int32_t bytesTotal)> OnDataArrival;
    std::function<void()> OnClose;
    std::function<void(int number, const std::string& description)> OnError;

    // Tests: replaces the write call so that short writes and would-block can be forced.
    // Same contract as send(2): bytes written, or -1 with errno set.
    using WriteFunction = std::function<ssize_t(int fd, const void* data, std::size_t size)>;
    void SetWriteFunction(WriteFunction fn);

private:
    using Resolve = winsock_detail::Resolve;
    struct Lingering;

    void StartTcpConnect(std::uint32_t addressNetOrder);
    void OnFdEvents(short revents);
    void FinishConnect();
    void ReadAvailable();
    void FlushOutbound();
    void UpdateWatch();
    void Fail(int number, const std::string& description);
    void PostFail(int number, const std::string& description);
    void PollResolve();
    void DropSocket();
    void StartLinger();
    void EndLinger(Lingering* l);

    Loop& loop_;
    std::string remoteHost_;
    std::int32_t remotePort_ = 0;
    int state_ = sckClosed;
    int fd_ = -1;
    Loop::Id watch_ = 0;
    Loop::Id deadline_ = 0;
    Loop::Id resolvePoll_ = 0;
    std::unique_ptr<Resolve> resolve_;
    std::uint64_t generation_ = 0; // changes at every Connect and Close, so stale posted events are ignored
    std::vector<std::uint8_t> inbound_;
    std::vector<std::uint8_t> outbound_;
    std::size_t outOffset_ = 0;
    WriteFunction write_;
    std::vector<std::unique_ptr<Lingering>> lingering_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace plat

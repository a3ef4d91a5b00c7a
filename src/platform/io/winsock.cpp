#include "platform/io/winsock.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/core/runtime_error.h"

namespace plat {

namespace {

constexpr int kResolvePollMs = 5;
constexpr long kResolveRealWaitNs = 5 * 1000 * 1000;
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr int kMaxReadsPerEvent = 64;

ssize_t DefaultWrite(int fd, const void* data, std::size_t size) {
    return ::send(fd, data, size, MSG_NOSIGNAL);
}

int ErrorNumberFor(int err) {
    switch (err) {
    case ECONNREFUSED:
        return WinsockControl::sckConnectionRefused;
    case ETIMEDOUT:
        return WinsockControl::sckTimedout;
    default:
        return WinsockControl::sckConnectionReset;
    }
}

std::string ErrorText(int err) {
    return std::strerror(err);
}

} // namespace

// A host-name lookup in progress. glibc's asynchronous lookup may still run when we give up on it, so a request
// that cannot be cancelled is parked until it finishes instead of being freed under the resolver.
struct winsock_detail::Resolve {
    std::string host;
    addrinfo hints{};
    gaicb cb{};
    gaicb* list[1] = {&cb};

    ~Resolve() {
        if (cb.ar_result) freeaddrinfo(cb.ar_result);
    }
};

namespace {

std::vector<std::unique_ptr<winsock_detail::Resolve>>& Parked() {
    static std::vector<std::unique_ptr<winsock_detail::Resolve>> parked;
    return parked;
}

void ReapParked() {
    auto& parked = Parked();
    for (auto it = parked.begin(); it != parked.end();) {
        if (gai_error(&(*it)->cb) != EAI_INPROGRESS)
            it = parked.erase(it);
        else
            ++it;
    }
}

void Abandon(std::unique_ptr<winsock_detail::Resolve> r) {
    if (!r) return;
    if (gai_cancel(&r->cb) == EAI_NOTCANCELED) Parked().push_back(std::move(r));
    ReapParked();
}

} // namespace

struct WinsockControl::Lingering {
    int fd = -1;
    std::vector<std::uint8_t> data;
    std::size_t offset = 0;
    Loop::Id watch = 0;
    Loop::Id deadline = 0;
};

WinsockControl::WinsockControl(Loop& loop) : loop_(loop), write_(DefaultWrite) {}

WinsockControl::~WinsockControl() {
    ++generation_;
    DropSocket();
    for (auto& l : lingering_) {
        loop_.Unwatch(l->watch);
        loop_.Cancel(l->deadline);
        ::close(l->fd);
    }
}

void WinsockControl::SetWriteFunction(WriteFunction fn) {
    write_ = fn ? std::move(fn) : WriteFunction(DefaultWrite);
}

void WinsockControl::Connect(std::string host, std::int32_t port) {
    SetRemoteHost(std::move(host));
    SetRemotePort(port);
    Connect();
}

void WinsockControl::Connect() {
    if (state_ != sckClosed) Raise(static_cast<ErrNo>(sckInvalidOp), "Invalid operation at current state");
    ++generation_;
    state_ = sckConnecting;
    inbound_.clear();
    outbound_.clear();
    outOffset_ = 0;
    deadline_ = loop_.After(kConnectLimitMs, [this] {
        deadline_ = 0;
        Fail(sckTimedout, "Connection is timed out");
    });
    if (remotePort_ < 1 || remotePort_ > 65535) {
        PostFail(sckInvalidOp, "Invalid port number");
        return;
    }
    in_addr addr{};
    if (inet_pton(AF_INET, remoteHost_.c_str(), &addr) == 1) {
        StartTcpConnect(addr.s_addr);
        return;
    }
    if (remoteHost_.empty()) {
        PostFail(sckHostNotFound, "Authoritative answer: Host not found");
        return;
    }
    ReapParked();
    resolve_ = std::make_unique<Resolve>();
    resolve_->host = remoteHost_;
    resolve_->hints.ai_family = AF_INET;
    resolve_->hints.ai_socktype = SOCK_STREAM;
    resolve_->cb.ar_name = resolve_->host.c_str();
    resolve_->cb.ar_request = &resolve_->hints;
    if (getaddrinfo_a(GAI_NOWAIT, resolve_->list, 1, nullptr) != 0) {
        resolve_.reset();
        PostFail(sckHostNotFound, "Authoritative answer: Host not found");
        return;
    }
    resolvePoll_ = loop_.After(kResolvePollMs, [this] {
        resolvePoll_ = 0;
        PollResolve();
    });
}

void WinsockControl::PollResolve() {
    if (!resolve_) return;
    if (loop_.GetClock().IsManual()) {
        // The manual clock moves in jumps: give the lookup real time, or the connect limit would pass before
        // any lookup could finish.
        const gaicb* list[1] = {&resolve_->cb};
        timespec wait{0, kResolveRealWaitNs};
        gai_suspend(list, 1, &wait);
    }
    int rc = gai_error(&resolve_->cb);
    if (rc == EAI_INPROGRESS) {
        resolvePoll_ = loop_.After(kResolvePollMs, [this] {
            resolvePoll_ = 0;
            PollResolve();
        });
        return;
    }
    std::unique_ptr<Resolve> done = std::move(resolve_);
    std::uint32_t address = 0;
    bool found = false;
    if (rc == 0) {
        for (addrinfo* ai = done->cb.ar_result; ai; ai = ai->ai_next) {
            if (ai->ai_family == AF_INET && ai->ai_addrlen >= sizeof(sockaddr_in)) {
                address = reinterpret_cast<sockaddr_in*>(ai->ai_addr)->sin_addr.s_addr;
                found = true;
                break;
            }
        }
    }
    if (!found) {
        Fail(sckHostNotFound, "Authoritative answer: Host not found");
        return;
    }
    StartTcpConnect(address);
}

void WinsockControl::StartTcpConnect(std::uint32_t addressNetOrder) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        PostFail(sckConnectionReset, ErrorText(errno));
        return;
    }
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<std::uint16_t>(remotePort_));
    sa.sin_addr.s_addr = addressNetOrder;
    int rc = ::connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    if (rc == 0 || errno == EINPROGRESS) {
        // Completion (even an immediate one) is seen by the watch, so the event comes from the loop.
        watch_ = loop_.WatchFd(fd_, POLLOUT, [this](short ev) { OnFdEvents(ev); });
        return;
    }
    int err = errno;
    PostFail(ErrorNumberFor(err), ErrorText(err));
}

void WinsockControl::OnFdEvents(short revents) {
    if (state_ == sckConnecting) {
        if (revents & (POLLOUT | POLLERR | POLLHUP)) FinishConnect();
        return;
    }
    if (state_ != sckConnected) return;
    const std::uint64_t gen = generation_;
    if ((revents & POLLOUT) && outOffset_ < outbound_.size()) {
        FlushOutbound();
        if (gen != generation_ || state_ != sckConnected) return;
    }
    if (revents & (POLLIN | POLLHUP | POLLERR)) ReadAvailable();
}

void WinsockControl::FinishConnect() {
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
    if (err != 0) {
        Fail(ErrorNumberFor(err), ErrorText(err));
        return;
    }
    loop_.Cancel(deadline_);
    deadline_ = 0;
    state_ = sckConnected;
    UpdateWatch();
    if (OnConnect) OnConnect();
}

void WinsockControl::ReadAvailable() {
    const std::uint64_t gen = generation_;
    bool eof = false;
    int err = 0;
    std::size_t got = 0;
    std::uint8_t buf[kReadChunk];
    for (int i = 0; i < kMaxReadsPerEvent && inbound_.size() < kInboundLimit; ++i) {
        ssize_t n = ::recv(fd_, buf, std::min(sizeof buf, kInboundLimit - inbound_.size()), 0);
        if (n > 0) {
            inbound_.insert(inbound_.end(), buf, buf + n);
            got += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0) {
            eof = true;
            break;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) err = errno;
        break;
    }
    std::weak_ptr<int> alive = alive_;
    if (got > 0 && OnDataArrival) {
        const std::size_t total = inbound_.size();
        OnDataArrival(static_cast<std::int32_t>(
            std::min<std::size_t>(total, static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))));
        if (alive.expired() || gen != generation_) return;
    }
    if (err != 0) {
        Fail(ErrorNumberFor(err), ErrorText(err));
        return;
    }
    if (!eof) UpdateWatch();
    if (eof) {
        // The peer's side is closed; nothing more will arrive, so stop watching until Close.
        state_ = sckClosing;
        loop_.Unwatch(watch_);
        watch_ = 0;
        if (OnClose) OnClose();
    }
}

void WinsockControl::SendData(const std::vector<std::uint8_t>& bytes) {
    SendData(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void WinsockControl::SendData(std::string_view bytes) {
    if (state_ != sckConnected)
        Raise(static_cast<ErrNo>(sckBadState), "Wrong protocol or connection state for the requested transaction");
    if (outOffset_ > 0 && outOffset_ == outbound_.size()) {
        outbound_.clear();
        outOffset_ = 0;
    }
    outbound_.insert(outbound_.end(), bytes.begin(), bytes.end());
    FlushOutbound();
}

void WinsockControl::FlushOutbound() {
    while (outOffset_ < outbound_.size()) {
        ssize_t n = write_(fd_, outbound_.data() + outOffset_, outbound_.size() - outOffset_);
        if (n > 0) {
            outOffset_ += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || errno == EAGAIN || errno == EWOULDBLOCK) break;
        int err = errno;
        // Reported from the loop: SendData itself never runs an event.
        PostFail(ErrorNumberFor(err), ErrorText(err));
        return;
    }
    if (outOffset_ == outbound_.size()) {
        outbound_.clear();
        outOffset_ = 0;
    } else if (outOffset_ > kReadChunk) {
        outbound_.erase(outbound_.begin(), outbound_.begin() + static_cast<std::ptrdiff_t>(outOffset_));
        outOffset_ = 0;
    }
    UpdateWatch();
}

void WinsockControl::UpdateWatch() {
    if (fd_ < 0) return;
    if (state_ == sckConnecting) {
        if (watch_ != 0) loop_.SetFdEvents(watch_, POLLOUT);
        return;
    }
    if (state_ != sckConnected) return;
    const short in = inbound_.size() < kInboundLimit ? POLLIN : 0;
    const auto events = static_cast<short>(in | (outOffset_ < outbound_.size() ? POLLOUT : 0));
    if (events == 0) {
        // Nothing wanted now: poll would still report a hang-up at every pump, so the socket is not watched.
        loop_.Unwatch(watch_);
        watch_ = 0;
    } else if (watch_ == 0) {
        watch_ = loop_.WatchFd(fd_, events, [this](short ev) { OnFdEvents(ev); });
    } else {
        loop_.SetFdEvents(watch_, events);
    }
}

void WinsockControl::DropSocket() {
    loop_.Cancel(deadline_);
    deadline_ = 0;
    loop_.Cancel(resolvePoll_);
    resolvePoll_ = 0;
    Abandon(std::move(resolve_));
    loop_.Unwatch(watch_);
    watch_ = 0;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void WinsockControl::Fail(int number, const std::string& description) {
    DropSocket();
    state_ = sckError;
    if (OnError) OnError(number, description);
}

void WinsockControl::PostFail(int number, const std::string& description) {
    DropSocket();
    state_ = sckError;
    std::weak_ptr<int> alive = alive_;
    const std::uint64_t gen = generation_;
    loop_.Post([this, alive, gen, number, description] {
        if (alive.expired() || gen != generation_) return;
        if (OnError) OnError(number, description);
    });
}

void WinsockControl::Close() {
    ++generation_;
    const bool unsent = (state_ == sckConnected || state_ == sckClosing) && fd_ >= 0 && outOffset_ < outbound_.size();
    if (unsent) {
        StartLinger();
    } else {
        DropSocket();
    }
    inbound_.clear();
    outbound_.clear();
    outOffset_ = 0;
    state_ = sckClosed;
}

void WinsockControl::StartLinger() {
    auto l = std::make_unique<Lingering>();
    l->fd = fd_;
    l->data.assign(outbound_.begin() + static_cast<std::ptrdiff_t>(outOffset_), outbound_.end());
    fd_ = -1;
    DropSocket();
    Lingering* raw = l.get();
    auto pump = [this, raw](short) {
        while (raw->offset < raw->data.size()) {
            ssize_t n = write_(raw->fd, raw->data.data() + raw->offset, raw->data.size() - raw->offset);
            if (n > 0) {
                raw->offset += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n == 0 || errno == EAGAIN || errno == EWOULDBLOCK) return;
            break; // the peer is gone: nothing more can be delivered
        }
        EndLinger(raw);
    };
    raw->watch = loop_.WatchFd(raw->fd, POLLOUT, pump);
    raw->deadline = loop_.After(kCloseLimitMs, [this, raw] {
        raw->deadline = 0;
        EndLinger(raw);
    });
    lingering_.push_back(std::move(l));
}

void WinsockControl::EndLinger(Lingering* l) {
    loop_.Unwatch(l->watch);
    loop_.Cancel(l->deadline);
    ::shutdown(l->fd, SHUT_WR);
    ::close(l->fd);
    for (auto it = lingering_.begin(); it != lingering_.end(); ++it) {
        if (it->get() == l) {
            lingering_.erase(it);
            break;
        }
    }
}

std::vector<std::uint8_t> WinsockControl::GetData() {
    std::vector<std::uint8_t> out;
    out.swap(inbound_);
    UpdateWatch();
    return out;
}

std::vector<std::uint8_t> WinsockControl::GetData(std::size_t maxBytes) {
    if (maxBytes >= inbound_.size()) return GetData();
    std::vector<std::uint8_t> out(inbound_.begin(), inbound_.begin() + static_cast<std::ptrdiff_t>(maxBytes));
    inbound_.erase(inbound_.begin(), inbound_.begin() + static_cast<std::ptrdiff_t>(maxBytes));
    UpdateWatch();
    return out;
}

} // namespace plat

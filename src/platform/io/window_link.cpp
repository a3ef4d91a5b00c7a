/*
 * Passes window messages between processes of one user over Unix sockets, with one listening
 * socket per window, named after its caption. A sender connects, writes one fixed-size record and,
 * for a send, waits on the same connection for a reply record. On the receiving side OnAccept
 * takes the connection, OnConnectionReadable collects the record and Deliver posts the call of the
 * window procedure to the loop, then writes the reply. Handles are numbers local to this process:
 * own_ holds the windows made here, remote_ and remoteCaption_ the ones found elsewhere.
 */
#include "platform/io/window_link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/core/text.h"

namespace plat {

namespace {

constexpr std::uint32_t kMagic = 0x4D57514D; // "MQWM"
constexpr std::size_t kHexCaptionBytes = 32; // longer captions are hashed so the path stays short
// Counts connections whose record is still incomplete; a complete one leaves conns_ before its
// message is delivered.
constexpr int kMaxConnections = 64;
constexpr int kMaxAcceptsPerEvent = 64;

// Closes the descriptor on every early return. Release passes ownership to the caller and leaves
// -1, which the destructor skips.
struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) ::close(fd);
    }
    int Release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

// The kernel supplies these credentials, so the other end cannot state a uid of its own choosing.
// uid is left alone on failure.
bool PeerUid(int fd, uid_t& uid) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
    uid = cred.uid;
    return true;
}

void SetTimeouts(int fd, int ms) {
    // 1500 ms becomes 1 s and 500000 µs; tv_usec has to stay below one million.
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

bool FillAddress(const std::filesystem::path& path, sockaddr_un& sa) {
    const std::string& s = path.native();
    // The terminating zero must fit too, so a path exactly as long as sun_path is already refused.
    if (s.size() >= sizeof sa.sun_path) return false;
    sa = sockaddr_un{};
    sa.sun_family = AF_UNIX;
    std::memcpy(sa.sun_path, s.c_str(), s.size() + 1);
    return true;
}

// Returns false on an error or a send time-out, possibly after part of the data has gone out.
// MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would end the process.
bool WriteAll(int fd, const std::uint8_t* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
        if (w > 0) {
            p += w;
            n -= static_cast<std::size_t>(w);
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        return false;
    }
    return true;
}

} // namespace

struct WindowLink::OwnWindow {
    Hwnd hwnd = 0;
    std::string caption; // folded, as compared
    std::filesystem::path path;
    int listenFd = -1;
    Loop::Id watch = 0;
    WndProc proc;
};

// An accepted socket from its accept until its record is complete. got counts the bytes already in
// buf, and watch and deadline stay 0 until OnAccept registers them.
struct WindowLink::Connection {
    int fd = -1;
    Hwnd target = 0;
    std::uint8_t buf[kRecordSize] = {};
    std::size_t got = 0;
    Loop::Id watch = 0;
    Loop::Id deadline = 0;
};

// Fields are copied in the machine's own byte order, which is enough because both ends run on the
// same machine. Decode reads the same offsets, so the two must change together.
std::array<std::uint8_t, WindowLink::kRecordSize> WindowLink::Encode(const Record& r) {
    std::array<std::uint8_t, kRecordSize> out{};
    std::uint8_t* p = out.data();
    std::memcpy(p, &kMagic, 4);
    std::memcpy(p + 4, &r.kind, 4);
    std::memcpy(p + 8, &r.msg, 4);
    // bytes 12..15 stay zero
    std::memcpy(p + 16, &r.wParam, 8);
    std::memcpy(p + 24, &r.lParam, 8);
    std::memcpy(p + 32, &r.result, 8);
    return out;
}

bool WindowLink::Decode(const std::uint8_t* p, Record& r) {
    std::uint32_t magic = 0;
    std::memcpy(&magic, p, 4);
    if (magic != kMagic) return false;
    std::memcpy(&r.kind, p + 4, 4);
    std::memcpy(&r.msg, p + 8, 4);
    std::memcpy(&r.wParam, p + 16, 8);
    std::memcpy(&r.lParam, p + 24, 8);
    std::memcpy(&r.result, p + 32, 8);
    // Other kinds are refused here; the callers then narrow it further, a receiver to kPost or
    // kSend and a sender to kReply.
    return r.kind == kPost || r.kind == kSend || r.kind == kReply;
}

std::string WindowLink::SocketName(std::string_view caption) {
    static const char* hex = "0123456789abcdef";
    // Folding first makes captions that differ only in ASCII case share one socket, matching the
    // comparisons in FindWindow and CreateWindow.
    const std::string folded = LowerAscii(caption);
    std::string name;
    if (folded.size() <= kHexCaptionBytes) {
        name.reserve(folded.size() * 2 + 5);
        // Hex keeps a '/' or any other odd byte of the caption out of the path: "QM" gives
        // "c716d.sock". The first letter, 'c' or 'h', keeps plain and hashed names from ever
        // meeting.
        name += 'c';
        for (unsigned char c : folded) {
            name += hex[c >> 4];
            name += hex[c & 15];
        }
    } else {
        // FNV-1a, 128 bits.
        unsigned __int128 h = (static_cast<unsigned __int128>(0x6c62272e07bb0142ULL) << 64) | 0x62b821756295c58dULL;
        const unsigned __int128 prime = (static_cast<unsigned __int128>(0x0000000001000000ULL) << 64) | 0x13BULL;
        for (unsigned char c : folded) {
            h ^= c;
            h *= prime;
        }
        name += 'h';
        for (int i = 31; i >= 0; --i)
            name += hex[static_cast<unsigned>(h >> (i * 4)) & 15];
    }
    return name + ".sock";
}

std::filesystem::path WindowLink::DefaultDirectory() {
    // An empty value counts as unset. A relative one is returned as it is and then refused by
    // PreparePrivateDirectory, while a relative XDG_RUNTIME_DIR is passed over here.
    if (const char* d = std::getenv("QM_WINDOW_DIR"); d && *d) return d;
    if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && x[0] == '/')
        return std::filesystem::path(x) / "qmrox-windows";
    return "/tmp/qmrox-windows-" + std::to_string(::geteuid());
}

bool WindowLink::PreparePrivateDirectory(const std::filesystem::path& dir, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = dir.string() + ": " + why;
        return false;
    };
    if (dir.empty() || !dir.is_absolute()) return fail("not an absolute path");
    if (::mkdir(dir.c_str(), 0700) == 0) {
        // mkdir's mode is cut by the umask, so the owner's bits are set again. Only the last
        // directory of the path is created; its parent must exist.
        if (::chmod(dir.c_str(), 0700) != 0) return fail(std::strerror(errno));
    } else if (errno != EEXIST) {
        return fail(std::strerror(errno));
    }
    struct stat st {};
    // lstat does not follow a symbolic link, so a link in place of the directory fails the next
    // test.
    if (::lstat(dir.c_str(), &st) != 0) return fail(std::strerror(errno));
    if (!S_ISDIR(st.st_mode)) return fail("not a directory");
    if (st.st_uid != ::geteuid()) return fail("owned by another user");
    // An existing directory is refused rather than changed: mode 0755 has the bits 055 left under
    // this mask.
    if ((st.st_mode & 077) != 0) return fail("open to other users");
    return true;
}

WindowLink::WindowLink(Loop& loop, std::filesystem::path directory)
    : loop_(loop), dir_(directory.empty() ? DefaultDirectory() : std::move(directory)), uid_(::geteuid()) {
    // A failure does not throw. available_ stays false, lastError_ tells why, and FindWindow and
    // CreateWindow then return 0.
    available_ = PreparePrivateDirectory(dir_, &lastError_);
}

WindowLink::~WindowLink() {
    // DestroyWindow and CloseConnection erase their own entry, so each loop takes the first one
    // afresh instead of walking with an iterator.
    while (!own_.empty())
        DestroyWindow(own_.begin()->first);
    while (!conns_.empty())
        CloseConnection(conns_.begin()->first);
}

std::filesystem::path WindowLink::SocketPath(std::string_view caption) const {
    return dir_ / SocketName(caption);
}

// Returns a blocking descriptor that the caller must close, or -1 for any failure, including a
// listener that runs under another uid.
int WindowLink::ConnectTo(std::string_view caption, int timeoutMs) const {
    if (!available_) return -1;
    sockaddr_un sa;
    if (!FillAddress(SocketPath(caption), sa)) return -1;
    FdCloser fd{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    if (fd.fd < 0) return -1;
    // Set before connect, since the send time-out also limits a connect that waits on a full
    // backlog.
    SetTimeouts(fd.fd, timeoutMs);
    if (::connect(fd.fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) return -1;
    uid_t peer = 0;
    if (!PeerUid(fd.fd, peer) || peer != uid_) return -1;
    return fd.Release();
}

Hwnd WindowLink::FindWindow(std::string_view caption) {
    if (!available_) return 0;
    const std::string folded = LowerAscii(caption);
    for (auto& [h, w] : own_)
        if (w->caption == folded) return h;
    // A connection that succeeds is the proof that the window exists; it is closed without a
    // record, which the other side treats as a probe.
    int fd = ConnectTo(caption, kSendLimitMs);
    if (fd < 0) return 0;
    ::close(fd);
    // The same caption keeps its handle for the life of this object, even if the window has gone
    // and come back in between.
    auto it = remote_.find(folded);
    if (it != remote_.end()) return it->second;
    Hwnd h = nextHwnd_++;
    remote_[folded] = h;
    remoteCaption_[h] = folded;
    return h;
}

bool WindowLink::PostMessage(Hwnd hWnd, unsigned msg, long wParam, long lParam) {
    if (own_.count(hWnd)) {
        Deliver(hWnd, Record{kPost, msg, wParam, lParam, 0}, -1);
        return true;
    }
    auto it = remoteCaption_.find(hWnd);
    if (it == remoteCaption_.end()) return false;
    FdCloser fd{ConnectTo(it->second, kSendLimitMs)};
    if (fd.fd < 0) return false;
    auto bytes = Encode(Record{kPost, msg, wParam, lParam, 0});
    // True means only that the record was written, not that a procedure has run or that the window
    // still exists.
    return WriteAll(fd.fd, bytes.data(), bytes.size());
}

long WindowLink::SendMessage(Hwnd hWnd, unsigned msg, long wParam, long lParam) {
    if (auto own = own_.find(hWnd); own != own_.end()) {
        // The procedure runs at once, ahead of messages still queued by PostMessage. It is copied
        // because it may replace itself or destroy its window during the call.
        WndProc proc = own->second->proc;
        return CallWindowProc(proc, msg, wParam, lParam);
    }
    auto it = remoteCaption_.find(hWnd);
    if (it == remoteCaption_.end()) return 0;
    using SteadyClock = std::chrono::steady_clock;
    // One end time covers the wait for the whole reply, so a reply in pieces or an interrupted
    // poll does not start the limit anew. The time spent connecting and writing counts against it.
    // The loop is not run during the wait.
    const auto end = SteadyClock::now() + std::chrono::milliseconds(kSendLimitMs);
    FdCloser fd{ConnectTo(it->second, kSendLimitMs)};
    if (fd.fd < 0) return 0;
    auto bytes = Encode(Record{kSend, msg, wParam, lParam, 0});
    if (!WriteAll(fd.fd, bytes.data(), bytes.size())) return 0;
    std::uint8_t reply[kRecordSize];
    std::size_t got = 0;
    while (got < kRecordSize) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - SteadyClock::now()).count();
        if (left <= 0) return 0;
        pollfd p{fd.fd, POLLIN, 0};
        int n = ::poll(&p, 1, static_cast<int>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        ssize_t r = ::recv(fd.fd, reply + got, kRecordSize - got, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return 0;
        got += static_cast<std::size_t>(r);
    }
    Record rec;
    // Every failure returns 0, so a caller cannot tell it from a procedure that answered 0.
    if (!Decode(reply, rec) || rec.kind != kReply) return 0;
    return rec.result;
}

Hwnd WindowLink::CreateWindow(std::string_view caption, WndProc proc) {
    if (!available_) return 0;
    const std::string folded = LowerAscii(caption);
    for (auto& [h, w] : own_) {
        if (w->caption == folded) {
            lastError_ = "a window with this caption already exists";
            return 0;
        }
    }
    const std::filesystem::path path = SocketPath(caption);
    sockaddr_un sa;
    if (!FillAddress(path, sa)) {
        lastError_ = "socket path too long: " + path.string();
        return 0;
    }
    // A listener that answers holds the caption, so this test must come before the unlink. The
    // unlink itself is needed because bind fails on a path that exists.
    if (int probe = ConnectTo(caption, kSendLimitMs); probe >= 0) {
        ::close(probe);
        lastError_ = "a window with this caption already exists";
        return 0;
    }
    ::unlink(path.c_str()); // left by a process that has gone
    FdCloser fd{::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)};
    if (fd.fd < 0 || ::bind(fd.fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        lastError_ = std::strerror(errno);
        return 0;
    }
    ::chmod(path.c_str(), 0600);
    if (::listen(fd.fd, 64) != 0) {
        // Read errno before the unlink, which may overwrite it. The file exists by now, as bind
        // created it.
        lastError_ = std::strerror(errno);
        ::unlink(path.c_str());
        return 0;
    }
    auto w = std::make_unique<OwnWindow>();
    w->hwnd = nextHwnd_++;
    w->caption = folded;
    w->path = path;
    w->listenFd = fd.Release();
    w->proc = std::move(proc);
    // The pointer stays valid when the unique_ptr moves into own_, and DestroyWindow removes the
    // watch before it frees the window.
    OwnWindow* raw = w.get();
    w->watch = loop_.WatchFd(w->listenFd, POLLIN, [this, raw](short) { OnAccept(*raw); });
    Hwnd h = w->hwnd;
    own_[h] = std::move(w);
    return h;
}

void WindowLink::DestroyWindow(Hwnd hWnd) {
    auto it = own_.find(hWnd);
    if (it == own_.end()) return;
    OwnWindow& w = *it->second;
    // The watch goes before the close, as the system may give the same descriptor number to the
    // next file opened. Messages already accepted for this window find no entry in Deliver, and a
    // waiting sender gets 0.
    loop_.Unwatch(w.watch);
    ::close(w.listenFd);
    ::unlink(w.path.c_str());
    own_.erase(it);
}

WndProc WindowLink::SetWindowProc(Hwnd hWnd, WndProc proc) {
    auto it = own_.find(hWnd);
    if (it == own_.end()) return {};
    // The old procedure goes back to the caller, who can call it from the new one; an unknown
    // handle gives an empty WndProc.
    WndProc old = std::move(it->second->proc);
    it->second->proc = std::move(proc);
    return old;
}

void WindowLink::OnAccept(OwnWindow& w) {
    const Hwnd target = w.hwnd;
    const int listenFd = w.listenFd;
    // The bound hands control back to the loop during a flood of connections. Refused and
    // interrupted accepts count towards it too.
    for (int i = 0; i < kMaxAcceptsPerEvent; ++i) {
        int cfd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (cfd < 0) {
            if (errno == EINTR) continue;
            return;
        }
        uid_t peer = 0;
        // The directory's mode already keeps other users out; this checks each connection by
        // itself and counts the ones refused.
        if (!PeerUid(cfd, peer) || peer != uid_) {
            ++droppedStrangers_;
            ::close(cfd);
            continue;
        }
        if (conns_.size() >= static_cast<std::size_t>(kMaxConnections)) {
            ::close(cfd);
            continue;
        }
        auto c = std::make_unique<Connection>();
        c->fd = cfd;
        c->target = target;
        const std::uint64_t id = nextConn_++;
        conns_[id] = std::move(c);
        // The sender writes its record right after connecting: reading now keeps messages in the order sent.
        OnConnectionReadable(id);
        // A record that arrived whole has already removed the connection, so only an unfinished
        // one gets a watch and a deadline. The deadline frees the slot of a peer that connects and
        // then stays silent.
        auto it = conns_.find(id);
        if (it == conns_.end()) continue;
        it->second->watch = loop_.WatchFd(cfd, POLLIN, [this, id](short) { OnConnectionReadable(id); });
        it->second->deadline = loop_.After(kSendLimitMs, [this, id] { CloseConnection(id); });
    }
}

void WindowLink::OnConnectionReadable(std::uint64_t connId) {
    auto it = conns_.find(connId);
    if (it == conns_.end()) return;
    Connection& c = *it->second;
    while (c.got < kRecordSize) {
        ssize_t n = ::recv(c.fd, c.buf + c.got, kRecordSize - c.got, 0);
        if (n > 0) {
            c.got += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // Nothing more for now: got keeps the position, and the next call carries on from there.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        CloseConnection(connId); // closed early (a FindWindow probe) or broken
        return;
    }
    Record r;
    const bool ok = Decode(c.buf, r) && (r.kind == kPost || r.kind == kSend);
    // Copied out because CloseConnection frees c.
    const Hwnd target = c.target;
    int replyFd = -1;
    if (ok && r.kind == kSend) {
        replyFd = c.fd;
        c.fd = -1; // handed over to the delivery
    }
    // With c.fd at -1 the connection goes but the socket stays open for the reply. A malformed
    // record or a stray reply is closed without an answer.
    CloseConnection(connId);
    if (ok) Deliver(target, r, replyFd);
}

void WindowLink::CloseConnection(std::uint64_t connId) {
    // An id already gone is ignored. When the first read in OnAccept ends the connection, watch
    // and deadline are still 0 here.
    auto it = conns_.find(connId);
    if (it == conns_.end()) return;
    loop_.Unwatch(it->second->watch);
    loop_.Cancel(it->second->deadline);
    if (it->second->fd >= 0) ::close(it->second->fd);
    conns_.erase(it);
}

void WindowLink::Deliver(Hwnd hWnd, const Record& r, int replyFd) {
    std::weak_ptr<int> alive = alive_;
    // Posting keeps messages in arrival order and runs the procedure from the loop, not inside
    // PostMessage or a socket read. The window is looked up by handle only then, as it may be
    // gone.
    loop_.Post([this, alive, hWnd, r, replyFd] {
        std::int64_t result = 0;
        if (!alive.expired()) {
            auto it = own_.find(hWnd);
            if (it != own_.end()) {
                WndProc proc = it->second->proc; // the procedure may replace itself or destroy the window
                result = CallWindowProc(proc, r.msg, static_cast<long>(r.wParam), static_cast<long>(r.lParam));
            }
        }
        // Runs even when the link or the window has gone, so that the sender gets 0 at once
        // instead of waiting for its time limit. This call owns replyFd and must close it.
        if (replyFd >= 0) {
            auto bytes = Encode(Record{kReply, r.msg, 0, 0, result});
            WriteAll(replyFd, bytes.data(), bytes.size());
            ::close(replyFd);
        }
    });
}

} // namespace plat

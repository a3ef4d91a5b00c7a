/*
 * Runs a simulated table on the caller's loop behind a non-blocking loopback socket that serves
 * one client at a time. Client bytes gather in in_, are cut into fixed-size packets and go to the
 * game core; the core answers through its sink into out_, which Flush empties. Accepting, socket
 * events and timed steps all end with Flush and then Schedule, because the core may by then have
 * queued bytes and moved its next deadline. Writes in both directions wait until the receiving
 * socket holds the bytes, so the manual clock cannot overtake them.
 */
#include "integration/sim_table.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <stdexcept>

#include "loopback.h"

namespace qm::integration {

namespace {

// Bytes the socket has received and nobody has read yet. A negative descriptor or a failed call
// gives -1, which callers take as a sign not to wait.
int Pending(int fd) {
    int n = 0;
    if (fd < 0 || ::ioctl(fd, FIONREAD, &n) != 0) return -1;
    return n;
}

// Loopback delivers in the writer's own system call nearly always; under load the kernel may finish it a moment
// later. Waiting here keeps the manual clock from moving on while bytes are still under way.
void WaitArrived(int fd, int want) {
    // The limit is in real time because the loop's manual clock stands still while this blocks.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (Pending(fd) >= 0 && Pending(fd) < want && std::chrono::steady_clock::now() < end) {
        timespec ts{0, 20000};
        nanosleep(&ts, nullptr);
    }
}

} // namespace

SimTable::SimTable(plat::Loop& loop, tablesim::Options options)
    : loop_(loop),
      game_(std::move(options), tablesim::Game::Sink{[this](const tablesim::Packet& p) {
                                                         toClient_.push_back(p);
                                                         out_.insert(out_.end(), p.begin(), p.end());
                                                     },
                                                     [this] { closeWhenFlushed_ = true; },
                                                     [this](const std::string& line) { log_.push_back(line); },
                                                     [this](const tablesim::Packet& p) {
                                                         // Both lists grow together, so entry i of one
                                                         // belongs to entry i of the other.
                                                         fromClient_.push_back(p);
                                                         fromClientAt_.push_back(loop_.NowMs());
                                                     }}) {
    listen_ = test::ListenOnLoopback(port_, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (listen_ < 0) throw std::runtime_error("the simulated table cannot listen on loopback");
    listenWatch_ = loop_.WatchFd(listen_, POLLIN, [this](short) { Accept(); });
}

// The callbacks on the loop hold this object, so they are removed before the sockets are closed.
SimTable::~SimTable() {
    loop_.Cancel(step_);
    loop_.Unwatch(listenWatch_);
    loop_.Unwatch(peerWatch_);
    if (peer_ >= 0) ::close(peer_);
    if (listen_ >= 0) ::close(listen_);
}

std::string SimTable::LogText() const {
    std::string s;
    for (const std::string& l : log_)
        s += l + "\n";
    return s;
}

// The returned function holds this object, so the table must outlive its use. The unread count is
// taken before sending: with 100 bytes waiting and 40 sent, it waits for 140. Before a connection
// is accepted the count is -1 and there is no wait.
plat::WinsockControl::WriteFunction SimTable::ClientWrites() {
    return [this](int fd, const void* data, std::size_t size) -> ssize_t {
        clientFd_ = fd;
        const int before = Pending(peer_);
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n > 0 && before >= 0) WaitArrived(peer_, before + static_cast<int>(n));
        return n;
    };
}

void SimTable::Accept() {
    const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    // Dropping first tells the core about the disconnect before the new connect, and closes the
    // old descriptor before peer_ is overwritten.
    if (peer_ >= 0) Drop("a new connection replaces it");
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    peer_ = fd;
    in_.clear();
    out_.clear();
    closeWhenFlushed_ = false;
    peerWatch_ = loop_.WatchFd(peer_, POLLIN, [this](short ev) { OnPeer(ev); });
    game_.OnConnect(loop_.NowMs());
    Read(); // the login may be there already
    Flush();
    Schedule();
}

void SimTable::OnPeer(short revents) {
    if (revents & (POLLIN | POLLHUP | POLLERR)) Read();
    Flush();
    Schedule();
}

void SimTable::Read() {
    std::uint8_t buf[4096];
    while (peer_ >= 0) {
        const ssize_t n = ::recv(peer_, buf, sizeof buf, 0);
        if (n > 0) {
            in_.insert(in_.end(), buf, buf + n);
            continue;
        }
        if (n == 0) {
            Drop("the client closed the connection");
            return;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) Drop("recv failed");
        break;
    }
    // Only whole packets are taken: of two and a half received, two go to the core and the half
    // stays in in_ for the next read.
    std::size_t used = 0;
    while (peer_ >= 0 && in_.size() - used >= tablesim::kPacketSize) {
        tablesim::Packet p;
        std::copy_n(in_.begin() + static_cast<std::ptrdiff_t>(used), tablesim::kPacketSize, p.begin());
        used += tablesim::kPacketSize;
        game_.OnPacket(p, loop_.NowMs());
    }
    if (peer_ >= 0) in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(used));
}

void SimTable::Flush() {
    while (peer_ >= 0 && !out_.empty()) {
        const int before = Pending(clientFd_);
        const ssize_t n = ::send(peer_, out_.data(), out_.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) Drop("send failed");
            break;
        }
        if (before >= 0) WaitArrived(clientFd_, before + static_cast<int>(n));
        out_.erase(out_.begin(), out_.begin() + n);
    }
    // POLLOUT is asked for only while bytes are left over; an idle socket is nearly always
    // writable and would keep waking the loop.
    if (peer_ >= 0) loop_.SetFdEvents(peerWatch_, static_cast<short>(POLLIN | (out_.empty() ? 0 : POLLOUT)));
    if (peer_ >= 0 && out_.empty() && closeWhenFlushed_) Drop("closed by the table");
}

void SimTable::Drop(const std::string& why) {
    if (peer_ < 0) return;
    log_.push_back("# link closed: " + why);
    loop_.Unwatch(peerWatch_);
    peerWatch_ = 0;
    ::close(peer_);
    peer_ = -1;
    in_.clear();
    out_.clear();
    closeWhenFlushed_ = false;
    game_.OnDisconnect(loop_.NowMs());
}

void SimTable::Schedule() {
    loop_.Cancel(step_);
    step_ = 0;
    const auto due = game_.NextDue();
    if (!due) return;
    const std::uint64_t now = loop_.NowMs();
    // An overdue step gets a delay of 0; subtracting a later now from an unsigned deadline would
    // wrap round to a huge wait.
    step_ = loop_.After(*due > now ? static_cast<long long>(*due - now) : 0, [this] {
        step_ = 0;
        game_.Advance(loop_.NowMs());
        Flush();
        Schedule();
    });
}

} // namespace qm::integration

// The client as the program builds it (manual clock, headless display, recorded sound and shell, a private
// window-message channel with a stand-in hall), connected through its real socket control to a loopback server on
// the same loop. The server is the table simulator's game core until the client sits in a hand with its fourteen
// tiles; after that the test (or the fuzzer) writes the server's bytes itself.
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/client.h"
#include "game.h"
#include "link/scheduler.h"
#include "loopback.h"
#include "platform/core/loop.h"
#include "platform/core/process.h"
#include "platform/ui/display.h"
#include "support/test_platform.h"

namespace qm::bad_input {

constexpr const char* kHallCaption = "Ombrel山庄";

// A packet as a test writes it: the bytes given, then zeros to 272.
inline std::vector<std::uint8_t> Packet272(std::vector<std::uint8_t> head) {
    head.resize(tablesim::kPacketSize, 0);
    return head;
}
// Three ordinary packets that once froze the table when they came one after another with no deal between: a new
// hand with the own seat (1) as dealer, a draw for the opposite seat, that seat's discard from inside its hand.
inline std::vector<std::vector<std::uint8_t>> FreezePackets() {
    return {Packet272({0, 0, 0, 4, 0, 0, 1, 0, 0, 2, 0, 1, 0, 1, 0, 6}), Packet272({0, 0, 0, 5, 0, 0, 4}),
            Packet272({0, 0, 0, 2, 0, 0, 4, 0, 0, 0, 0, 1, 0, 0, 0x40, 0x16})};
}

class SeatedClient : public test::TestPlatform {
public:
    SeatedClient() : TestPlatform(Options{std::filesystem::temp_directory_path(), "qm-seated-", false}) {
        process.SetScreenSize(1024, 768);
        desktop.SetBackend(std::make_unique<plat::HeadlessDisplay>(1024, 768));
        OpenHall(kHallCaption);
        Listen();
    }
    ~SeatedClient() {
        process.ReleaseSingleInstance();
        client.reset();
        game.reset();
        if (peerWatch_) loop.Unwatch(peerWatch_);
        if (peer_ >= 0) ::close(peer_);
        if (listen_ >= 0) ::close(listen_);
    }
    SeatedClient(const SeatedClient&) = delete;
    SeatedClient& operator=(const SeatedClient&) = delete;

    Client& C() { return *client; }

    // Starts the client against the game core and runs until it holds its fourteen tiles as the dealer (seat 1)
    // and the core prompts it; false when that does not happen within a minute of the manual clock. The core
    // stops speaking then, unless `keepGame`.
    bool SitDown(std::uint32_t seed = 1, bool keepGame = false) {
        tablesim::Options o;
        o.seed = seed;
        o.firstReadyWaitMs = 0;
        o.botDelayMs = 200;
        game = std::make_unique<tablesim::Game>(o, tablesim::Game::Sink{
                                                       [this](const tablesim::Packet& p) {
                                                           toClient.push_back(p);
                                                           Write(p.data(), p.size());
                                                       },
                                                       [] {},
                                                       nullptr,
                                                       nullptr,
                                                   });
        if (!Start(DirectLine())) return false;
        if (!Run([&] { return peer_ >= 0; }, 12000)) return false;
        game->OnConnect(clock.NowMs());
        Schedule();
        const bool seated = Run(
            [&] {
                return game->CurrentPhase() == tablesim::Game::Phase::Turn &&
                       client->table.SeatView[0].ConcealedCount == 14 &&
                       client->link.ReceiveRead == client->link.ReceiveWrite;
            },
            60000);
        // From here on the test speaks for the server.
        if (!keepGame) StopGame();
        return seated;
    }

    // The hall's command line for a direct connection to this server, and for one through a SOCKS5 proxy that is
    // this server.
    std::string DirectLine() const {
        return "me$pw$127.0.0.1$" + std::to_string(port_) + "$room$0$$0$$$0$" + kHallCaption + "$$0$0$";
    }
    std::string ProxyLine() const {
        return "me$pw$10.0.0.1$9000$room$5$127.0.0.1$" + std::to_string(port_) + "$$$0$" + kHallCaption + "$$0$0$";
    }
    // Builds the client as main() does with that command line and loads its window; false when it ended.
    bool Start(const std::string& line) {
        process.SetArguments({line});
        loop.SetIoGraceMs(0);
        return Guard([&] { Build(); });
    }
    bool Connected() const { return peer_ >= 0; }
    int Port() const { return port_; }
    // The bytes the client sent since the last call, whole packets or not.
    std::vector<std::uint8_t> TakeRaw() {
        std::vector<std::uint8_t> out;
        out.swap(in_);
        return out;
    }

    // The server's bytes to the client, in order, as the socket takes them.
    void Write(const std::uint8_t* bytes, std::size_t n) {
        out_.insert(out_.end(), bytes, bytes + n);
        Flush();
    }
    void Write(const std::vector<std::uint8_t>& bytes) { Write(bytes.data(), bytes.size()); }

    // Pumps the client's loop until `done` or `ms` of the manual clock passed; false when the client ended or got
    // stuck (still inside a wait of its own a second after the limit).
    template <class Done> bool Run(Done done, long long ms) {
        bool result = false;
        struct Stuck {};
        const plat::Loop::Id watchdog = loop.After(ms + 1000, [] { throw Stuck{}; });
        try {
            if (!Guard([&] { result = loop.RunUntil(done, ms); })) result = false;
        } catch (const Stuck&) {
            stuck_ = true;
            return false;
        }
        loop.Cancel(watchdog);
        return result;
    }
    bool RunFor(long long ms) {
        return Run([] { return false; }, ms) || (!ended_ && !stuck_);
    }
    bool Ended() const { return ended_; }
    bool Stuck() const { return stuck_; }
    // Nothing received waits anywhere on the client's side: not in the socket control, not in the receive ring.
    bool AllTaken() {
        return client->link.ReceiveRead == client->link.ReceiveWrite && Winsock1(*client).BytesReceived() == 0 &&
               out_.empty();
    }

    // Every whole packet the client sent since the last call.
    std::vector<tablesim::Packet> Sent() {
        std::vector<tablesim::Packet> out;
        while (in_.size() >= tablesim::kPacketSize) {
            tablesim::Packet p;
            std::copy(in_.begin(), in_.begin() + tablesim::kPacketSize, p.begin());
            in_.erase(in_.begin(), in_.begin() + tablesim::kPacketSize);
            out.push_back(p);
        }
        return out;
    }
    std::size_t Unwritten() const { return out_.size(); }

    std::unique_ptr<tablesim::Game> game;
    std::vector<tablesim::Packet> toClient;
    std::unique_ptr<Client> client;

private:
    // As main() builds it; the command line is set by then.
    void Build() {
        client = std::make_unique<Client>(platform);
        Client& c = *client;
        c.window.InstanceName = "qmrox-" + folder.filename().string();
        // Small packets leave at once instead of waiting for the peer's delayed acknowledgement: on loopback they
        // are then in the server's socket when the write returns, however fast the manual clock runs.
        Winsock1(c).SetWriteFunction([](int fd, const void* data, std::size_t size) {
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            return ::send(fd, data, size, MSG_NOSIGNAL);
        });
        c.mainForm->Load();
    }
    template <class Fn> bool Guard(Fn fn) {
        if (ended_ || stuck_) return false;
        try {
            fn();
            return true;
        } catch (const plat::ProcessEnded&) {
            ended_ = true;
            return false;
        }
    }
    void Listen() {
        listen_ = test::ListenOnLoopback(port_, SOCK_NONBLOCK | SOCK_CLOEXEC);
        listenWatch_ = loop.WatchFd(listen_, POLLIN, [this](short) { Accept(); });
    }
    void Accept() {
        const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        if (peer_ >= 0) {
            ::close(fd); // one link at a time
            return;
        }
        peer_ = fd;
        const int on = 1;
        ::setsockopt(peer_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        peerWatch_ = loop.WatchFd(peer_, POLLIN, [this](short ev) { OnPeer(ev); });
        Flush();
    }
    void OnPeer(short revents) {
        if (revents & POLLOUT) Flush();
        if (!(revents & (POLLIN | POLLHUP | POLLERR))) return;
        std::uint8_t buf[4096];
        const ssize_t n = ::recv(peer_, buf, sizeof buf, 0);
        if (n <= 0) {
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
            loop.Unwatch(peerWatch_);
            peerWatch_ = 0;
            ::close(peer_);
            peer_ = -1;
            out_.clear();
            if (game) game->OnDisconnect(clock.NowMs());
            return;
        }
        in_.insert(in_.end(), buf, buf + n);
        if (!game) return;
        for (const tablesim::Packet& p : Sent())
            game->OnPacket(p, clock.NowMs());
        Schedule();
    }
    void Flush() {
        if (peer_ < 0) return;
        while (!out_.empty()) {
            const ssize_t n = ::send(peer_, out_.data(), out_.size(), MSG_NOSIGNAL);
            if (n <= 0) break;
            out_.erase(out_.begin(), out_.begin() + n);
        }
        if (peerWatch_) loop.SetFdEvents(peerWatch_, static_cast<short>(POLLIN | (out_.empty() ? 0 : POLLOUT)));
    }
    // The core's next step as a deadline on the client's loop.
    void Schedule() {
        if (!game) return;
        if (step_) loop.Cancel(step_);
        step_ = 0;
        const auto due = game->NextDue();
        if (!due) return;
        const std::uint64_t now = clock.NowMs();
        step_ = loop.After(*due > now ? static_cast<long long>(*due - now) : 0, [this] {
            step_ = 0;
            game->Advance(clock.NowMs());
            Schedule();
        });
    }
    void StopGame() {
        if (step_) loop.Cancel(step_);
        step_ = 0;
        game.reset();
        in_.clear();
    }

    int listen_ = -1;
    int port_ = 0;
    int peer_ = -1;
    plat::Loop::Id listenWatch_ = 0;
    plat::Loop::Id peerWatch_ = 0;
    plat::Loop::Id step_ = 0;
    std::vector<std::uint8_t> in_;
    std::vector<std::uint8_t> out_;
    bool ended_ = false;
    bool stuck_ = false;
};

} // namespace qm::bad_input

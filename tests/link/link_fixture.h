// A client on fake platform services with the link's controls made, hooks that record what the link asked of the
// window and the later folders, a private window-message channel with a stand-in hall window, and a loopback
// server the test opens itself.
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/hall_link.h"
#include "link/scheduler.h"
#include "platform/core/clock.h"
#include "platform/core/loop.h"
#include "platform/core/process.h"
#include "platform/core/random.h"
#include "platform/io/window_link.h"
#include "platform/platform.h"
#include "table/client_fixture.h"
#include "table/packet.h"
#include "window/client.h"

namespace qm::test {

using LinkPlatform = FakePlatform;

// A listening TCP socket on 127.0.0.1 with one accepted peer.
class LoopbackServer {
public:
    LoopbackServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listen_, 4);
        socklen_t len = sizeof a;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~LoopbackServer() {
        if (peer_ >= 0) ::close(peer_);
        if (listen_ >= 0) ::close(listen_);
    }
    int Port() const { return port_; }
    // Accepts the client's connection (waits at most `ms` real milliseconds).
    bool Accept(int ms = 2000) {
        pollfd p{listen_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return false;
        peer_ = ::accept(listen_, nullptr, nullptr);
        return peer_ >= 0;
    }
    // Reads what arrived within `ms` real milliseconds (until `want` bytes when given).
    std::vector<std::uint8_t> Read(std::size_t want = 0, int ms = 300) {
        std::vector<std::uint8_t> out;
        for (;;) {
            pollfd p{peer_, POLLIN, 0};
            if (::poll(&p, 1, ms) <= 0) break;
            std::uint8_t buf[4096];
            const ssize_t n = ::recv(peer_, buf, sizeof buf, 0);
            if (n <= 0) break;
            out.insert(out.end(), buf, buf + n);
            if (want != 0 && out.size() >= want) break;
        }
        return out;
    }
    void Write(const std::vector<std::uint8_t>& bytes) {
        if (!bytes.empty()) (void)::send(peer_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    void ClosePeer() {
        if (peer_ >= 0) ::close(peer_);
        peer_ = -1;
    }
    void CloseListener() {
        ::close(listen_);
        listen_ = -1;
    }

private:
    int listen_ = -1;
    int peer_ = -1;
    int port_ = 0;
};

// The hall stand-in: a findable window that records the messages it gets.
constexpr const char* kHallCaption = "测试大厅";

class LinkTest : public ClientTest {
protected:
    LinkTest() {
        CreateLinkControls(c);
        windowDir = std::filesystem::temp_directory_path() /
                    ("qm-link-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(windowDir);
        windows = std::make_unique<plat::WindowLink>(fake.loop, windowDir);
        c.link.Windows = windows.get();
        fake.process.SetProgramFolder(windowDir);
        c.window.HallTitle = kHallCaption;
        InstallRecorders();
    }
    ~LinkTest() override {
        hall.reset();
        client.reset();
        windows.reset();
        std::error_code ec;
        std::filesystem::remove_all(windowDir, ec);
    }

    void OpenHall() {
        hall = std::make_unique<plat::MessageWindow>(*windows, kHallCaption, [this](unsigned msg, long, long) {
            hallGot.push_back(msg);
            return 0L;
        });
    }
    // Pumps so that posted window messages arrive.
    void Pump(int times = 3) {
        for (int i = 0; i < times; ++i)
            fake.loop.Pump();
    }
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i)
            TimerBong_Timer(c);
    }
    // Connects Winsock1 to the server and pumps until connected.
    bool ConnectTo(LoopbackServer& server) {
        fake.loop.SetIoGraceMs(20);
        Winsock1(c).Connect("127.0.0.1", server.Port());
        if (!server.Accept()) return false;
        return fake.loop.RunUntil([&] { return Winsock1(c).State() == plat::WinsockControl::sckConnected; }, 5000);
    }

public:
    static Packet MakePacket(Byte cmd, Byte seat = 0, std::vector<std::uint16_t> args = {}) {
        Packet p;
        p[3] = cmd;
        p[6] = seat;
        for (std::size_t j = 0; j < args.size() && j < 4; ++j) {
            p[static_cast<long>(8 + 2 * j)] = static_cast<Byte>(args[j] >> 8);
            p[static_cast<long>(9 + 2 * j)] = static_cast<Byte>(args[j] & 0xFF);
        }
        return p;
    }

protected:
    void Receive(const Packet& p) { AppendReceived(c, p.data(), p.size()); }

    void InstallRecorders() {
        LinkHooks& h = c.link.Hooks;
        h.SysmsgClear = [this](int list) { ticker[list].clear(); };
        h.SysmsgAdd = [this](int list, const std::string& line) { ticker[list].push_back(line); };
        h.SysmsgCount = [this](int list) { return static_cast<int>(ticker[list].size()); };
        h.SysmsgItem = [this](int list, int item) { return ticker[list].at(static_cast<std::size_t>(item)); };
        h.MessageBox = [this](const std::string& text) { messages.push_back(text); };
        h.AddChatHistory = [this](const std::string& line) { history.push_back(line); };
        h.RestoreHallWindow = [this] { ++hallRestored; };
        h.MinimizeMainForm = [this] { ++minimized; };
        h.TimeoutDefaultAction = [this] { ++timeoutMoves; };
        h.KeyDown = [this](int key) { keys.push_back(key); };
        h.SetReadyLocked = [this](bool locked) { readyLocked = locked; };
    }

    static inline int counter = 0;
    std::filesystem::path windowDir;
    std::unique_ptr<plat::WindowLink> windows;
    std::unique_ptr<plat::MessageWindow> hall;

    std::vector<unsigned> hallGot;
    std::vector<std::string> ticker[2];
    std::vector<std::string> messages;
    std::vector<std::string> history;
    int hallRestored = 0;
    int minimized = 0;
    int timeoutMoves = 0;
    std::vector<int> keys;
    std::optional<bool> readyLocked;
};

} // namespace qm::test

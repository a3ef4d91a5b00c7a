// A client on the test platform with a stand-in hall window the test opens itself, a loopback server, and views
// of what the link shows: the two ticker rows, the chat history's rows, the message boxes, the hall's messages.
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/client.h"
#include "link/hall_link.h"
#include "link/scheduler.h"
#include "loopback.h"
#include "platform/core/clock.h"
#include "platform/core/loop.h"
#include "platform/core/process.h"
#include "platform/core/random.h"
#include "platform/io/window_link.h"
#include "platform/platform.h"
#include "support/scripted_plugin.h"
#include "support/test_client.h"
#include "table/packet.h"
#include "window/talk.h"

namespace qm::test {

// A listening TCP socket on 127.0.0.1 with one accepted peer.
class LoopbackServer {
public:
    LoopbackServer() { listen_ = ListenOnLoopback(port_); }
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
    LinkTest() { c.window.HallTitle = kHallCaption; }
    ~LinkTest() override {
        plugin.reset();
        hall.reset();
        client.reset();
    }

    void OpenHall() {
        hall = std::make_unique<plat::MessageWindow>(*fake.windows, kHallCaption, [this](unsigned msg, long w, long) {
            if (msg == plat::win::WM_SYSCOMMAND)
                hallCommands.push_back(w);
            else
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
        if (!fake.loop.RunUntil([&] { return Winsock1(c).State() == plat::WinsockControl::sckConnected; }, 5000))
            return false;
        // As if the login had gone out on this connection: the send task holds everything until it has.
        c.link.LoginSentSeq = c.link.ConnectSeq;
        return true;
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

    // The rows of ticker Sysmsg(list).
    std::vector<std::string> Ticker(int list) {
        std::vector<std::string> out;
        const plat::ListBox& rows = F().Sysmsg[list];
        for (int i = 0; i < rows.ListCount(); ++i)
            out.push_back(rows.List(i));
        return out;
    }
    // The rows of the chat history Talk.Text1 (a line of up to 44 columns is one row).
    std::vector<std::string> History() {
        std::vector<std::string> out;
        if (!c.small.Talk) return out;
        const plat::ListBox& rows = c.small.Talk->Text1;
        for (int i = 0; i < rows.ListCount(); ++i)
            out.push_back(rows.List(i));
        return out;
    }
    // How often the hall was told to restore its window (WM_SYSCOMMAND SC_RESTORE).
    int HallRestores() const {
        return static_cast<int>(std::count(hallCommands.begin(), hallCommands.end(), plat::win::SC_RESTORE));
    }

    // The scriptable plug-in made active (PropState 1), or none (PropState 0); what the client called on it.
    void SetPlugin(bool active) {
        plugin.reset();
        c.prop.PropState = 0;
        if (active) plugin = std::make_unique<ScriptedPlugin>(c, fake.folder);
    }
    std::vector<std::string> PluginCalls(const std::string& member) {
        return plugin ? plugin->CallsOf(member) : std::vector<std::string>{};
    }

    std::unique_ptr<plat::MessageWindow> hall;
    std::unique_ptr<ScriptedPlugin> plugin;
    // The game messages the hall got, and apart from them the system commands (restore, minimise) it was sent.
    std::vector<unsigned> hallGot;
    std::vector<long> hallCommands;
    std::vector<std::string>& messages = fake.boxes;
};

} // namespace qm::test

#include "link/proxy.h"

#include <vector>

#include "client/client.h"
#include "link/countdown.h"
#include "link/hall_link.h"
#include "link/scheduler.h"
#include "link/socks5.h"
#include "platform/core/loop.h"
#include "platform/core/runtime_error.h"
#include "platform/core/text.h"
#include "platform/ui/message_box.h"
#include "settle/prop_bridge.h"
#include "settle/prop_chest.h"
#include "settle/settlement.h"
#include "table/pictures.h"
#include "table/resets.h"
#include "table/sound.h"
#include "table/tile_flight.h"
#include "window/exit_windows.h"
#include "window/keys.h"
#include "window/main_window.h"
#include "window/reconnect.h"
#include "window/toolbar.h"
#include "window/web_panels.h"

namespace qm {

namespace {

constexpr Byte StepGreeting = 1;
constexpr Byte StepMethodReply = 2;
constexpr Byte StepAuth = 3;
constexpr Byte StepAuthReply = 4;
constexpr Byte StepConnect = 5;
constexpr Byte StepConnectReply = 6;

// The bytes that arrived and were not yet judged, oldest first.
std::vector<std::uint8_t> PendingProxyBytes(const LinkState& L) {
    std::vector<std::uint8_t> out;
    for (Long i = L.ProxyReadIndex; i != L.ProxyWriteIndex; i = (i + 1) % ProxyBufferSize)
        out.push_back(L.ProxyBuffer[i]);
    return out;
}

void Consume(LinkState& L, std::size_t n) {
    L.ProxyReadIndex = static_cast<Long>((L.ProxyReadIndex + static_cast<Long>(n)) % ProxyBufferSize);
}

void Refuse(Client& c, const char* text) {
    plat::MsgBox(*c.platform.desktop, std::string(text));
    Winsock1(c).Close();
}

// A request of the handshake; its answer is due within the limit.
void SendBytes(Client& c, const Bytes& bytes) {
    SendStraight(c, bytes.data(), bytes.size());
    AwaitAnswer(c);
}

void TunnelUp(Client& c) {
    LinkState& L = c.link;
    L.LinkUp = true;
    PostToHall(c, GameMsgSessionUp);
    MainFormOf(c).Sysmsg[0].Clear();
    MainFormOf(c).Sysmsg[0].AddItem(std::string(ProxyTunnelUp));
    if (SendStraight(c, L.LoginPacket.data(), L.LoginPacket.size())) L.LoginSentSeq = L.ConnectSeq;
    AwaitAnswer(c);
    TimerBong(c).SetEnabled(true);
    // The server may answer in the same chunk as the proxy's reply: those bytes stay in the handshake's buffer
    // and go into the receive ring first.
    PullReceived(c);
}

} // namespace

void ResetProxyBuffer(Client& c) {
    c.link.ProxyWriteIndex = 0;
    c.link.ProxyReadIndex = 0;
}

void ProxyConnect(Client& c, bool keepRings) {
    LinkState& L = c.link;
    plat::WinsockControl& sock = Winsock1(c);
    L.InProxy = -1;
    L.LinkUp = false;
    L.ProxyStep = 0;
    ResetProxyBuffer(c);
    if (!keepRings) ResetRings(c);
    ++L.ConnectSeq;
    sock.SetRemoteHost(L.ProxyHost);
    sock.SetRemotePort(static_cast<std::int32_t>(L.ProxyPort));
    if (sock.State() != plat::WinsockControl::sckClosed) sock.Close();
    try {
        sock.Connect();
    } catch (const plat::RuntimeError&) {
        // The wait below sees a socket that is not connecting.
    }
    const ConnectWait result = WaitForConnected(c);
    if (result == ConnectWait::Superseded) return;
    if (result == ConnectWait::Failed) {
        // Reported once the running event is over: the start-up's load runs this before its window shows and before
        // it knows the hall's caption, and the failure must reach the hall and leave the window minimised.
        if (L.ReconnectAllowed == 0) {
            const std::uint64_t seq = L.ConnectSeq;
            c.platform.loop->Post([&c, seq] {
                if (c.link.ConnectSeq == seq) ConnectFailed(c);
            });
        }
        return;
    }
    L.Connecting = -1;
    L.ProxyStep = 0;
    ResetProxyBuffer(c);
    L.ProxyStep = StepGreeting;
    ProxySend(c);
    L.LinkCheckOn = true;
    L.LinkCheckTicks = 0;
    // The connection check runs from the scheduler, which otherwise would start only with the tunnel.
    TimerBong(c).SetEnabled(true);
}

void ProxySend(Client& c) {
    LinkState& L = c.link;
    switch (L.ProxyStep) {
    case StepGreeting:
        SendBytes(c, Socks5Greeting());
        L.ProxyStep = StepMethodReply;
        break;
    case StepAuth: {
        // The proxy gets the names in the code page they were typed in, each with its length in those bytes.
        const auto req = Socks5AuthRequest(plat::Utf8ToGbk(L.ProxyUser), plat::Utf8ToGbk(L.ProxyPassword));
        if (!req) {
            // A user name or password longer than its length byte can tell cannot be sent.
            Refuse(c, ProxyAuthRefused);
            return;
        }
        SendBytes(c, *req);
        L.ProxyStep = StepAuthReply;
        break;
    }
    case StepConnect: {
        const auto req = Socks5ConnectRequest(L.ServerHost, L.ServerPort);
        if (!req) {
            Refuse(c, ProxyConnectRefused);
            return;
        }
        SendBytes(c, *req);
        L.ProxyStep = StepConnectReply;
        break;
    }
    default:
        break;
    }
}

void ProxyReceive(Client& c) {
    LinkState& L = c.link;
    for (;;) {
        if (L.LinkUp) return;
        const std::vector<std::uint8_t> bytes = PendingProxyBytes(L);
        ProxyReply reply;
        switch (L.ProxyStep) {
        case StepMethodReply:
            reply = ParseMethodReply(bytes.data(), bytes.size());
            break;
        case StepAuthReply:
            reply = ParseAuthReply(bytes.data(), bytes.size());
            break;
        case StepConnectReply:
            reply = ParseConnectReply(bytes.data(), bytes.size());
            break;
        default:
            return;
        }
        if (reply.Status == ReplyStatus::Incomplete) return;
        const Byte step = L.ProxyStep;
        if (reply.Status == ReplyStatus::Refused) {
            L.ProxyStep = 0;
            Refuse(c, step == StepMethodReply ? ProxyMethodRefused
                      : step == StepAuthReply ? ProxyAuthRefused
                                              : ProxyConnectRefused);
            return;
        }
        Consume(L, reply.Size);
        if (step == StepConnectReply) {
            TunnelUp(c);
            return;
        }
        L.ProxyStep = step == StepMethodReply ? (reply.Method == 2 ? StepAuth : StepConnect) : StepConnect;
        ProxySend(c);
    }
}

} // namespace qm

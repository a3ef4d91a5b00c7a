#include "link/reconnect.h"

#include <string>

#include "link/command_util.h"
#include "link/dispatcher.h"
#include "link/link_hooks.h"
#include "link/proxy.h"
#include "link/scheduler.h"
#include "platform/core/process.h"
#include "platform/core/runtime_error.h"
#include "window/client.h"

namespace qm {

namespace {

bool PropActive(const Client& c) {
    return AskHook<int>(c.link.Hooks.PropState, 0) >= 1;
}

void ShowStatus(Client& c, const char* line) {
    const LinkHooks& h = c.link.Hooks;
    CallHook(h.SysmsgClear, 0);
    CallHook(h.SysmsgClear, 1);
    CallHook(h.SysmsgAdd, 0, std::string(line));
}

} // namespace

void MakeReconnectLogin(const Client& c, LoginPacketBytes& packet) {
    const LinkState& L = c.link;
    packet[4] = static_cast<Byte>(CmdReconnect);
    packet[261] = L.SessionCode[0];
    packet[262] = L.SessionCode[1];
    const auto id = static_cast<std::uint32_t>(L.ReconnectId);
    for (int i = 0; i < 4; ++i)
        packet[269 + i] = static_cast<Byte>((id >> (8 * i)) & 0xFF);
}

void ReconnectServer(Client& c, LoginPacketBytes& packet) {
    LinkState& L = c.link;
    ShowStatus(c, ReconnectingLine);
    if (&packet == &L.LoginPacket && !L.StartupLoginKept) {
        L.StartupLoginPacket = packet;
        L.StartupLoginKept = true;
    }
    MakeReconnectLogin(c, packet);
    L.LinkUp = true;
    plat::WinsockControl& sock = Winsock1(c);
    sock.Close();
    if (L.ProxyType == 0) {
        // A login task still waiting for the previous attempt gives up for this one.
        ++L.ConnectSeq;
        try {
            sock.Connect();
        } catch (const plat::RuntimeError&) {
            // The next attempt of the reconnect window tries again.
        }
        L.LoginTaskOn = true;
        L.LoginTaskTicks = 0;
    } else if (L.ProxyType == 5) {
        L.LoginTaskOn = false;
        ProxyConnect(c, true);
    }
}

void OnReconnectResult(Client& c, CommandRecord&) {
    LinkState& L = c.link;
    if (L.RecvPacket[ReconnectVerdictByte] == ReconnectAccepted) {
        L.LoggedIn = -1;
        L.Reconnected = -1;
        ShowStatus(c, ReconnectedLine);
        // The commands queued while the link was down go out now.
        L.SendTaskOn = true;
        if (PropActive(c)) CallHook(L.Hooks.RecState, 3, true);
        return;
    }
    if (PropActive(c)) CallHook(L.Hooks.CloseProp, 0);
    CallHook(L.Hooks.MessageBox, std::string(ReconnectRefusedText));
    LinkRestoreHallWindow(c);
    c.platform.process->End(0);
}

void RegisterReconnectCommands(CommandTable& t) {
    t[CmdReconnectResult] = CommandEntry{CommandKind::Handled, OnReconnectResult, {}, 0};
}

} // namespace qm

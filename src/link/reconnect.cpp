/*
 * Rewrites a login packet into a reconnect login, opens the connection again and acts on the
 * server's verdict. A direct connection leaves the sending to the login task, while the proxy path
 * sends the login itself once its tunnel is up. Acceptance restarts the sending of queued
 * commands; refusal ends the program.
 */
#include "link/reconnect.h"

#include <string>

#include "client/client.h"
#include "link/command_util.h"
#include "link/countdown.h"
#include "link/dispatcher.h"
#include "link/proxy.h"
#include "link/scheduler.h"
#include "platform/core/process.h"
#include "platform/core/runtime_error.h"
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

void ShowStatus(Client& c, const char* line) {
    MainFormOf(c).Sysmsg[0].Clear();
    MainFormOf(c).Sysmsg[1].Clear();
    MainFormOf(c).Sysmsg[0].AddItem(std::string(line));
}

} // namespace

// Only these bytes change; the rest of the login stays as it was. The array counts from 1, so
// index 4 is the byte that DecodeHeader reads as p[3].
void MakeReconnectLogin(const Client& c, LoginPacketBytes& packet) {
    const LinkState& L = c.link;
    packet[4] = static_cast<Byte>(CmdReconnect);
    packet[261] = L.SessionCode[0];
    packet[262] = L.SessionCode[1];
    // The id goes out low byte first: 0x01020304 puts 4 into byte 269 and 1 into byte 272, the
    // packet's last.
    const auto id = static_cast<std::uint32_t>(L.ReconnectId);
    for (int i = 0; i < 4; ++i)
        packet[269 + i] = static_cast<Byte>((id >> (8 * i)) & 0xFF);
}

void ReconnectServer(Client& c, LoginPacketBytes& packet) {
    LinkState& L = c.link;
    ShowStatus(c, ReconnectingLine);
    // The original login must be copied before MakeReconnectLogin overwrites it. The flag keeps a
    // second attempt from storing the already changed packet over that copy.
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
        // TunnelUp sends the login on this path, so the login task must not send one as well.
        // ProxyConnect also raises ConnectSeq and takes LinkUp back to false until the tunnel
        // stands.
        L.LoginTaskOn = false;
        ProxyConnect(c, true);
    }
}

void OnReconnectResult(Client& c, CommandRecord&) {
    LinkState& L = c.link;
    if (L.RecvPacket[ReconnectVerdictByte] == ReconnectAccepted) {
        L.LoggedIn = -1;
        L.Reconnected = -1;
        L.AnswerDueMs = 0;
        ShowStatus(c, ReconnectedLine);
        // The commands queued while the link was down go out now.
        L.SendTaskOn = true;
        if (PropActive(c)) PropRecState(c, 3, true);
        return;
    }
    if (PropActive(c)) CloseProp(c, 0);
    plat::MsgBox(*c.platform.desktop, std::string(ReconnectRefusedText));
    // The hall window has to come back before End, the last step of a refusal.
    RestoreHallWindow(c);
    c.platform.process->End(0);
}

void RegisterReconnectCommands(CommandTable& t) {
    t[CmdReconnectResult] = CommandEntry{CommandKind::Handled, OnReconnectResult, {}, 0};
}

} // namespace qm

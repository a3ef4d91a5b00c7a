// The 50 ms scheduler `TimerBong` and the socket events: sending queued packets, taking and dispatching received
// ones, the login step, blinking, the turn and ready countdowns, bubble and decision time-outs, the connection
// check, the call-word time-out, and (while the item plug-in runs) its queue, a waiting settlement and the chest
// countdown. Also the keep-alive timer.
#pragma once
#include <cstdint>

#include "link/link_controls.h"
#include "table/tiles.h"

namespace qm {

struct Client;

constexpr int TimerBongInterval = 50;
constexpr int TimerKeepAliveInterval = 5000;
// Receive runs without a dispatched packet during a hand after which the table is given up (500 s).
constexpr long NoDataLimit = 5000;
constexpr Integer CmdKeepAlive = 24;
constexpr Integer CmdDealerDecision = 26;
constexpr Integer CmdItemPacket = 45;

// Makes the link's controls (Winsock1, TimerBong, TimerKeepAlive) on the client's loop and wires their events.
void CreateLinkControls(Client& c);
// The link's controls; CreateLinkControls must have run.
plat::WinsockControl& Winsock1(Client& c);
plat::Timer& TimerBong(Client& c);
plat::Timer& TimerKeepAlive(Client& c);
// Stops TimerBong from outside a tick's own flow (leaving the table), so that the running tick does not start it
// again when it ends.
void StopScheduler(Client& c);

// MainForm.TimerBong_Timer: one tick.
void TimerBong_Timer(Client& c);
// MainForm.Winsock1_DataArrival: received bytes to the receive ring (or, during the SOCKS5 handshake, to the
// proxy buffer).
void Winsock1_DataArrival(Client& c, long bytesTotal);
// MainForm.Winsock1_Close: the peer closed; the connection check notices.
void Winsock1_Close(Client& c);
// MainForm.TimerKeepAlive_Timer: queues the keep-alive command.
void TimerKeepAlive_Timer(Client& c);

// Appends received bytes to the receive ring as far as there is room; returns how many it took. A full ring
// takes nothing: the caller keeps the rest (the socket holds it back, so TCP slows the server down).
std::size_t AppendReceived(Client& c, const std::uint8_t* bytes, std::size_t count);
// Moves what waits (bytes after the proxy's reply, then the socket's) into the receive ring while there is room.
void PullReceived(Client& c);
// Drops a partial packet at the tail of the receive ring (the rest of it was lost with the connection), so that
// the stream stays aligned on whole packets for the next connection.
void DropPartialPacket(Client& c);
// Sends bytes straight on the socket (not through the send ring); false when the socket refused them.
bool SendStraight(Client& c, const std::uint8_t* bytes, std::size_t count);

// How long a peer that took the connection may keep the connecting client waiting for the answer to a request (a
// SOCKS5 request, the login): the connect itself has as long. After it the connection is given up as lost.
constexpr long long AnswerLimitMs = 10000;
// The request just sent wants its answer within AnswerLimitMs; the connection check watches the time.
void AwaitAnswer(Client& c);

// Waits (pumping) while the socket is connecting; the socket's own 10 s limit ends every connect. True when it is
// connected and no other connection or return to the hall started meanwhile.
enum class ConnectWait { Connected, Failed, Superseded };
ConnectWait WaitForConnected(Client& c);

} // namespace qm

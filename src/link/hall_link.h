// The link with the game hall's window: the hall's messages (connect now, leave when idle, leave, status query)
// and the answers, the leave packet, the return to the idle hall state, and the state a failed connection leaves.
#pragma once
#include <cstdint>

#include <string>

#include "platform/io/window_link.h"
#include "table/tiles.h"

namespace qm {

struct Client;

// Hall -> client.
constexpr std::uint32_t HallMsgConnect = 22;
constexpr std::uint32_t HallMsgLeaveIfIdle = 0x303;
constexpr std::uint32_t HallMsgLeave = 0x400;
constexpr std::uint32_t HallMsgQueryState = 0x465;
// Client -> hall.
constexpr std::uint32_t GameMsgNoSession = 22;
constexpr std::uint32_t GameMsgSessionUp = 0x303;
constexpr std::uint32_t GameMsgLeft = 0x400;
constexpr std::uint32_t GameMsgInHand = 0x465;
constexpr std::uint32_t GameMsgConnecting = 0x466;
constexpr std::uint32_t GameMsgHandStarted = 0x467;

constexpr Integer CmdTableState = 16;

// The status line of a lost or failed connection.
inline constexpr const char* DisconnectedLine = "已经与服务器断开连接，请重新入座！";

// The hall window, found by its caption HallTitle; 0 when there is none.
plat::Hwnd FindHallWindow(Client& c);
// Posts a data-less message to the hall window when it is there.
void PostToHall(Client& c, std::uint32_t msg);

// The main window's procedure: the four hall messages are answered here (result 0), every other message goes to
// the procedure it replaced.
long HallWndProc(Client& c, unsigned msg, long wParam, long lParam);
// Puts HallWndProc in front of the main window's procedure and makes the main window findable on the
// window-message channel by its caption. Always true.
bool InstallHallWndProc(Client& c);
// Puts the previous procedure back (the main window unloads).
void RemoveHallWndProc(Client& c);

// Tells the server the seat is given up (straight on the socket when connected), stops the scheduler.
void SendLeaveTable(Client& c);
// Back to the idle hall state: socket closed, scheduler stopped, table and plug-in cleared, window minimised.
void ResetTableForHall(Client& c);
// A connection ordered by the start-up or the hall did not come up, or dropped before a login was accepted: back
// to the idle hall state with the status line shown, the hall window restored and told that the client left.
void ConnectFailed(Client& c);

// Starts a direct connection to ServerHost:ServerPort with the login task due (it sends the login packet once the
// socket is up), and starts the scheduler. Used by the start-up and the hall's connect message.
void ConnectDirect(Client& c);

} // namespace qm

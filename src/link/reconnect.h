// Logging in again after the link dropped: the reconnect login made from the login packet (command 28) and the
// server's verdict on it (command 29).
#pragma once
#include "link/command_table.h"
#include "platform/core/vb.h"
#include "platform/core/vb_array.h"
#include "table/table_state.h"

namespace qm {

struct Client;

constexpr Integer CmdReconnect = 28;
// Byte 15 of the reconnect result (the low byte of Arg(3)): 1 accepted, anything else refused.
constexpr int ReconnectVerdictByte = 15;
constexpr Byte ReconnectAccepted = 1;

inline constexpr const char* ReconnectingLine = "正在重新连接服务器...";
inline constexpr const char* ReconnectedLine = "正在重连服务器，请等待...！";
inline constexpr const char* ReconnectRefusedText = "重连服务器失败，退出后请重新入座！";

using LoginPacketBytes = plat::VbArray<Byte, 1, PacketSize>;

// Turns the packet into the reconnect login in place (command 28, the last session code, ReconnectId) and
// connects again, directly (the login task sends it once the socket is up) or through the SOCKS5 proxy.
void ReconnectServer(Client& c, LoginPacketBytes& packet);
// The reconnect login's bytes: command, session code and reconnect id written into the packet.
void MakeReconnectLogin(const Client& c, LoginPacketBytes& packet);
// Command 29.
void OnReconnectResult(Client& c, CommandRecord& cmd);

void RegisterReconnectCommands(CommandTable& t);

} // namespace qm

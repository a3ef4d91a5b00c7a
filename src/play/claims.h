// The local player's claims, each one CmdOperation to the server. A meld claim first copies the hand tiles it
// uses (and for chi and peng the tile in play) into the next empty meld triple, where they wait for the server's
// confirmation; nothing here moves a picture or changes the hand's counters.
#pragma once
#include "link/play_commands.h"
#include "platform/core/vb.h"
#include "table/packet.h"

namespace qm {

struct Client;
using plat::Byte;
using plat::Integer;

// The operation command of the own seat with the code and three tile arguments, as queued.
CommandRecord OperationCommand(const Client& c, Integer op, Integer a1, Integer a2, Integer a3);
// A tile named in an operation: its code with the operation flag.
constexpr Integer OperationTile(Integer code) {
    return static_cast<Integer>((code & 0xFFF) | OperationTileFlag);
}

// Chi with the two concealed slots, lower rank first, and the tile in play.
void SendChi(Client& c, Integer first, Integer second);
// Peng on the tile in play with the first concealed pair of it; without such a pair the prompt is answered with a
// pass.
void SendPeng(Client& c, Byte tile);
// Kong on the discard with the three equal concealed tiles from the slot.
void SendKong(Client& c, Integer slot);
// Added kong: the concealed fourth tile of a peng.
void SendAddKong(Client& c, Integer slot);
// Concealed kong of the four equal concealed tiles from the slot.
void SendConcealedKong(Client& c, Integer slot);
// Declares the win; no tiles.
void SendHu(Client& c);

} // namespace qm

// The command dispatcher: keeps the session code of every received packet, checks the command's fields against
// what its handler needs, runs the handler, and hands the commands the client does not interpret to the item
// plug-in. Also the range checks the handlers' entries use.
#pragma once
#include "link/command_table.h"
#include "table/packet.h"

namespace qm {

struct Client;

constexpr Integer CmdUserLeft = 21;
constexpr Integer CmdReconnectResult = 29;
constexpr Integer CmdItemRelay1 = 44;
constexpr Integer CmdItemRelay2 = 45;
constexpr Integer CmdItemScore = 46;

// Applies RecvCommand (decoded from RecvPacket). A handler that meets a run-time error ends there; the client
// keeps running.
void DispatchCommand(Client& c, CommandRecord& cmd);
// The same without taking the session code: for a packet whose code was taken when it was first received.
void DispatchWithoutSessionCode(Client& c, CommandRecord& cmd);
// Takes the session code of RecvPacket (every command but the reconnect result).
void KeepSessionCode(Client& c);

// Range checks for the entries' CommandCheck functions.
bool IsSeatBit(long v);       // 1, 2, 4 or 8
bool IsTileCode(long code);   // honours 1..7, the three suits 1..9
bool IsTileOrNone(long code); // a tile code or 0
bool IsDie(long v);           // 1..6
bool IsOperation(long op);    // one of the operation bits
constexpr bool InRange(long v, long lo, long hi) {
    return v >= lo && v <= hi;
}

} // namespace qm

// The 272-byte packet of both directions, the command record that fills and reads its header, and the queuing
// side of the send ring. The scheduler's send task takes the packets out again (TakeQueuedPacket).
//
// Packet layout: bytes 2-3 command (big-endian), 5 reserved, 6 seat bit, 7 aux, 8-15 four 16-bit arguments
// (big-endian, negatives in two's complement), 16-271 body; 260-261 carry the session code.
#pragma once
#include <cstdint>
#include <span>

#include "platform/core/vb.h"
#include "platform/core/vb_array.h"
#include "table/table_state.h"

namespace qm {

struct Client;

using Packet = plat::VbArray<Byte, 0, PacketSize - 1>;

// The chat command: its body carries the chat text.
constexpr Integer CmdChat = 19;
// Body bytes the chat text may fill (100 characters, two bytes at most each).
constexpr int ChatTextBodyStart = 16;
constexpr std::size_t ChatTextMaxChars = 100;
constexpr int SessionCodeByte = 260;

// The decoded header of a received packet and the input of SendCommand.
struct CommandRecord {
    Integer Cmd = 0;
    Byte Reserved = 0;
    Byte Seat = 0;
    Byte Aux = 0;
    plat::VbArray<Integer, 0, 3> Arg;
};

// The packet of a command record: header, the chat text for the chat command, the session code.
// Returns false (and builds nothing) for a chat command without text. Clears ChatText for the chat command.
bool BuildCommandPacket(Client& c, const CommandRecord& cmd, Packet& out);
// Builds the record's packet and queues it, then wakes the send task. A chat command without text is dropped
// without waking it. Returns true when the packet was queued; false when dropped or the ring is full.
bool SendCommand(Client& c, const CommandRecord& cmd);
// Queues a ready-made packet (from the item plug-in) after writing the session code into its bytes 260-261.
// Only a packet of exactly 272 bytes is taken; anything else is refused untouched.
bool SendRawPacket(Client& c, std::span<Byte> packet);
// Empties both rings: read and write indexes to 0; what the rings held is never sent or dispatched.
void ResetRings(Client& c);

// Whole packets waiting in the send ring (0..128).
Long PacketsWaiting(const Client& c);
// Takes the oldest waiting packet out of the send ring; false when none waits.
bool TakeQueuedPacket(Client& c, Packet& out);

} // namespace qm

#include "table/packet.h"

#include <algorithm>
#include <string>

#include "client/client.h"
#include "platform/core/text.h"

namespace qm {

namespace {

void PutWord(Packet& p, int at, Integer value) {
    const auto u = static_cast<std::uint16_t>(value);
    p[at] = static_cast<Byte>(u >> 8);
    p[at + 1] = static_cast<Byte>(u & 0xFF);
}

// Writes each character's code in the ANSI code page: one byte for a single-byte character, lead byte then
// trail byte for a double-byte one. A code of three hex digits has no byte form and is left out.
void PutChatText(Packet& p, const std::string& text) {
    int at = ChatTextBodyStart;
    for (char32_t ch : plat::ToU32(text)) {
        const unsigned code = plat::AnsiCode(plat::FromU32(std::u32string_view(&ch, 1)));
        if (code <= 0xFF) {
            p[at++] = static_cast<Byte>(code);
        } else if (code >= 0x1000) {
            p[at++] = static_cast<Byte>(code >> 8);
            p[at++] = static_cast<Byte>(code & 0xFF);
        }
    }
}

void PutSessionCode(Client& c, Byte* bytes) {
    bytes[SessionCodeByte] = c.link.SessionCode[0];
    bytes[SessionCodeByte + 1] = c.link.SessionCode[1];
}

// Appends one packet at the tail; refuses it when 128 packets already wait, so none of them is overwritten.
bool Enqueue(Client& c, const Byte* bytes) {
    TableState& t = c.table;
    if (t.SendCount >= RingPackets) return false;
    for (Long i = 0; i < PacketSize; ++i) {
        t.SendRing[t.SendWrite] = bytes[i];
        t.SendWrite = (t.SendWrite + 1) % RingSize;
    }
    ++t.SendCount;
    return true;
}

void WakeSender(Client& c) {
    c.link.SendTaskOn = true;
    c.link.SendTaskTicks = 0;
}

} // namespace

bool BuildCommandPacket(Client& c, const CommandRecord& cmd, Packet& out) {
    out.Fill(0);
    PutWord(out, 2, cmd.Cmd);
    out[5] = cmd.Reserved;
    out[6] = cmd.Seat;
    out[7] = cmd.Aux;
    for (int j = 0; j <= 3; ++j)
        PutWord(out, 8 + 2 * j, cmd.Arg[j]);
    if (out[3] == CmdChat) {
        std::string& text = c.window.ChatText;
        if (text.empty()) return false;
        if (plat::Len(text) > ChatTextMaxChars) text = plat::Left(text, ChatTextMaxChars);
        PutChatText(out, text);
        text.clear();
    }
    PutSessionCode(c, out.data());
    return true;
}

bool SendCommand(Client& c, const CommandRecord& cmd) {
    Packet p;
    if (!BuildCommandPacket(c, cmd, p)) return false;
    const bool queued = Enqueue(c, p.data());
    // A full ring still has packets to send, so the sender is woken either way.
    WakeSender(c);
    return queued;
}

bool SendRawPacket(Client& c, std::span<Byte> packet) {
    if (packet.size() != static_cast<std::size_t>(PacketSize)) return false;
    PutSessionCode(c, packet.data());
    const bool queued = Enqueue(c, packet.data());
    WakeSender(c);
    return queued;
}

void ResetRings(Client& c) {
    c.link.ReceiveRead = 0;
    c.link.ReceiveWrite = 0;
    c.table.SendRead = 0;
    c.table.SendWrite = 0;
    c.table.SendCount = 0;
}

Long PacketsWaiting(const Client& c) {
    return c.table.SendCount;
}

bool TakeQueuedPacket(Client& c, Packet& out) {
    TableState& t = c.table;
    if (t.SendCount <= 0) return false;
    for (Long i = 0; i < PacketSize; ++i) {
        out[i] = t.SendRing[t.SendRead];
        t.SendRead = (t.SendRead + 1) % RingSize;
    }
    --t.SendCount;
    return true;
}

} // namespace qm

/*
 * Turns raw packet fields into values for the command handlers: seats into view positions, byte
 * runs into numbers or UTF-8 text. The readers take an offset into the packet and leave the packet
 * unchanged.
 */
#include "link/command_util.h"

#include "client/client.h"
#include "platform/core/text.h"
#include "table/sound.h"

namespace qm {

Integer ViewOfPacketSeat(const Client& c, Byte seat) {
    return ViewOfSeat(c.table.SeatView[0].SeatFlag, static_cast<Byte>(seat & 15));
}

void PlayEffect(Client& c, Integer n) {
    if (c.sound.SoundOn != -1) return;
    PlayWave(c, c.sound.SoundFiles[n], false);
    SetWaveVolume(c, 3000);
}

std::uint64_t ReadUInt64LE(const Packet& p, int at) {
    std::uint64_t v = 0;
    // Starts at the highest byte and works down to the lowest: bytes 01 02 00 00 00 00 00 00 give
    // 0x0201, or 513. The caller must keep at + 7 inside the packet.
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[at + i];
    return v;
}

std::int64_t ReadInt64LE(const Packet& p, int at) {
    return static_cast<std::int64_t>(ReadUInt64LE(p, at));
}

std::uint32_t ReadUInt16BE(const Packet& p, int at) {
    return (static_cast<std::uint32_t>(p[at]) << 8) | p[at + 1];
}

std::uint32_t ReadUInt32BE(const Packet& p, int at) {
    return (static_cast<std::uint32_t>(p[at]) << 24) | (static_cast<std::uint32_t>(p[at + 1]) << 16) |
           (static_cast<std::uint32_t>(p[at + 2]) << 8) | p[at + 3];
}

std::string ReadByteText(const Packet& p, int at, int count) {
    std::string gbk;
    for (int i = at; i < at + count && i < PacketSize; ++i) {
        if (p[i] == 0) break;
        gbk.push_back(static_cast<char>(p[i]));
    }
    return plat::GbkToUtf8(gbk);
}

std::string ReadGbkText(const Packet& p, int at, int count) {
    std::string gbk;
    for (int i = at; i < at + count && i < PacketSize;) {
        const Byte b = p[i];
        if (b == 0) break;
        gbk.push_back(static_cast<char>(b));
        // Both bytes are taken together, because the second one can be below 128 and must not be
        // read as a character of its own.
        if (b >= 128 && i + 1 < PacketSize) {
            gbk.push_back(static_cast<char>(p[i + 1]));
            i += 2;
        } else {
            ++i;
        }
    }
    return plat::GbkToUtf8(gbk);
}

} // namespace qm

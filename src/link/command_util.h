// Small helpers the dispatcher's command handlers share: the seat a packet names as a view position, the effect
// sounds, body numbers and texts.
#pragma once
#include <cstdint>
#include <string>

#include "table/packet.h"
#include "table/tiles.h"

namespace qm {

struct Client;

// The view position of a seat bit (its low nibble) seen from the own seat.
Integer ViewOfPacketSeat(const Client& c, Byte seat);
// Plays SoundFiles(n) once while the effects are on.
void PlayEffect(Client& c, Integer n);

// Little-endian numbers of the packet body.
std::int64_t ReadInt64LE(const Packet& p, int at);
std::uint64_t ReadUInt64LE(const Packet& p, int at);
// Big-endian numbers.
std::uint32_t ReadUInt16BE(const Packet& p, int at);
std::uint32_t ReadUInt32BE(const Packet& p, int at);
// Text of one byte per character (in the system code page), up to the first zero byte or `count` bytes.
std::string ReadByteText(const Packet& p, int at, int count);
// GBK text: a byte of 128 or more starts a two-byte character; a zero byte ends it; at most `count` bytes.
std::string ReadGbkText(const Packet& p, int at, int count);

// The countdown label: caption, colour, visibility, placed next to the clock picture.
constexpr long NumberGreen = 0xFF00;

} // namespace qm

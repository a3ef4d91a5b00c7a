// The receive step: one 272-byte packet out of the receive ring, its header decoded, and the two commands the step
// handles itself, the seat name (3) and the chat line (19), with the chat word filter.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "table/packet.h"

namespace qm {

struct Client;

constexpr Integer CmdSeatName = 3;
constexpr Integer CmdWildTiles = 14;
constexpr Integer CmdSettlement = 17;

// Chat kinds (Arg(0) of a chat packet).
constexpr Integer ChatFree = 0;
constexpr Integer ChatCustomPhrase = 1;
constexpr Integer ChatBuiltinPhrase = 2;

// Body bytes 236-239 of a chat packet, big-endian: one of these marks a packet of the item plug-in.
constexpr long PropMarkerA = 272;
constexpr long PropMarkerB = 260;

// The header of a packet as the client reads it: command byte 3, Reserved byte 5, the low nibble of byte 6 as
// Seat, Aux byte 7; the four arguments from bytes 8-15 as signed big-endian words for the settlement (17),
// unsigned ones for the wild tiles (14), and the low byte alone for every other command.
void DecodeHeader(const Packet& packet, CommandRecord& out);

// Takes the packet at ReceiveRead into RecvPacket and RecvCommand and moves ReceiveRead past it; handles the
// seat-name and chat commands. Called only when a whole packet waits.
void TakePacket(Client& c);

// The chat line with each of the filter's words removed, in the list's order, letter case exact.
std::string FilterChatText(std::string_view text);

// The visible chat text of a chat packet: body bytes 16-215 in GBK up to the first zero byte, as UTF-8.
std::string ChatPacketText(const Packet& packet);
// Text of a field in GBK (account names as the login writes them, nicknames, notices), up to the first zero byte or
// `count` bytes; a lead byte in the field's last byte stays alone.
std::string GbkFieldText(const Packet& packet, int first, int count);
// Text written one character per byte (avatar codes, voice-file parts), up to the first zero byte or `count` bytes.
std::string OneBytePerCharText(const Packet& packet, int first, int count);

// The voice file of a quick phrase: "v" & pack & id & sex & digit & letter & phrase & ".wav" under the voice
// folder. Empty when the letter is not 'a'..'z', the phrase not 0..99, or the pack or id holds anything but
// [0-9A-Za-z]: such a phrase plays no sound.
std::string QuickPhraseVoiceFile(std::string_view voiceFolder, std::string_view pack, std::string_view id, int sex,
                                 int digit, long letter, long phrase);

} // namespace qm

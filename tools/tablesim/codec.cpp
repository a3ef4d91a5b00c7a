/*
 * Encodes and decodes the fixed-size packets of a tile game between table server and client, and
 * renders them as log text. Each server packet starts in MakePacket, which zeroes the buffer and
 * writes the command, seat and four big-endian arguments; the builder then fills body fields at
 * fixed offsets from byte 16 on. Session bytes 260 and 261 are left at zero by the builders, so
 * StampSession has to run on the finished packet. In the other direction ParseLogin extracts login
 * data and CheckClientPacket lists deviations from the expected layout. Describe and HexDump read
 * packets of both directions, so a change of offset in a builder needs the same change there.
 */
#include "codec.h"

#include <cstdio>
#include <stdexcept>

#include "platform/core/text.h"

namespace tablesim {

namespace {

void PutU16Be(Packet& p, std::size_t pos, std::uint16_t v) {
    p[pos] = static_cast<std::uint8_t>(v >> 8);
    p[pos + 1] = static_cast<std::uint8_t>(v & 0xFF);
}

// The highest byte goes first: i = 0 shifts by 24 and i = 3 by 0, so 0x01020304 is stored as 01 02
// 03 04.
void PutU32Be(Packet& p, std::size_t pos, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[pos + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// Writes the low `bytes` bytes of v, lowest first, and drops the rest; 300 in 2 bytes becomes 2C
// 01. At most 8 bytes make sense, because a larger count would shift a 64-bit value by its full
// width.
void PutLe(Packet& p, std::size_t pos, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        p[pos + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Arguments 0 to 3 sit at bytes 8, 10, 12 and 14. A j of 4 would already land in the body at byte
// 16.
void PutArg(Packet& p, int j, std::uint16_t v) {
    PutU16Be(p, 8 + 2 * j, v);
}

// One byte a character (accounts, avatar codes, voice parts, the advertisement address).
void PutBytes(Packet& p, std::size_t pos, std::size_t maxLen, std::string_view s) {
    // A text of exactly maxLen bytes is accepted and then has no zero behind it within the field.
    // Shorter texts end in the zeros MakePacket left, as nothing is padded here.
    if (s.size() > maxLen) throw std::invalid_argument("field too long: " + std::string(s));
    for (std::size_t i = 0; i < s.size(); ++i)
        p[pos + i] = static_cast<std::uint8_t>(s[i]);
}

// GBK text cut at a character boundary so that it fits maxBytes.
void PutGbk(Packet& p, std::size_t pos, std::size_t maxBytes, std::string_view utf8) {
    std::string gbk = plat::Utf8ToGbk(utf8);
    std::size_t n = 0;
    while (n < gbk.size()) {
        // In GBK a lead byte of 0x80 or above starts a two-byte character. With maxBytes 2, an
        // ASCII letter followed by a Chinese character yields n = 1: the second character would
        // need bytes 2 and 3, so it is dropped whole instead of being split.
        std::size_t len = static_cast<std::uint8_t>(gbk[n]) >= 0x80 ? 2 : 1;
        // The second test stops at a lead byte that ends the string without its partner, so that
        // half character is not sent either.
        if (n + len > maxBytes || n + len > gbk.size()) break;
        n += len;
    }
    for (std::size_t i = 0; i < n; ++i)
        p[pos + i] = static_cast<std::uint8_t>(gbk[i]);
}

// Fields the client reads as pairs of bytes, one double-byte character each: every character must be one.
void PutDoubleByte(Packet& p, std::size_t pos, std::size_t maxChars, std::string_view utf8) {
    std::string gbk = plat::Utf8ToGbk(utf8);
    // Unlike PutGbk this refuses a text that is too long instead of cutting it. The odd-length
    // test also guarantees that gbk[i + 1] exists in the loop below.
    if (gbk.size() % 2 != 0 || gbk.size() > 2 * maxChars)
        throw std::invalid_argument("not a double-byte text that fits: " + std::string(utf8));
    for (std::size_t i = 0; i < gbk.size(); i += 2) {
        // An even length alone proves nothing: two ASCII letters pass the size check and are
        // caught only here, at the first byte of a pair. Bytes of earlier pairs may already be
        // written when this throws, so the packet must be discarded.
        if (static_cast<std::uint8_t>(gbk[i]) < 0x80)
            throw std::invalid_argument("single-byte character in a double-byte field: " + std::string(utf8));
        p[pos + i] = static_cast<std::uint8_t>(gbk[i]);
        p[pos + i + 1] = static_cast<std::uint8_t>(gbk[i + 1]);
    }
}

std::string ReadAscii(const Packet& p, std::size_t pos, std::size_t maxLen) {
    std::string s;
    // The length test comes first, so a field filled to its last byte ends at maxLen without
    // reading the neighbouring field.
    for (std::size_t i = 0; i < maxLen && p[pos + i] != 0; ++i)
        s += static_cast<char>(p[pos + i]);
    return s;
}

std::string ReadGbk(const Packet& p, std::size_t pos, std::size_t maxLen) {
    return plat::GbkFieldToUtf8(p.data() + pos, maxLen);
}

// Printable form of a byte string: plain ASCII as is, other bytes as \xNN (account names are one byte a char).
std::string Quote(std::string_view s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        // Quote and backslash are escaped as hex too, so the closing quote in the log is
        // unambiguous. A byte 0x22 comes out as \x22.
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return out + "\"";
}

std::string QuoteUtf8(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

std::string Num(std::uint64_t v) {
    return std::to_string(v);
}

// True for exactly one seat. The seat byte can also hold a mask of several seats, such as 15 for
// all four, or 0, and both give false.
bool IsSeatBit(int s) {
    return s == 1 || s == 2 || s == 4 || s == 8;
}

// Prints only the low byte of an argument, so 0x0102 shows as 2.
std::string Lo(const Header& h, int j) {
    return std::to_string(h.arg[j] & 0xFF);
}

} // namespace

// Both item relay commands share one name; Describe prints the command number beside it, which
// keeps them apart in the log.
std::string_view CommandName(int cmd) {
    switch (cmd) {
    case kCmdDeal:
        return "Deal";
    case kCmdDiscard:
        return "Discard";
    case kCmdSeatName:
        return "SeatName";
    case kCmdNewHand:
        return "NewHand";
    case kCmdDraw:
        return "Draw";
    case kCmdPrompt:
        return "Prompt";
    case kCmdOperation:
        return "Operation";
    case kCmdHandResult:
        return "HandResult";
    case kCmdWildTiles:
        return "WildTiles";
    case kCmdRevealHand:
        return "RevealHand";
    case kCmdTableState:
        return "TableState";
    case kCmdSettlement:
        return "Settlement";
    case kCmdLogin:
        return "Login";
    case kCmdChat:
        return "Chat";
    case kCmdUserInfo:
        return "UserInfo";
    case kCmdUserLeft:
        return "UserLeft";
    case kCmdTableClosed:
        return "TableClosed";
    case kCmdPlayerReady:
        return "PlayerReady";
    case kCmdKeepAlive:
        return "KeepAlive";
    case kCmdDealerDecision:
        return "DealerDecision";
    case kCmdReconnect:
        return "Reconnect";
    case kCmdReconnectResult:
        return "ReconnectResult";
    case kCmdTableRestore:
        return "TableRestore";
    case kCmdTableInfo:
        return "TableInfo";
    case kCmdItemRelay44:
    case kCmdItemRelay45:
        return "ItemRelay";
    case kCmdItemScore:
        return "ItemScore";
    case kCmdCoinsChange:
        return "CoinsChange";
    case kCmdSeatCoinsChange:
        return "SeatCoinsChange";
    default:
        return "Unknown";
    }
}

// Takes the header apart without judging it. Bytes 0, 1 and 4 have no place in the result, so
// CheckClientPacket tests them on the packet itself.
Header ReadHeader(const Packet& p) {
    Header h;
    h.cmdHigh = p[2];
    h.cmd = p[3];
    h.reserved = p[5];
    h.seat = p[6];
    h.aux = p[7];
    for (int j = 0; j < 4; ++j)
        h.arg[j] = GetU16Be(p, 8 + 2 * j);
    return h;
}

std::uint16_t GetU16Le(const Packet& p, std::size_t pos) {
    return static_cast<std::uint16_t>(p[pos] | (p[pos + 1] << 8));
}
// Starts at the highest address and shifts downwards, so bytes 01 02 00 00 give 0x0201 = 513.
// Signed fields are read through this and cast to int32 by the caller.
std::uint32_t GetU32Le(const Packet& p, std::size_t pos) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | p[pos + i];
    return v;
}
std::uint64_t GetU64Le(const Packet& p, std::size_t pos) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[pos + i];
    return v;
}
std::uint16_t GetU16Be(const Packet& p, std::size_t pos) {
    return static_cast<std::uint16_t>((p[pos] << 8) | p[pos + 1]);
}
std::uint32_t GetU32Be(const Packet& p, std::size_t pos) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | p[pos + i];
    return v;
}

// Works on a finished packet: the builders write neither of these two bytes, so stamping
// overwrites no field of theirs.
void StampSession(Packet& p, std::array<std::uint8_t, 2> code) {
    p[260] = code[0];
    p[261] = code[1];
}

std::array<std::uint8_t, 2> ReadSession(const Packet& p) {
    return {p[260], p[261]};
}

Packet MakePacket(int cmd, std::uint8_t seat, std::uint16_t a0, std::uint16_t a1, std::uint16_t a2, std::uint16_t a3) {
    // The empty braces zero the whole packet. Builders rely on it: unused fields must read as
    // zero, and short texts get their terminator from it.
    Packet p{};
    // The command is written as 16 bits, big-endian, so its low byte lands in byte 3, where
    // ReadHeader takes cmd from, and any high part in byte 2.
    PutU16Be(p, 2, static_cast<std::uint16_t>(cmd));
    p[6] = seat;
    PutArg(p, 0, a0);
    PutArg(p, 1, a1);
    PutArg(p, 2, a2);
    PutArg(p, 3, a3);
    return p;
}

// ---- server to client -------------------------------------------------------------------------------------

Packet BuildLoginResult(int result, int timeoutLimit, int turnLimitSeconds, std::string_view adUrl) {
    Packet p =
        MakePacket(kCmdLogin, 0, static_cast<std::uint16_t>(timeoutLimit & 0xFF),
                   static_cast<std::uint16_t>((turnLimitSeconds / 2) & 0x0F), 0, static_cast<std::uint16_t>(result));
    PutBytes(p, 16, 100, adUrl);
    return p;
}

Packet BuildSeatName(std::uint8_t seatBit, std::string_view account) {
    Packet p = MakePacket(kCmdSeatName, seatBit);
    PutBytes(p, 16, 16, account);
    return p;
}

// A nickname that is too long is cut, but the location, level and title must be pure double-byte
// text that fits, or the build throws, as it does for account, avatar and voice fields that are
// too long.
Packet BuildUserInfo(const UserInfo& u) {
    Packet p = MakePacket(kCmdUserInfo, u.seat);
    PutGbk(p, 16, 32, u.nickname);
    PutBytes(p, 48, 16, u.avatar);
    p[64] = u.sex;
    PutDoubleByte(p, 72, 4, u.location);
    PutLe(p, 80, u.points, 8);
    PutLe(p, 88, u.credit, 8);
    PutLe(p, 96, u.coins, 8);
    PutDoubleByte(p, 112, 8, u.level);
    // The signed counters are sent as 32-bit two's complement, so -1 becomes FF FF FF FF. Describe
    // recognises such a value by the top bit of its last byte.
    PutLe(p, 152, static_cast<std::uint32_t>(u.logins), 4);
    PutLe(p, 156, static_cast<std::uint32_t>(u.drops), 4);
    PutLe(p, 160, static_cast<std::uint32_t>(u.wins), 4);
    PutLe(p, 164, static_cast<std::uint32_t>(u.losses), 4);
    PutBytes(p, 168, 16, u.account);
    PutDoubleByte(p, 184, 12, u.title);
    p[208] = u.ready ? 1 : 0;
    PutBytes(p, 210, 8, u.voicePack);
    PutBytes(p, 218, 8, u.voiceId);
    PutLe(p, 226, u.userId, 8);
    PutLe(p, 234, static_cast<std::uint32_t>(u.wealth), 4);
    p[238] = u.wealthCaption;
    p[255] = u.noItems ? 1 : 0;
    return p;
}

Packet BuildTableWait(bool shuffle, bool showShuffleNow, std::int32_t wealth) {
    // Seat 15 sets all four seat bits. The last argument holds the sub-state, which decides how
    // Describe reads the rest of the packet.
    Packet p = MakePacket(kCmdTableState, 15, 0, shuffle ? 1 : 0, showShuffleNow ? 1 : 0, kTableStateWait);
    PutLe(p, 16, static_cast<std::uint32_t>(wealth), 4);
    return p;
}

// The seat byte carries a mask here: seats 1 and 4 still present give 5.
Packet BuildTableLeft(std::uint8_t presentMask) {
    return MakePacket(kCmdTableState, presentMask, 0, 0, 0, kTableStateLeft);
}

Packet BuildTableSeated(std::uint8_t dealerBit, std::int32_t reconnectId) {
    Packet p = MakePacket(kCmdTableState, dealerBit, 0, 0, 0, kTableStateSeated);
    // ParseLogin reads the reconnect id of a client packet at this same offset, 268, so both sides
    // of the exchange must move together.
    PutLe(p, 268, static_cast<std::uint32_t>(reconnectId), 4);
    return p;
}

// The second mask does not fit in the seat byte beside the first and travels in argument 1.
Packet BuildTableNoCoins(std::uint8_t keepMask, std::uint8_t changeRoomMask) {
    return MakePacket(kCmdTableState, keepMask, 0, changeRoomMask, 0, kTableStateNoCoins);
}

Packet BuildPlayerReady(std::uint8_t seatBit, std::string_view account) {
    Packet p = MakePacket(kCmdPlayerReady, seatBit, 0, 0, 0, 1);
    PutBytes(p, 16, 16, account);
    return p;
}

Packet BuildNewHand(std::uint8_t dealerBit, std::array<int, 4> dice, std::uint8_t diceDouble) {
    Packet p =
        MakePacket(kCmdNewHand, dealerBit, static_cast<std::uint16_t>(dice[0]), static_cast<std::uint16_t>(dice[1]),
                   static_cast<std::uint16_t>(dice[2]), static_cast<std::uint16_t>(dice[3]));
    p[16] = diceDouble;
    return p;
}

Packet BuildWildTiles(std::uint8_t dealerBit, int die0, int die1, std::array<std::uint8_t, 3> wildArgs) {
    // Both dice share argument 0, first die in the high byte: 3 and 5 are sent as 0x0305. The mask
    // on the second die keeps it from spilling into the first.
    return MakePacket(kCmdWildTiles, dealerBit, static_cast<std::uint16_t>((die0 << 8) | (die1 & 0xFF)), wildArgs[0],
                      wildArgs[1], wildArgs[2]);
}

Packet BuildDeal(std::uint8_t ownBit, int countPerSeat, const std::vector<std::uint8_t>& tiles) {
    Packet p = MakePacket(kCmdDeal, ownBit, 0, static_cast<std::uint16_t>(countPerSeat));
    // Tiles after the twelfth are dropped without an error, and slots without a tile stay zero,
    // which Describe shows as a dash. Each slot is two bytes, low byte first, unlike the
    // big-endian header arguments, so slot k starts at 16 + 2k and the last ends at byte 39.
    for (std::size_t k = 0; k < tiles.size() && k < 12; ++k)
        PutLe(p, 16 + 2 * k, tiles[k], 2);
    return p;
}

Packet BuildDraw(std::uint8_t seatBit, std::uint8_t tile) {
    // The tile goes into arguments 0 and 3; Describe reads it from argument 3, where 0 prints as a
    // dash.
    return MakePacket(kCmdDraw, seatBit, tile, 0, 0, tile);
}

Packet BuildPrompt(std::uint8_t seatBit, int allowedOps, int countdownSeconds) {
    // The operations are a bit set cut to eight bits, so several can be offered at once, whereas a
    // client's answer must name exactly one.
    Packet p = MakePacket(kCmdPrompt, seatBit, static_cast<std::uint16_t>(allowedOps & 0xFF));
    // The countdown is a single byte, so 256 seconds would be sent as 0.
    p[100] = static_cast<std::uint8_t>(countdownSeconds);
    return p;
}

Packet BuildDiscard(std::uint8_t seatBit, std::uint8_t tile, bool fromInside) {
    return MakePacket(kCmdDiscard, seatBit, 0, fromInside ? 1 : 0, 0,
                      static_cast<std::uint16_t>(kDiscardTileFlag | tile));
}

Packet BuildOperation(std::uint8_t seatBit, int op, std::array<std::uint8_t, 3> tiles,
                      std::array<std::uint8_t, 4> huKind) {
    // A zero tile marks an unused slot and must stay zero without the flag, because Describe tests
    // the whole argument against zero before it prints a tile.
    auto flagged = [](std::uint8_t t) { return static_cast<std::uint16_t>(t ? (kOperationTileFlag | t) : 0); };
    Packet p = MakePacket(kCmdOperation, seatBit, static_cast<std::uint16_t>(op), flagged(tiles[0]), flagged(tiles[1]),
                          flagged(tiles[2]));
    // The four kind bytes are sent for a hu only; with other operations huKind is ignored and
    // bytes 16 to 19 remain zero.
    if (op == kOpHu)
        for (int i = 0; i < 4; ++i)
            p[16 + i] = huKind[i];
    return p;
}

Packet BuildReveal(std::uint8_t seatBit, const std::vector<std::uint8_t>& tiles) {
    Packet p = MakePacket(kCmdRevealHand, seatBit);
    for (std::size_t k = 0; k < tiles.size() && k < 4; ++k)
        PutArg(p, static_cast<int>(3 - k), tiles[k]);
    return p;
}

Packet BuildHandResult(const HandResult& r) {
    // Amounts are split into a sign and a magnitude. A total of -250 sets argument 1 to 0 and
    // writes 250 at byte 16; zero counts as positive. The subtotal follows the same scheme with
    // its sign at byte 25 and magnitude at byte 26.
    Packet p = MakePacket(kCmdHandResult, r.seatBit, 0, r.total >= 0 ? 1 : 0);
    PutLe(p, 16, static_cast<std::uint64_t>(r.total >= 0 ? r.total : -r.total), 8);
    p[25] = r.subtotal >= 0 ? 1 : 0;
    PutLe(p, 26, static_cast<std::uint64_t>(r.subtotal >= 0 ? r.subtotal : -r.subtotal), 8);
    p[35] = r.capped ? 1 : 0;
    p[36] = r.drawn ? 1 : 0;
    PutGbk(p, 46, 20, r.winnerLine);
    return p;
}

// Here bytes 8 to 15 are not four 16-bit arguments but four pairs of a code byte and a value byte,
// written over the header area after MakePacket. The body mixes byte orders: the coins are
// little-endian, while the values at 86, 88 and 90 are big-endian.
Packet BuildSettlement(const Settlement& s) {
    Packet p = MakePacket(kCmdSettlement, s.seatBit);
    p[8] = 2; // SeatScore(1): the hand score, sign in the value, magnitude M1 below
    p[9] = s.score >= 0 ? 1 : 0;
    p[10] = 14; // SeatScore(13): money unit, 1 = coins
    p[11] = 1;
    p[12] = 255; // skipped item; its value byte is the coins' sign
    p[13] = s.coins >= 0 ? 1 : 0;
    p[14] = 255;
    p[15] = 0;
    // Only the magnitude is stored; its sign is byte 13, the value byte of the third pair above.
    PutLe(p, 16, static_cast<std::uint64_t>(s.coins >= 0 ? s.coins : -s.coins), 8);
    PutDoubleByte(p, 24, 8, s.level);
    for (int k = 0; k < 4; ++k)
        p[40 + k] = k < s.paidKongs ? 1 : 0;
    std::uint32_t m1 = static_cast<std::uint32_t>(s.score >= 0 ? s.score : -s.score);
    // The magnitude must stay within 15 bits, so 32767 is still sent and 32768 throws instead of
    // setting the top bit of the 16-bit field.
    if (m1 > 0x7FFF) throw std::invalid_argument("hand score too large for M1");
    PutU16Be(p, 86, static_cast<std::uint16_t>(m1));
    PutU16Be(p, 88, 0);
    if (s.roomBase > 0x7FFFFFFF) throw std::invalid_argument("room base too large");
    PutU32Be(p, 90, s.roomBase);
    for (int k = 0; k < 4; ++k)
        p[94 + k] = s.huFlags[k];
    // Fills the twelve pairs in bytes 117 to 140 with 255 and 0, the same skipped pair as in bytes
    // 14 and 15; leaving them zero would give them code 0 instead.
    for (int k = 0; k < 12; ++k) {
        p[117 + 2 * k] = 255;
        p[118 + 2 * k] = 0;
    }
    return p;
}

Packet BuildChat(std::uint8_t seatBit, std::array<std::uint16_t, 4> args, const Packet& textSource) {
    Packet p = MakePacket(kCmdChat, seatBit, args[0], args[1], args[2], args[3]);
    // Copies the 200 text bytes raw, with no decoding or cutting. Whatever the source holds from
    // byte 216 on, its session code included, is left behind, so the result needs its own stamp.
    for (std::size_t i = 16; i < 216; ++i)
        p[i] = textSource[i];
    return p;
}

namespace {
// The built-in phrases by list row; the numbers on the wire skip 4.
constexpr std::array<std::string_view, 14> kQuickPhrases = {"想跑了是吧,全国都解放了!",
                                                            "别磨叽了,快打!",
                                                            "要不我先睡一觉?",
                                                            "快点!",
                                                            "愣嘛神,相面了?",
                                                            "嘛钱不钱的，乐呵乐呵得了!",
                                                            "打大不打小，打小胡不了!",
                                                            "水上后门 -都是对儿!",
                                                            "满把十三不靠!",
                                                            "全是字儿了!",
                                                            "混都浆了!",
                                                            "会玩吗?净放生张!",
                                                            "吊了?",
                                                            "还玩吗?别过话!"};
} // namespace

bool IsQuickPhraseNumber(int number) {
    // Numbers run from 1 to 15 without 4, which makes fourteen values, one for each row of the
    // phrase table.
    return number >= 1 && number <= 15 && number != 4;
}

std::string_view QuickPhraseText(int number) {
    if (!IsQuickPhraseNumber(number)) return {};
    // Closes the gap at 4: number 3 maps to row 2, number 5 to row 3 and number 15 to row 13. Any
    // number outside the set has been turned into an empty text before this, so the index stays
    // within the table.
    return kQuickPhrases[static_cast<std::size_t>(number < 4 ? number - 1 : number - 2)];
}

Packet BuildQuickPhrase(std::uint8_t seatBit, int number, std::string_view nickname) {
    Packet p = MakePacket(kCmdChat, seatBit, 2, 0, 97, static_cast<std::uint16_t>(number));
    // The text is put together in UTF-8 and cut to 200 bytes of GBK, so a long nickname costs the
    // end of the phrase. A number that is no phrase still gives a packet, with the nickname and
    // lead-in alone.
    PutGbk(p, 16, 200, std::string(nickname) + "说道： " + std::string(QuickPhraseText(number)));
    return p;
}

Packet BuildUserLeft(std::uint8_t seatBit, std::string_view account, bool raiseFirstChar, bool shortCountdown) {
    Packet p = MakePacket(kCmdUserLeft, seatBit, 0, shortCountdown ? 1 : 0);
    PutBytes(p, 16, 16, account);
    // An empty account has no first character to raise, so it leaves the flag at zero as well.
    if (raiseFirstChar && !account.empty()) {
        // Byte 8 tells the reader that the first character was raised by one: "abc" is sent as
        // "bbc", and Describe subtracts one again when it sees the flag. Flag and change must stay
        // together or the name reads wrong.
        p[8] = 1;
        p[16] = static_cast<std::uint8_t>(p[16] + 1);
    }
    return p;
}

Packet BuildTableClosed(std::string_view noticeUtf8) {
    Packet p = MakePacket(kCmdTableClosed, 0);
    // The limit of 199 leaves byte 215 at zero, so the notice always ends inside the 200-byte
    // field that Describe reads.
    PutGbk(p, 16, 199, noticeUtf8);
    return p;
}

Packet BuildItemScore(const std::array<std::int32_t, 4>& coins) {
    Packet p = MakePacket(kCmdItemScore, 0);
    for (int s = 0; s < 4; ++s)
        for (int b = 0; b < 4; ++b)
            p[16 + 4 * s + b] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(coins[s]) >> (8 * b));
    return p;
}

Packet BuildDealerDecision(std::uint8_t seatBit, int kind, int accepted) {
    return MakePacket(kCmdDealerDecision, seatBit, 0, static_cast<std::uint16_t>(kind), 0,
                      static_cast<std::uint16_t>(accepted));
}

Packet BuildReconnectResult(bool accepted) {
    return MakePacket(kCmdReconnectResult, 0, 0, 0, 0, accepted ? 1 : 0);
}

// ---- client to server ------------------------------------------------------------------------------------

LoginRequest ParseLogin(const Packet& p) {
    LoginRequest r;
    r.account = ReadAscii(p, 16, 16);
    // The credential has no length field. It is taken to run from byte 32 to the last non-zero
    // byte, so zeros inside it count and zeros at its end do not: a last non-zero byte at 51 gives
    // a length of 20.
    std::size_t last = 0;
    for (std::size_t i = 32; i < kPacketSize; ++i) {
        // The reconnect login carries the session code and the reconnect id behind the credential.
        if (p[3] == kCmdReconnect && (i == 260 || i == 261 || i >= 268)) continue;
        if (p[i] != 0) last = i - 32 + 1;
    }
    r.credentialLength = last;
    // Session and reconnect id are filled for both kinds of login, but carry meaning only for a
    // reconnect; in a plain login the same bytes count towards the credential.
    r.session = ReadSession(p);
    r.reconnectId = static_cast<std::int32_t>(GetU32Le(p, 268));
    return r;
}

// Collects every deviation it finds instead of stopping at the first, and changes nothing; an
// empty list means the packet matches the expected layout. An expectedSeat of 0 turns the seat
// check off, and sessionKnown = false does the same for the session comparison.
std::vector<std::string> CheckClientPacket(const Packet& p, std::uint8_t expectedSeat,
                                           std::array<std::uint8_t, 2> session, bool sessionKnown) {
    std::vector<std::string> issues;
    Header h = ReadHeader(p);
    auto bad = [&](std::string s) { issues.push_back(std::move(s)); };
    if (p[0] || p[1]) bad("bytes 0-1 not zero");
    if (h.cmdHigh) bad("byte 2 not zero");
    if (p[4]) bad("byte 4 not zero");
    if (h.reserved) bad("Reserved byte 5 not zero");
    if (h.aux) bad("Aux byte 7 not zero");
    bool login = h.cmd == kCmdLogin || h.cmd == kCmdReconnect;
    // Login and reconnect follow their own layout: bytes 4 to 13, seat included, must be zero and
    // byte 14 must be 1. They return here because the seat, session and empty-body rules below do
    // not apply to them.
    if (login) {
        for (std::size_t i = 4; i < 14; ++i)
            if (p[i]) bad("login byte " + std::to_string(i) + " not zero");
        if (p[14] != 1) bad("login byte 14 not 1");
        if (p[15]) bad("login byte 15 not zero");
        return issues;
    }
    // The leave packet goes straight to the socket: command 16 and the seat, nothing else, no session code.
    bool leave = h.cmd == kCmdTableState && h.arg == std::array<std::uint16_t, 4>{};
    if (expectedSeat && h.seat != expectedSeat)
        bad("seat " + std::to_string(h.seat) + ", expected " + std::to_string(expectedSeat));
    if (!leave && sessionKnown && ReadSession(p) != session) bad("session code differs from the server's");
    bool chat = h.cmd == kCmdChat;
    // The body must be empty apart from the session bytes, the text of a chat and the two relay
    // commands, whose body is not examined at all. The loop ends at the first stray byte, so a
    // filled body gives one issue rather than hundreds.
    for (std::size_t i = 16; i < kPacketSize; ++i) {
        if (i == 260 || i == 261) continue;
        if (chat && i < 216) continue;
        if (h.cmd == kCmdItemRelay44 || h.cmd == kCmdItemRelay45) break;
        if (p[i]) {
            bad("body byte " + std::to_string(i) + " not zero");
            break;
        }
    }
    if (leave && (p[260] || p[261])) bad("leave packet carries a session code");
    switch (h.cmd) {
    case kCmdDiscard:
        // The top four bits must equal the flag BuildDiscard also sets, and the low byte holds the
        // tile. Bits 8 to 11 are masked out of both tests.
        if ((h.arg[3] & 0xF000) != kDiscardTileFlag) bad("discard tile without the discard flag");
        if (!IsTileCode(h.arg[3] & 0xFF)) bad("discard of a tile code that is no tile");
        if (h.arg[1] > 1) bad("discard Arg(1) neither 0 nor 1");
        break;
    case kCmdOperation: {
        int op = h.arg[0];
        // The whole argument is compared with single codes, so an answer that combines two
        // operation bits is reported.
        if (op != kOpPass && op != kOpChi && op != kOpPeng && op != kOpKong && op != kOpConcealedKong &&
            op != kOpAddedKong && op != kOpHu)
            bad("operation code " + std::to_string(op));
        for (int j = 1; j <= 3; ++j) {
            std::uint16_t a = h.arg[j];
            if (a == 0) continue;
            if ((a & 0xF000) != kOperationTileFlag) bad("operation tile without the operation flag");
            if (!IsTileCode(a & 0xFF)) bad("operation names a code that is no tile");
        }
        break;
    }
    case kCmdTableState:
        // With all arguments zero the packet is a leave and was handled above; the other accepted
        // form is a 1 in argument 3 alone, which means ready.
        if (!leave && h.arg != std::array<std::uint16_t, 4>{0, 0, 0, 1}) bad("table state neither ready nor leave");
        break;
    case kCmdDealerDecision:
        if (h.arg[1] != kPullAnswer && h.arg[1] != kSitAnswer) bad("dealer decision kind " + std::to_string(h.arg[1]));
        if (h.arg[3] > 1) bad("dealer decision answer neither 0 nor 1");
        break;
    default:
        break;
    }
    return issues;
}

// ---- log ------------------------------------------------------------------------------------------------

bool IsTileCode(int code) {
    // The high nibble selects the suit and the low nibble the rank. 0x17 is the last honour and
    // 0x18 is no tile; 0x29 is valid and 0x2A is not. Codes above 0xFF fail as well, since their
    // suit comes out larger than 15.
    int suit = code >> 4, rank = code & 15;
    if (suit == 1) return rank >= 1 && rank <= 7;
    if (suit == 2 || suit == 4 || suit == 8) return rank >= 1 && rank <= 9;
    return false;
}

std::string TileLabel(int code) {
    static const char* const kHonours[] = {"东风", "南风", "西风", "北风", "红中", "发财", "白板"};
    char hex[16];
    std::snprintf(hex, sizeof hex, "(%02x)", code & 0xFFFF);
    // Returning here for a code that is no tile also protects the honour table below, whose index
    // is rank - 1 and must lie between 0 and 6.
    if (!IsTileCode(code)) return std::string("!?") + hex;
    int suit = code >> 4, rank = code & 15;
    // Examples: 0x15 has suit 1 and rank 5 and prints 红中(15); 0x43 prints 3万(43).
    if (suit == 1) return std::string(kHonours[rank - 1]) + hex;
    const char* name = suit == 2 ? "条" : suit == 4 ? "万" : "筒";
    return std::to_string(rank) + name + hex;
}

std::string SeatLabel(std::uint8_t seat) {
    if (IsSeatBit(seat)) {
        // Turns the seat bit into a seat index, so 4 is shown as 4[S2]. Masks and zero are printed
        // as a bare number.
        int idx = seat == 1 ? 0 : seat == 2 ? 1 : seat == 4 ? 2 : 3;
        return std::to_string(seat) + "[S" + std::to_string(idx) + "]";
    }
    return std::to_string(seat);
}

std::string OpsLabel(int ops) {
    if (ops == 0) return "none";
    std::string s;
    auto add = [&](int bit, const char* name) {
        // The separator is added only once something stands before it, so a single operation
        // prints without a bar.
        if (ops & bit) s += (s.empty() ? "" : "|") + std::string(name);
    };
    add(kOpPass, "pass");
    add(2, "!bit2");
    add(kOpChi, "chi");
    add(kOpPeng, "peng");
    add(kOpKong, "kong");
    add(kOpConcealedKong, "concealed-kong");
    add(kOpAddedKong, "added-kong");
    add(kOpHu, "hu");
    if (ops & ~0xFF) s += "|!high";
    return s;
}

// Reads fields at the offsets the builders use and reports rather than rejects: a "!" in the
// output marks a value outside its expected range. Several commands exist in both directions with
// different contents, which is why dir has to match the packet's origin.
std::string Describe(const Packet& p, Direction dir) {
    Header h = ReadHeader(p);
    bool toClient = dir == Direction::ToClient;
    std::string s = std::string(CommandName(h.cmd)) + "(" + std::to_string(h.cmd) + ")";
    if (h.cmdHigh) s += " !cmd-high=" + std::to_string(h.cmdHigh);
    s += " seat=" + SeatLabel(h.seat);
    // A die outside 1 to 6 keeps its value but gets the mark, so an unset die shows as !0.
    auto dice = [](int d) { return (d >= 1 && d <= 6 ? "" : "!") + std::to_string(d); };
    switch (h.cmd) {
    case kCmdLogin:
        if (toClient) {
            s += " result=" + Lo(h, 3) + (h.arg[3] == kLoginAccepted ? " accepted" : " refused");
            s += " timeoutLimit=" + Lo(h, 0) + " turnLimit=" + std::to_string((h.arg[1] & 15) * 2);
            s += " ad=" + Quote(ReadAscii(p, 16, 100));
        } else {
            LoginRequest r = ParseLogin(p);
            s += " account=" + Quote(r.account) + " credential=<" + std::to_string(r.credentialLength) + " bytes>";
        }
        break;
    case kCmdReconnect: {
        LoginRequest r = ParseLogin(p);
        char buf[64];
        std::snprintf(buf, sizeof buf, " session=%02x%02x reconnectId=%d", r.session[0], r.session[1], r.reconnectId);
        s += " account=" + Quote(r.account) + " credential=<" + std::to_string(r.credentialLength) + " bytes>" + buf;
        break;
    }
    case kCmdReconnectResult:
        s += h.arg[3] == 1 ? " accepted" : " refused(" + Lo(h, 3) + ")";
        break;
    case kCmdSeatName:
        s += " name=" + Quote(ReadAscii(p, 16, 16));
        break;
    case kCmdUserInfo: {
        s += " nick=" + QuoteUtf8(ReadGbk(p, 16, 32)) + " account=" + Quote(ReadAscii(p, 168, 16));
        s += " avatar=" + Quote(ReadAscii(p, 48, 16)) + " sex=" + std::to_string(p[64]);
        s += " coins=" + Num(GetU64Le(p, 96)) + " level=" + QuoteUtf8(ReadGbk(p, 112, 16));
        s += " title=" + QuoteUtf8(ReadGbk(p, 184, 24)) + " ready=" + std::to_string(p[208]);
        s += " userId=" + Num(GetU64Le(p, 226)) +
             " wealth=" + std::to_string(static_cast<std::int32_t>(GetU32Le(p, 234)));
        s += " noItems=" + std::to_string(p[255]);
        // These are the last, and so most significant, bytes of little-endian fields. A value of
        // 128 or more there means the field would be negative if read as signed. The loop stops at
        // the first hit, so one mark can stand for several such fields.
        for (int pos : {159, 163, 167, 155, 103, 95, 87, 233})
            if (p[pos] >= 128) {
                s += " !overflow@" + std::to_string(pos);
                break;
            }
        break;
    }
    case kCmdTableState:
        if (toClient) {
            int sub = h.arg[3] & 0xFF;
            if (sub == kTableStateWait)
                s += " sub=0 wait shuffle=" + Lo(h, 1) + " showShuffle=" + Lo(h, 2) +
                     " wealth=" + std::to_string(static_cast<std::int32_t>(GetU32Le(p, 16))) +
                     (p[19] >= 128 ? " !overflow" : "");
            else if (sub == kTableStateLeft)
                s += " sub=1 left present=" + std::to_string(h.seat & 15);
            else if (sub == kTableStateSeated)
                s += " sub=2 seated dealer=" + SeatLabel(h.seat & 15) +
                     " reconnectId=" + std::to_string(static_cast<std::int32_t>(GetU32Le(p, 268))) +
                     (p[271] >= 128 ? " !overflow" : "");
            else
                s += " sub=" + std::to_string(sub) + " no-coins keep=" + std::to_string(h.seat & 15) +
                     " changeRoom=" + Lo(h, 1);
        } else {
            bool leave = h.arg == std::array<std::uint16_t, 4>{};
            s += leave ? " leave" : h.arg[3] == 1 ? " ready" : " !arg3=" + std::to_string(h.arg[3]);
        }
        break;
    case kCmdPlayerReady:
        s += " account=" + Quote(ReadAscii(p, 16, 16)) + " ready=" + Lo(h, 3);
        break;
    case kCmdUserLeft: {
        std::string acc = ReadAscii(p, 16, 16);
        if (p[8] == 1 && !acc.empty()) acc[0] = static_cast<char>(acc[0] - 1);
        s += " account=" + Quote(acc) + (p[8] == 1 ? " (first char sent raised)" : "") +
             " countdown=" + (p[11] == 1 ? "10" : "15");
        break;
    }
    case kCmdTableClosed:
        s += " notice=" + QuoteUtf8(ReadGbk(p, 16, 200));
        break;
    case kCmdNewHand:
        s += " dealer=" + SeatLabel(h.seat) + " dice=" + dice(h.arg[0]) + "," + dice(h.arg[1]) + "," + dice(h.arg[2]) +
             "," + dice(h.arg[3]) + " double=" + std::to_string(p[16]);
        break;
    case kCmdWildTiles:
        s += " dice=" + dice(h.arg[0] >> 8) + "," + dice(h.arg[0] & 0xFF) + " wild=" + TileLabel(h.arg[1]) + "," +
             TileLabel(h.arg[2]) + "," + TileLabel(h.arg[3]) + " indicator=" + TileLabel(h.arg[3]);
        break;
    case kCmdDeal: {
        int count = h.arg[1] & 0xFF;
        // A count that is not a multiple of 4 or exceeds 12 is marked; 0, 4, 8 and 12 pass.
        s += " count=" + std::to_string(count) + (count % 4 || count > 12 ? "!" : "") + " tiles=";
        for (int k = 0; k < 12; ++k) {
            std::uint16_t t = GetU16Le(p, 16 + 2 * k);
            // The high byte of a slot should be zero. If it is not, it is printed ahead of the
            // tile, so 0x0115 shows as !high1: followed by the label for 0x15.
            s += (k ? "," : "") + (t >> 8 ? "!high" + std::to_string(t >> 8) + ":" : std::string()) +
                 (t ? TileLabel(t & 0xFF) : "-");
        }
        break;
    }
    case kCmdDraw:
        if (toClient) s += " tile=" + ((h.arg[3] & 0xFF) ? TileLabel(h.arg[3] & 0xFF) : std::string("-"));
        break;
    case kCmdPrompt:
        s += " ops=" + OpsLabel(h.arg[0] & 0xFF) + " countdown=" + std::to_string(p[100]);
        break;
    case kCmdDiscard:
        s += " tile=" + TileLabel(h.arg[3] & 0xFF) + " flag=" + std::to_string(h.arg[3] >> 8);
        s +=
            toClient ? " inside=" + Lo(h, 1) + (p[9] == 3 ? " chan" : "") : " notDrawnTile=" + std::to_string(h.arg[1]);
        break;
    case kCmdOperation: {
        s += " op=" + OpsLabel(h.arg[0]) + " tiles=";
        for (int j = 1; j <= 3; ++j)
            s += (j > 1 ? "," : "") + (h.arg[j] ? TileLabel(h.arg[j] & 0xFF) : "-");
        if ((h.arg[0] & 0xFF) == kOpHu && toClient) {
            char buf[32];
            std::snprintf(buf, sizeof buf, " huKind=%02x%02x%02x%02x", p[16], p[17], p[18], p[19]);
            s += buf;
        }
        break;
    }
    case kCmdRevealHand:
        s += " tiles=";
        for (int j = 3; j >= 0; --j)
            s += (j < 3 ? "," : "") + (h.arg[j] ? TileLabel(h.arg[j] & 0xFF) : "-");
        break;
    case kCmdHandResult: {
        std::uint64_t total = GetU64Le(p, 16), sub = GetU64Le(p, 26);
        bool neg = (h.arg[1] & 0xFF) == 0;
        s += " total=" + std::string(neg ? "-" : "+") + Num(total) + " subtotal=" + (p[25] ? "+" : "-") + Num(sub);
        // Magnitudes are sent in 64 bits, but anything beyond the signed 32-bit range is marked.
        if (total > 0x7FFFFFFF || sub > 0x7FFFFFFF) s += " !overflow";
        s += " capped=" + std::to_string(p[35]) + " drawn=" + std::to_string(p[36]) +
             " winner=" + QuoteUtf8(ReadGbk(p, 46, 20));
        break;
    }
    case kCmdSettlement: {
        s += " pairs=";
        for (int j = 0; j < 4; ++j)
            s += (j ? "," : "") + std::to_string(p[8 + 2 * j]) + ":" + std::to_string(p[9 + 2 * j]);
        s += " coins=" + std::string(p[13] ? "+" : "-") + Num(GetU64Le(p, 16));
        s += " level=" + QuoteUtf8(ReadGbk(p, 24, 16)) + " M1=" + std::to_string(GetU16Be(p, 86)) +
             " M2=" + std::to_string(GetU16Be(p, 88)) + " base=" + std::to_string(GetU32Be(p, 90));
        char buf[48];
        std::snprintf(buf, sizeof buf, " kongs=%d%d%d%d huFlags=%02x%02x%02x%02x", p[40], p[41], p[42], p[43], p[94],
                      p[95], p[96], p[97]);
        s += buf;
        break;
    }
    case kCmdItemScore:
        s += " coins=";
        for (int j = 0; j < 4; ++j)
            s += (j ? "," : "") + std::to_string(static_cast<std::int32_t>(GetU32Le(p, 16 + 4 * j)));
        break;
    case kCmdChat: {
        // Four big-endian bytes outside the 200-byte text; BuildChat does not copy them, so they
        // are zero in chats built from another packet.
        std::uint32_t marker = GetU32Be(p, 236);
        s += " kind=" + std::to_string(h.arg[0]) + " to=" + std::to_string(h.arg[1]) +
             " voice=" + std::to_string(h.arg[2]) + " phrase=" + std::to_string(h.arg[3]);
        if (marker == 272 || marker == 260) s += " item-marker=" + std::to_string(marker);
        s += " text=" + QuoteUtf8(ReadGbk(p, 16, 200));
        break;
    }
    case kCmdDealerDecision: {
        int kind = h.arg[1] & 0xFF;
        const char* names[] = {"pull-result", "pull-prompt", "pull-answer", "?",
                               "?",           "sit-prompt",  "sit-answer",  "sit-result"};
        // The mask above keeps kind between 0 and 255, and the test against 7 keeps it within the
        // eight names; larger kinds print as a number only.
        s += " kind=" + std::to_string(kind) + (kind <= 7 ? std::string("(") + names[kind] + ")" : "");
        // The two prompt kinds only ask a question, so there is no answer to show for them.
        if (kind != kPullPrompt && kind != kSitPrompt) s += " answer=" + Lo(h, 3);
        break;
    }
    case kCmdKeepAlive:
        break;
    default:
        s += " args=" + std::to_string(h.arg[0]) + "," + std::to_string(h.arg[1]) + "," + std::to_string(h.arg[2]) +
             "," + std::to_string(h.arg[3]);
        break;
    }
    return s;
}

std::string HexDump(const Packet& p) {
    std::string s;
    char buf[8];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", p[i]);
        s += (i ? (i == 8 ? "  " : " ") : "") + std::string(buf);
    }
    // The session code is shown on its own so that the body dump ends where the command's data ends.
    std::size_t last = 15;
    for (std::size_t i = 16; i < kPacketSize; ++i)
        if (p[i] && i != 260 && i != 261) last = i;
    if (last >= 16) {
        s += " | body:";
        for (std::size_t i = 16; i <= last; ++i) {
            // When data follows the session code, as a reconnect id at 268 does, bytes 260 and 261
            // are printed as 00. This keeps later bytes at their right position while the real
            // code appears at the end of the line.
            std::snprintf(buf, sizeof buf, " %02x", (i == 260 || i == 261) ? 0 : p[i]);
            s += buf;
        }
    }
    std::snprintf(buf, sizeof buf, "%02x%02x", p[260], p[261]);
    return s + " | session=" + buf;
}

} // namespace tablesim

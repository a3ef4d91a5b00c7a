// The table protocol as the simulated server speaks it: one place for every packet layout, both directions.
//
// Every packet is 272 bytes: a 16-byte header and a 256-byte body, no separator, no length field.
//   0-1    always 0
//   2-3    command number, big-endian (the server only ever uses 0..255, so byte 2 is 0)
//   4      0
//   5      Reserved (0)
//   6      Seat: a seat bit 1, 2, 4, 8 (15 and masks where a command says so)
//   7      Aux (0: no command of ours uses it)
//   8-15   Arg(0..3): four 16-bit words, big-endian; Arg(j) at 8 + 2j (high byte) and 9 + 2j (low byte).
//          The client keeps only the low byte of each word, except for command 14 (whole word, unsigned) and
//          command 17 (whole word, signed); several handlers read the high bytes straight from the packet.
//   16-271 body; body numbers little-endian unless a command says otherwise; texts in GBK
//   260-261 the session code, in every packet the server sends (the client copies it into its own)
//   268-271 the reconnect id (seated table state; the client's reconnect login)
//
// Builders return a packet without the session code; the sender stamps it (StampSession) just before it goes out.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tablesim {

constexpr std::size_t kPacketSize = 272;
using Packet = std::array<std::uint8_t, kPacketSize>;

// Command numbers (byte 3).
enum Cmd : int {
    kCmdDeal = 1,             // S>C
    kCmdDiscard = 2,          // both
    kCmdSeatName = 3,         // S>C
    kCmdNewHand = 4,          // S>C
    kCmdDraw = 5,             // S>C
    kCmdPrompt = 6,           // S>C
    kCmdOperation = 7,        // both
    kCmdHandResult = 9,       // S>C
    kCmdWildTiles = 14,       // S>C
    kCmdRevealHand = 15,      // S>C
    kCmdTableState = 16,      // both (C>S: ready, leave)
    kCmdSettlement = 17,      // S>C
    kCmdLogin = 18,           // both
    kCmdChat = 19,            // both
    kCmdUserInfo = 20,        // S>C
    kCmdUserLeft = 21,        // S>C
    kCmdTableClosed = 22,     // S>C
    kCmdPlayerReady = 23,     // S>C
    kCmdKeepAlive = 24,       // C>S
    kCmdDealerDecision = 26,  // both
    kCmdReconnect = 28,       // C>S
    kCmdReconnectResult = 29, // S>C
    kCmdTableRestore = 40,    // S>C (not sent by tablesim)
    kCmdTableInfo = 41,       // S>C (not sent by tablesim)
    kCmdItemRelay44 = 44,     // both (not interpreted)
    kCmdItemRelay45 = 45,     // both (not interpreted)
    kCmdItemScore = 46,       // S>C (with --items)
    kCmdCoinsChange = 91,     // S>C (not sent)
    kCmdSeatCoinsChange = 92, // S>C (not sent)
};

// Operation bits: command 7 Arg(0) in both directions and the prompt's allowed operations (command 6 Arg(0)).
constexpr int kOpPass = 1;
constexpr int kOpChi = 4;
constexpr int kOpPeng = 8;
constexpr int kOpKong = 16; // exposed kong on a discard
constexpr int kOpConcealedKong = 32;
constexpr int kOpAddedKong = 64;
constexpr int kOpHu = 128;

// Flags the client puts into the high bits of a tile argument; the server echoes them in its own broadcasts.
constexpr int kDiscardTileFlag = 0x4000;
constexpr int kOperationTileFlag = 0x2000;

// Login results (command 18 Arg(3)).
constexpr int kLoginAccepted = 1;
constexpr int kLoginStartFailed = 2;

// Table-state sub-types (command 16 Arg(3), server side); the client sends Arg(3) = 1 for ready, all zero to leave.
constexpr int kTableStateWait = 0;
constexpr int kTableStateLeft = 1;
constexpr int kTableStateSeated = 2;
constexpr int kTableStateNoCoins = 3;

// Dealer-decision kinds (command 26 Arg(1)).
constexpr int kPullResult = 0;
constexpr int kPullPrompt = 1;
constexpr int kPullAnswer = 2;
constexpr int kSitPrompt = 5;
constexpr int kSitAnswer = 6;
constexpr int kSitResult = 7;

std::string_view CommandName(int cmd);

// ---- raw field access -------------------------------------------------------------------------------------

struct Header {
    int cmd = 0;     // byte 3 (byte 2 is reported separately when it is not 0)
    int cmdHigh = 0; // byte 2
    std::uint8_t reserved = 0;
    std::uint8_t seat = 0; // whole byte 6
    std::uint8_t aux = 0;
    std::array<std::uint16_t, 4> arg{}; // whole big-endian words
};
Header ReadHeader(const Packet& p);

std::uint16_t GetU16Le(const Packet& p, std::size_t pos);
std::uint32_t GetU32Le(const Packet& p, std::size_t pos);
std::uint64_t GetU64Le(const Packet& p, std::size_t pos);
std::uint16_t GetU16Be(const Packet& p, std::size_t pos);
std::uint32_t GetU32Be(const Packet& p, std::size_t pos);

// Session code at 260-261.
void StampSession(Packet& p, std::array<std::uint8_t, 2> code);
std::array<std::uint8_t, 2> ReadSession(const Packet& p);

// A packet with the header filled: command in byte 3, seat in byte 6, the four arguments big-endian.
Packet MakePacket(int cmd, std::uint8_t seat, std::uint16_t a0 = 0, std::uint16_t a1 = 0, std::uint16_t a2 = 0,
                  std::uint16_t a3 = 0);

// ---- server to client -------------------------------------------------------------------------------------

// 18 login result. Arg(0) low byte = time-out limit, Arg(1) low nibble = half the turn limit in seconds,
// Arg(3) = result (1 accepted, 2 start failed, other refused); bytes 16-115 the advertisement address, one byte a
// character, zero-ended (at most 100).
Packet BuildLoginResult(int result, int timeoutLimit, int turnLimitSeconds, std::string_view adUrl);

// 3 seat name. Seat = the seat bit; bytes 16-31 the account, one byte a character, zero-filled.
Packet BuildSeatName(std::uint8_t seatBit, std::string_view account);

// 20 user information (the block below). Seat = 1/2/4/8 a seated player, 15 the own record, 0 a player who has
// no seat yet.
struct UserInfo {
    std::uint8_t seat = 0;
    std::string nickname;           // 16-47   GBK, at most 32 bytes, zero-ended when shorter
    std::string avatar;             // 48-63   one byte a character ("m1".."m12", "w1".."w10")
    std::uint8_t sex = 0;           // 64      1 male, 0 female
    std::string location;           // 72-79   double-byte characters only, at most 4
    std::uint64_t points = 0;       // 80-87   unsigned 64-bit LE
    std::uint64_t credit = 0;       // 88-95
    std::uint64_t coins = 0;        // 96-103
    std::string level;              // 112-127 double-byte characters only, at most 8
    std::int32_t logins = 0;        // 152-155 signed 32-bit LE
    std::int32_t drops = 0;         // 156-159
    std::int32_t wins = 0;          // 160-163
    std::int32_t losses = 0;        // 164-167
    std::string account;            // 168-183 one byte a character, at most 16
    std::string title;              // 184-207 double-byte characters only, at most 12
    bool ready = false;             // 208     1 = show the ready marker
    std::string voicePack;          // 210-217 one byte a character
    std::string voiceId;            // 218-225
    std::uint64_t userId = 0;       // 226-233 unsigned 64-bit LE
    std::int32_t wealth = 0;        // 234-237 signed 32-bit LE, 0 = no wealth doubling
    std::uint8_t wealthCaption = 0; // 238
    bool noItems = true;            // 255     1 = no item plug-in at this table (tablesim does not speak it)
};
Packet BuildUserInfo(const UserInfo& u);

// 16 table state.
//  sub-type 0 wait:    Seat 15 (not read); Arg(1) low = 1 shuffle seats; Arg(2) low = 1 show the shuffle now;
//                      bytes 16-19 wealth factor, signed 32-bit LE.
//  sub-type 1 left:    Seat = mask of the seat bits still at the table.
//  sub-type 2 seated:  Seat = the dealer's seat bit; bytes 268-271 the reconnect id, signed 32-bit LE.
//  sub-type 3 coins:   Seat = mask of the seats that keep enough coins; Arg(1) low = per seat bit: set chooses the
//                      change-room notice for that seat, clear the relief notice.
Packet BuildTableWait(bool shuffle, bool showShuffleNow, std::int32_t wealth);
Packet BuildTableLeft(std::uint8_t presentMask);
Packet BuildTableSeated(std::uint8_t dealerBit, std::int32_t reconnectId);
Packet BuildTableNoCoins(std::uint8_t keepMask, std::uint8_t changeRoomMask);

// 23 player ready. Bytes 16-31 the account; Arg(3) = 1 ready. Seat = that player's bit (not read).
Packet BuildPlayerReady(std::uint8_t seatBit, std::string_view account);

// 4 new hand. Seat = dealer bit; Arg(0..3) = the four dice (1..6); byte 16 = dice doubling (0 off).
Packet BuildNewHand(std::uint8_t dealerBit, std::array<int, 4> dice, std::uint8_t diceDouble);

// 14 wild tiles. Arg(0) = first die × 256 + second die (whole word); Arg(1..3) = the wild tile codes, Arg(3) is
// also the indicator. An indicator that is a wind (or a code 0x10..0x14) makes the four winds wild.
// Seat = dealer bit (not read).
Packet BuildWildTiles(std::uint8_t dealerBit, int die0, int die1, std::array<std::uint8_t, 3> wildArgs);

// 1 deal. Seat = the own seat bit (not read: the client hands the tiles round itself); Arg(1) = tiles per seat in
// this packet (a multiple of 4, 12 here); bytes 16-39 = 12 tile codes, 16-bit LE each; only the own seat's are
// real, the client gives every seat the same four codes per round.
Packet BuildDeal(std::uint8_t ownBit, int countPerSeat, const std::vector<std::uint8_t>& tiles);

// 5 draw. Seat = the drawing seat; for the own seat the tile is in Arg(0) and again in Arg(3) (the client's deal
// code reads Arg(3), the command table names Arg(0): both carry it); 0 for other seats.
Packet BuildDraw(std::uint8_t seatBit, std::uint8_t tile);

// 6 prompt. Seat = the seat whose turn or claim it is; Arg(0) low byte = allowed operations (own seat only);
// byte 100 = countdown in seconds.
Packet BuildPrompt(std::uint8_t seatBit, int allowedOps, int countdownSeconds);

// 2 discard. Seat = the discarder; Arg(0) low = 3 for a chan discard (not used: 0); Arg(1) low = 1 when the tile
// came from inside the hand (not the tile just drawn); Arg(3) = tile code Or the discard flag (high byte 0x40).
Packet BuildDiscard(std::uint8_t seatBit, std::uint8_t tile, bool fromInside);

// 7 operation (a granted claim or a win). Seat = the claimer; Arg(0) = operation; Arg(1..3) = the meld's tiles
// Or the operation flag (high byte 0x20): chi the two hand tiles then the claimed discard; peng, exposed and
// concealed kong the tile three times; added kong 0, 0, tile; hu 0, 0, 0 and bytes 16-19 = the four hu-kind bytes.
Packet BuildOperation(std::uint8_t seatBit, int op, std::array<std::uint8_t, 3> tiles,
                      std::array<std::uint8_t, 4> huKind = {});

// 15 hand reveal. Seat = the seat; up to four concealed tiles, the first in Arg(3), then Arg(2), Arg(1), Arg(0).
Packet BuildReveal(std::uint8_t seatBit, const std::vector<std::uint8_t>& tiles);

// 9 hand result (one per seat). Seat = the seat; Arg(1) = 1 when the total is 0 or more, 0 when negative (the
// client negates a total sent with Arg(1) = 0); bytes 16-23 |total| (64-bit LE); byte 25 = 1 subtotal 0 or more,
// 0 negative; bytes 26-33 |subtotal|; byte 35 = 1 capped; byte 36 = 1 drawn hand; bytes 46-65 the winner line,
// 20 bytes GBK, zero-filled (the client reads it from the fourth packet).
struct HandResult {
    std::uint8_t seatBit = 0;
    std::int64_t total = 0;
    std::int64_t subtotal = 0;
    bool capped = false;
    bool drawn = false;
    std::string winnerLine;
};
Packet BuildHandResult(const HandResult& r);

// 17 settlement values (one per seat). Header pairs (item, value) in bytes 8/9, 10/11, 12/13, 14/15, body pairs in
// 117/118 … 139/140; an item 1..16 stores its value at SeatScore(item − 1), 17 and up are skipped. Byte 13 doubles
// as the coins' sign (0 = negative), so the third header pair is always (255, sign). We send:
//   8/9   (2, 1 or 0)      SeatScore(1) := ±M1: 1 positive, 0 negative
//   10/11 (14, 1)          SeatScore(13) := 1: money unit coins
//   12/13 (255, sign)      skipped item; byte 13 = 1 coins ≥ 0, 0 negative
//   14/15 (255, 0)         skipped
//   16-23 |coins| unsigned 64-bit LE
//   24-39 level text, double-byte characters only, at most 8, zero-ended
//   40-43 one byte per exposed kong of the seat: 1 = paid (at most 4)
//   86-87 M1 = |hand score in stake units|, 16-bit BE
//   88-89 M2 = 0, 16-bit BE
//   90-93 room base stake, 32-bit BE
//   94-97 the seat's four hu-flag bytes (win kind and pattern nibbles)
//   117-140 twelve pairs (255, 0), all skipped
struct Settlement {
    std::uint8_t seatBit = 0;
    std::int32_t score = 0; // stake units, ± (M1 with the sign pair)
    std::int64_t coins = 0; // the hand's coins, ±
    std::string level;
    int paidKongs = 0;
    std::uint32_t roomBase = 0;
    std::array<std::uint8_t, 4> huFlags{};
};
Packet BuildSettlement(const Settlement& s);

// 19 chat relayed to the table: Seat = the sender's bit; Arg(0..3) as the sender sent them (kind, whisper target,
// voice letter, phrase number); bytes 16-215 the text as sent (GBK); 236-239 not an item marker.
Packet BuildChat(std::uint8_t seatBit, std::array<std::uint16_t, 4> args, const Packet& textSource);

// 19 a built-in quick phrase of a seat, as a client sends it and the table relays it: Arg(0) = 2 (built-in
// phrase), Arg(1) = 0 (to the whole table), Arg(2) = 97 (the voice letter "a"), Arg(3) = the phrase number; bytes
// 16-215 the chat line "<nickname>说道： <phrase>" in GBK. Phrase numbers are 1..15 without 4, the receiver's own
// list gives the text of its bubble.
bool IsQuickPhraseNumber(int number);
std::string_view QuickPhraseText(int number); // "" for a number that is no phrase
Packet BuildQuickPhrase(std::uint8_t seatBit, int number, std::string_view nickname);

// 21 user left. Byte 8 (Arg(0) high) = 1: the first character of the account is stored one higher; bytes 16-31
// the account; Arg(1) low (byte 11) = 1 ready countdown of 10 s, else 15 s. Seat = that player's bit (not read).
Packet BuildUserLeft(std::uint8_t seatBit, std::string_view account, bool raiseFirstChar, bool shortCountdown);

// 22 table closed. Bytes 16-215 the notice, GBK, zero-ended.
Packet BuildTableClosed(std::string_view noticeUtf8);

// 46 item score, for the shipped item plug-in (the client hands it on unread): the hand's item coins, four
// signed 32-bit little-endian numbers from byte 16, by seat index.
Packet BuildItemScore(const std::array<std::int32_t, 4>& coins);

// 26 dealer decision. Seat = the seat it is about; Arg(1) = kind; Arg(3) = 1 accepted, 0 declined (results).
Packet BuildDealerDecision(std::uint8_t seatBit, int kind, int accepted);

// 29 reconnect result: Arg(3) low (byte 15) = 1 accepted, anything else refused.
Packet BuildReconnectResult(bool accepted);

// ---- client to server ------------------------------------------------------------------------------------

// 18 login (and 28 reconnect, built from it): byte 3 = 18 (28), byte 14 = 1, bytes 16-31 the account, bytes 32-271
// the credential (zero-filled; never logged). The reconnect login adds the session code (260-261) and the
// reconnect id (268-271, LE).
struct LoginRequest {
    std::string account;
    std::size_t credentialLength = 0;
    std::array<std::uint8_t, 2> session{};
    std::int32_t reconnectId = 0;
};
LoginRequest ParseLogin(const Packet& p);

// What a client packet should look like: returns the deviations (empty when the packet is clean).
// expectedSeat 0 skips the seat check (before the seats are assigned).
std::vector<std::string> CheckClientPacket(const Packet& p, std::uint8_t expectedSeat,
                                           std::array<std::uint8_t, 2> session, bool sessionKnown);

// ---- log ------------------------------------------------------------------------------------------------

enum class Direction { ToClient, FromClient };
// One readable line: command name and number, seat, the fields of that command with tile names. Fields a sound
// client must refuse (tile codes, dice, counts out of range) are marked "!".
std::string Describe(const Packet& p, Direction dir);
// Header bytes and the body up to its last non-zero byte, in hex.
std::string HexDump(const Packet& p);

// ---- tiles on the wire --------------------------------------------------------------------------------

bool IsTileCode(int code);
// "5条(25)", "东风(11)", "?(3a)"
std::string TileLabel(int code);
std::string SeatLabel(std::uint8_t seat);
std::string OpsLabel(int ops);

} // namespace tablesim

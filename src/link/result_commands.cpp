/*
 * Takes the packets that close a hand and those that change coins, and writes their values into
 * the link and table state. Results and settlements each arrive one per seat and keep their own
 * counter; the fourth of a kind resets that counter and finishes the round. The last settlement
 * reads the totals the hand results stored, so those must come first for the choice of display to
 * be right. Coin changes stand apart and take effect at once.
 */
#include "link/result_commands.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "client/client.h"
#include "link/command_util.h"
#include "link/countdown.h"
#include "link/dispatcher.h"
#include "link/receive.h"
#include "platform/core/text.h"
#include "platform/ui/message_box.h"
#include "play/calls.h"
#include "play/deal.h"
#include "play/discard.h"
#include "play/reveal.h"
#include "play/timeout_move.h"
#include "settle/prop_bridge.h"
#include "settle/prop_chest.h"
#include "settle/settlement.h"
#include "table/pictures.h"
#include "table/resets.h"
#include "table/sound.h"
#include "table/tile_flight.h"
#include "watch/watch_call.h"
#include "watch/watch_deal.h"
#include "watch/watch_discard.h"
#include "window/exit_windows.h"
#include "window/keys.h"
#include "window/main_window.h"
#include "window/reconnect.h"
#include "window/toolbar.h"
#include "window/web_panels.h"

namespace qm {

namespace {

constexpr std::int64_t kMinInt64 = std::numeric_limits<std::int64_t>::min();
// Kept unsigned so that a raw coin value can be compared before it is cast to a signed type.
constexpr std::uint64_t kMaxInt64 = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

// A total or subtotal, with its sign applied, must fit the 32-bit value the client keeps.
bool FitsLong(std::int64_t raw, bool negate) {
    // The smallest 64-bit value has no positive counterpart, so negating it below would overflow.
    if (raw == kMinInt64) return false;
    // The sign goes on before the range test: 2147483648 fits when negated but not as it stands.
    const std::int64_t v = negate ? -raw : raw;
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// Uses the same sign flags as HandResult, zero meaning negative, so both values are known to fit
// before anything is stored.
bool CheckHandResult(const Client&, const CommandRecord& cmd, const Packet& p) {
    return IsSeatBit(cmd.Seat) && FitsLong(ReadInt64LE(p, 16), cmd.Arg[1] == 0) &&
           FitsLong(ReadInt64LE(p, 26), p[25] == 0);
}

// A settlement packet is always counted, or the hand's sheet never comes: only its seat must be one. A field too
// large for what the client keeps (the magnitudes and the room base with their top bit, coins beyond a signed
// 64-bit value) is taken as 0.
bool CheckSettlement(const Client&, const CommandRecord& cmd, const Packet&) {
    return IsSeatBit(cmd.Seat);
}

std::uint32_t Magnitude(const Packet& p, int at) {
    return p[at] < 128 ? ReadUInt16BE(p, at) : 0;
}

void HandResult(Client& c, CommandRecord& cmd) {
    LinkState& L = c.link;
    const Packet& p = L.RecvPacket;
    // While a hold flag is nonzero, SendTask lays a matching item packet aside instead of sending
    // it; emptying both slots here drops what an earlier hand left there.
    L.HoldPacket1 = -1;
    L.HoldPacket2 = -1;
    L.HeldPacket1 = Packet{};
    L.HeldPacket2 = Packet{};
    // Keeps user-left packets queued in DeferredUserLeft until this returns to 0, so a player
    // leaving does not disturb the results.
    L.HoldDispatch = -1;
    L.HandInProgress = 0;
    // Also stops the scheduler's no-data count, which runs only while this is nonzero.
    L.HallInGame = 0;
    const Integer v = ViewOfPacketSeat(c, cmd.Seat);
    // The record now carries the view position instead of the seat bit.
    cmd.Seat = static_cast<Byte>(v);
    L.DrawFlag = p[36];
    L.Capped[v] = p[35] == 1 ? 1 : 0;
    ClearScoreLists(c, static_cast<int>(v));
    std::int64_t total = ReadInt64LE(p, 16);
    if (cmd.Arg[1] == 0) total = -total;
    c.table.SeatView[v].ScoreTotal = total;
    std::int64_t sub = ReadInt64LE(p, 26);
    if (p[25] == 0) sub = -sub;
    L.Subtotal[v] = sub;
    if (++L.ResultCount < 4) return;
    L.ResultCount = 0;
    std::string gbk;
    // Zero bytes become spaces, so padding does not end the text early and Trim can remove it at
    // the ends. Only the fourth packet's text is used.
    for (int i = 46; i <= 65; ++i)
        gbk.push_back(p[i] == 0 ? ' ' : static_cast<char>(p[i]));
    L.WinnerLine = plat::Trim(plat::GbkToUtf8(gbk));
}

void StorePairs(LinkState& L, Integer v, const Packet& p, int first, int count) {
    for (int k = 0; k < count; ++k) {
        const Byte item = p[first + 2 * k];
        // Items are numbered from 1 and columns from 0; anything outside 1..16 is skipped, which
        // keeps the column index within 0..15.
        if (item < 1 || item > 16) continue;
        L.SeatScore(v, item - 1) = PairValue(p[first + 2 * k + 1]);
    }
}

// The pair lists leave 1 or 0 in the score as a sign, and the magnitude replaces it: 0 with 300
// gives -300. Any other score stays as it is.
void ApplySign(Integer& score, std::uint32_t magnitude) {
    if (score == 1)
        score = static_cast<Integer>(magnitude);
    else if (score == 0)
        score = static_cast<Integer>(-static_cast<long>(magnitude));
}

std::string LevelText(const Packet& p) {
    std::string gbk;
    // Text comes in two-byte cells. A lead below 128 is a single character whose second byte is
    // ignored; a zero lead ends the text.
    for (int j = 0; j < 16; j += 2) {
        const Byte lead = p[24 + j];
        if (lead == 0) break;
        gbk.push_back(static_cast<char>(lead));
        if (lead >= 128) gbk.push_back(static_cast<char>(p[25 + j]));
    }
    return plat::GbkToUtf8(gbk);
}

void Settlement(Client& c, CommandRecord& cmd) {
    LinkState& L = c.link;
    const Packet& p = L.RecvPacket;
    const Integer v = ViewOfPacketSeat(c, cmd.Seat);
    cmd.Seat = static_cast<Byte>(v);
    ++L.SettlementParts;
    StorePairs(L, v, p, 117, 12);
    // Stored second, so a header pair wins over a list pair for the same item. Both must precede
    // ApplySign, which reads the signs they leave.
    StorePairs(L, v, p, 8, 4);
    ApplySign(L.SeatScore(v, 1), Magnitude(p, 86));
    ApplySign(L.SeatScore(v, 5), Magnitude(p, 88));
    L.RoomBase = p[90] < 128 ? static_cast<Long>(ReadUInt32BE(p, 90)) : 0;
    for (int k = 0; k <= 3; ++k)
        L.HuFlags(v, k) = p[94 + k];
    for (int k = 1; k <= 4; ++k)
        L.SettleKongs(v, k) = p[39 + k];
    // Byte 13 is also the value of the third header pair: the server sends the coin sign there.
    const std::uint64_t rawCoins = ReadUInt64LE(p, 16);
    std::int64_t coins = rawCoins <= kMaxInt64 ? static_cast<std::int64_t>(rawCoins) : 0;
    if (p[13] == 0) coins = -coins;
    L.RoundScore[v] = coins;
    c.table.Player[v].LevelText = LevelText(p);
    MainFormOf(c).Level[v].SetCaption(c.table.Player[v].LevelText);

    if (L.SettlementParts < 4) return;
    L.SettlementParts = 0;
    bool anyTotal = false;
    for (int i = 0; i <= 3; ++i)
        if (c.table.SeatView[i].ScoreTotal != 0) anyTotal = true;
    // With a nonzero total the sheet is marked pending; without one, only an active prop window
    // marks it, and then UsePropSettlement is set too.
    if (anyTotal) {
        L.SettlementPending = -1;
        if (PropActive(c)) {
            L.PropSettlePhase = 1;
            ClearPropScoreData(c);
            InitShowEnd(c);
            return;
        }
        ShowSettlementSheet(c);
        return;
    }
    if (PropActive(c)) {
        L.SettlementPending = -1;
        L.UsePropSettlement = -1;
        L.PropSettlePhase = 1;
        ClearPropScoreData(c);
        InitShowEnd(c);
        return;
    }
    ShowSettlementSheet(c);
}

double CoinChange(const Packet& p) {
    const double amount = static_cast<double>(ReadUInt64LE(p, 17));
    // Here a nonzero flag means a deduction, the reverse of the sign bytes in the result and
    // settlement packets.
    return p[16] != 0 ? -amount : amount;
}

void ApplyCoins(Client& c, int view, double change) {
    double& coins = c.table.Player[view].Coins;
    coins += change;
    // A balance never goes below zero: 50 coins less 80 leaves 0.
    if (coins < 0) coins = 0;
    MainFormOf(c).Cash[view].SetCaption(CoinsCaption(coins));
}

void OwnCoins(Client& c, CommandRecord&) {
    ApplyCoins(c, 0, CoinChange(c.link.RecvPacket));
}

void SeatCoins(Client& c, CommandRecord&) {
    const Packet& p = c.link.RecvPacket;
    const std::string name = ReadGbkText(p, 25, 17);
    // View 0 is left out because the own change has its own command. An account that matches no
    // one changes nothing.
    for (int i = 1; i <= 3; ++i)
        if (c.table.Player[i].Account == name) {
            ApplyCoins(c, i, CoinChange(p));
            return;
        }
}

CommandEntry Entry(CommandHandler h, CommandCheck check) {
    return CommandEntry{CommandKind::Handled, h, check, 0};
}

} // namespace

Integer PairValue(Byte value) {
    // 255 becomes -1 and 129 becomes -127, while 128 stays positive.
    return static_cast<Integer>(value >= 129 ? value - 256 : value);
}

std::string CoinsCaption(double coins) {
    char buf[64];
    // Whole amounts below 1e15 print as plain digits; others get up to 15 significant digits, so
    // 1234.5 stays "1234.5".
    if (coins == std::floor(coins) && std::fabs(coins) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", coins);
    else
        std::snprintf(buf, sizeof buf, "%.15g", coins);
    return std::string(buf) + "金币";
}

void InstallResultCommands(CommandTable& t) {
    t[CmdHandResult] = Entry(HandResult, CheckHandResult);
    t[CmdSettlement] = Entry(Settlement, CheckSettlement);
    t[CmdCoinsChange] = Entry(OwnCoins, {});
    t[CmdSeatCoinsChange] = Entry(SeatCoins, {});
}

} // namespace qm

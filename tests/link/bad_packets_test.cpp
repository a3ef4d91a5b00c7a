// A hand in play meets the malformed packets a misbehaving table server sends right after the deal: each one must
// be dropped whole, and the own turn that follows must still end in the time-out discard.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "link/dispatcher.h"
#include "link/hall_link.h"
#include "link/hand_commands.h"
#include "link/play_commands.h"
#include "link/receive.h"
#include "link/result_commands.h"
#include "link/scheduler.h"
#include "link/table_commands.h"
#include "platform/core/process.h"
#include "platform/core/text.h"
#include "play/call_fixture.h"
#include "play/timeout_move.h"

namespace qm::test {
namespace {

// Builds the common layout: command in byte 3, seat in byte 6, and four 16-bit words from byte 8,
// high byte first. A fourth word of 0x4029 therefore puts 0x40 in byte 14 and 0x29 in byte 15.
Packet Header(Byte cmd, Byte seat, std::array<std::uint16_t, 4> args = {}) {
    Packet p;
    p[3] = cmd;
    p[6] = seat;
    for (int j = 0; j <= 3; ++j) {
        p[8 + 2 * j] = static_cast<Byte>(args[j] >> 8);
        p[9 + 2 * j] = static_cast<Byte>(args[j] & 0xFF);
    }
    return p;
}
// Low byte first, the opposite of the words Header writes: 0x21 in two bytes becomes 0x21, 0x00.
void PutLe(Packet& p, int at, unsigned long long v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        p[at + i] = static_cast<Byte>(v >> (8 * i));
}
// Writes the GBK bytes alone, with neither a length nor a terminator, so the caller must leave
// room for the converted size and not the UTF-8 one.
void PutText(Packet& p, int at, const std::string& utf8) {
    const std::string gbk = plat::Utf8ToGbk(utf8);
    for (std::size_t i = 0; i < gbk.size(); ++i)
        p[at + static_cast<int>(i)] = static_cast<Byte>(gbk[i]);
}
// The count in byte 11 is always 12, whatever the size of the list, so callers pass twelve tiles.
// Tile k is a low-byte-first word at 16 + 2k, which puts the twelfth at byte 38.
Packet Deal(Byte own, const std::vector<Byte>& tiles) {
    Packet p = Header(CmdDeal, own, {0, 12, 0, 0});
    for (std::size_t k = 0; k < tiles.size(); ++k)
        PutLe(p, 16 + 2 * static_cast<int>(k), tiles[k], 2);
    return p;
}
// The tile goes into the first and the fourth word, so it ends up in bytes 9 and 15.
Packet Draw(Byte seat, Byte tile) {
    return Header(CmdDraw, seat, {tile, 0, 0, tile});
}

// The text names the packet in the trace of a failing check.
struct Bad {
    const char* what;
    Packet packet;
};

// The malformed packets a misbehaving server sends right after the deal, in the order it sends them.
std::vector<Bad> BadPackets(Byte own, Byte other) {
    // Seats are single bits, 1, 2, 4 or 8, and the caller passes own and other in that form. Seats
    // 0, 3, 5, 15 and 0x30 below are malformed because none of them is exactly one of those bits.
    std::vector<Bad> out;
    out.push_back({"unknown command 200", Header(200, own, {1, 2, 3, 4})});
    out.push_back({"unknown command 0", Header(0, own)});
    out.push_back({"unknown command 47", Header(47, other, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF})});
    out.push_back({"draw of a code that is no tile", Draw(own, 0x3A)});
    {
        Packet p = Deal(own, std::vector<Byte>(12, 0x21));
        // Byte 11 is the low byte of the count word, so the packet now claims one tile more than
        // the twelve it was built with.
        p[11] = 13;
        out.push_back({"deal with a count of 13", p});
    }
    {
        Packet p = Deal(own, std::vector<Byte>(12, 0x21));
        // Byte 17 is the high byte of the first tile word. The low byte stays 0x21, so code that
        // looked at the low byte alone would see an ordinary tile.
        p[17] = 0x80;
        out.push_back({"deal with a tile word of 0x8021", p});
    }
    {
        // A die shows 1 to 6, so 7, 0 and 9 are impossible while the last value is fine; one good
        // die must not get the packet accepted.
        Packet p = Header(CmdNewHand, other, {7, 0, 9, 1});
        p[16] = 1;
        out.push_back({"new hand with dice 7, 0, 9, 1", p});
    }
    out.push_back({"wild tiles with codes 0x99, 0x0a, 0xff", Header(CmdWildTiles, other, {0x0900, 0x99, 0x0A, 0xFF})});
    // The tile is the low byte of the fourth word: 0x4000 carries code 0 and 0x406F carries 0x6F,
    // in the same place where a proper discard of 0x4029 carries 0x29.
    out.push_back({"discard by seat 0 of code 0", Header(CmdDiscard, 0, {0, 0, 0, 0x4000})});
    out.push_back({"discard by seat 15 of code 0x6f", Header(CmdDiscard, 15, {0, 1, 0, 0x406F})});
    out.push_back({"operation 3 by seat 5", Header(CmdOperation, 5, {3, 0x2099, 0x2099, 0x2099})});
    out.push_back({"reveal of codes 0xff", Header(CmdRevealHand, other, {0xFF, 0xFF, 0xFF, 0xFF})});
    {
        Packet p = Header(CmdPrompt, 3, {0xFF, 0, 0, 0});
        // The well-formed prompt in PlayToOwnTurn has 3 in this byte.
        p[100] = 200;
        out.push_back({"prompt for seat 3", p});
    }
    {
        Packet p = Header(CmdUserInfo, 3);
        PutText(p, 16, "坏");
        PutText(p, 48, "mx");
        PutText(p, 168, "bad");
        p[103] = 0xFF;
        p[159] = 0xFF;
        p[255] = 1;
        out.push_back({"user info for seat 3, avatar mx, overflowing numbers", p});
    }
    {
        Packet p = Header(CmdHandResult, other, {0, 1, 0, 0});
        p[25] = 1;
        // Eight equal bytes read the same in either byte order; as one 64-bit number they make
        // 0x7F7F7F7F7F7F7F7F, far past what 32 bits hold.
        for (int i = 16; i < 24; ++i)
            p[i] = 0x7F;
        out.push_back({"hand result with a total beyond 32 bits", p});
    }
    {
        Packet p = Header(CmdSettlement, 3, {0x0064, 0x0101, 0xFF00, 0xFF00});
        p[8] = 0;
        out.push_back({"settlement for seat 3 with item 0", p});
    }
    {
        Packet p = Header(CmdTableState, 0x30, {0, 0, 0, 2});
        p[271] = 0xFF;
        out.push_back({"seated table state with dealer 0 and a negative reconnect id", p});
    }
    out.push_back({"dealer decision about seat 0 of kind 9", Header(CmdDealerDecision, 0, {0, 9, 0, 5})});
    return out;
}

// What a dropped packet must leave as it was: every seat's run and slots, the wall and the turn, as text so that a
// failure names the field.
std::string Describe(const Client& c) {
    // The test compares this text from before and after a packet, so a change in a field that is
    // not listed here goes unnoticed. State that a handler newly touches has to be added.
    std::string out;
    auto add = [&](const std::string& name, long v) { out += name + "=" + std::to_string(v) + " "; };
    for (int v = 0; v <= 3; ++v) {
        const SeatViewRec& sv = c.table.SeatView[v];
        const std::string n = "view" + std::to_string(v) + ".";
        add(n + "SeatFlag", sv.SeatFlag);
        add(n + "Dealer", sv.Dealer);
        add(n + "FirstConcealed", sv.FirstConcealed);
        add(n + "ConcealedCount", sv.ConcealedCount);
        add(n + "MeldEnd", sv.MeldEnd);
        add(n + "WildCount", sv.WildCount);
        add(n + "ScoreTotal", static_cast<long>(sv.ScoreTotal));
        out += "\n  ";
        // All eighteen slots are written, each as state/code/image, so a stray write outside the
        // concealed run shows up too.
        for (int k = 0; k <= 17; ++k)
            out += std::to_string(sv.Slot[k].SlotState) + "/" + std::to_string(sv.Slot[k].TileCode) + "/" +
                   std::to_string(sv.Slot[k].ImageIndex) + " ";
        out += "\n";
    }
    const TableState& t = c.table;
    const LinkState& L = c.link;
    // clang-format off
    const std::pair<const char*, long> tableFields[] = {
        {"WallFront", t.WallFront}, {"WallBack", t.WallBack}, {"DrawFromFront", t.DrawFromFront},
        {"IndicatorPos", t.IndicatorPos}, {"IndicatorShown", t.IndicatorShown},
        {"SingleDealCount", t.SingleDealCount}, {"WallTail", t.WallTail}, {"KongDraws", t.KongDraws},
        {"LastTile", t.LastTile}, {"LastTileImage", t.LastTileImage}, {"LastDiscarderView", t.LastDiscarderView},
        {"DiscardClaimed", t.DiscardClaimed}, {"MayDiscard", t.MayDiscard}, {"Winner", t.Winner},
        {"RightPoolCount", t.RightPoolCount}, {"WildTile", t.WildTile}, {"IndicatorTile", t.IndicatorTile},
    };
    // clang-format on
    for (const auto& [name, value] : tableFields)
        add(name, value);
    for (int j = 0; j <= 3; ++j)
        add("WildTiles" + std::to_string(j), t.WildTiles[j]);
    out += "\n";
    // clang-format off
    const std::pair<const char*, long> linkFields[] = {
        {"LinkUp", L.LinkUp}, {"SendTaskOn", L.SendTaskOn}, {"ReceiveTaskOn", L.ReceiveTaskOn},
        {"LoginTaskOn", L.LoginTaskOn}, {"BlinkTaskOn", L.BlinkTaskOn}, {"TurnTimerOn", L.TurnTimerOn},
        {"TurnTimerTicks", L.TurnTimerTicks}, {"ReadyTimerOn", L.ReadyTimerOn}, {"LinkCheckOn", L.LinkCheckOn},
        {"CallWordOn", L.CallWordOn}, {"DecisionKind", L.DecisionKind}, {"HoldPacket1", L.HoldPacket1},
        {"HoldPacket2", L.HoldPacket2}, {"HoldDispatch", L.HoldDispatch}, {"Countdown", L.Countdown},
        {"TurnLimit", L.TurnLimit}, {"OwnCountdown", L.OwnCountdown}, {"InputState", L.InputState},
        {"OpSent", L.OpSent}, {"AllowedOps", L.AllowedOps}, {"TimeoutCount", L.TimeoutCount},
        {"BossKeyed", L.BossKeyed}, {"ChestActive", L.ChestActive}, {"LoggedIn", L.LoggedIn},
        {"ReconnectAllowed", L.ReconnectAllowed}, {"ReconnectId", L.ReconnectId}, {"Watching", L.Watching},
        {"TableReset", L.TableReset}, {"InGame", L.InGame}, {"HallInGame", L.HallInGame},
        {"HandInProgress", L.HandInProgress}, {"JoinPending", L.JoinPending}, {"SeatDrawPending", L.SeatDrawPending},
        {"MsgSeqCount", L.MsgSeqCount}, {"ResultCount", L.ResultCount}, {"SettlementParts", L.SettlementParts},
        {"PlayerLeft", L.PlayerLeft}, {"JuNum", L.JuNum}, {"OthersSeated", L.OthersSeated},
        {"ShufflePending", L.ShufflePending}, {"WealthFactor", L.WealthFactor},
        {"PropSettlePhase", L.PropSettlePhase}, {"ChanFlag", L.ChanFlag},
        {"SpecialDiscardVoice", L.SpecialDiscardVoice}, {"DiceDouble", L.DiceDouble}, {"DealerSeat", L.DealerSeat},
        {"SitDealerView", L.SitDealerView}, {"DrawFlag", L.DrawFlag}, {"RoomBase", L.RoomBase},
        {"SettlementPending", L.SettlementPending}, {"DecisionRound", L.DecisionRound},
    };
    // clang-format on
    for (const auto& [name, value] : linkFields)
        add(name, value);
    for (int j = 0; j <= 4; ++j)
        add("OfferedOps" + std::to_string(j), L.OfferedOps[j]);
    return out;
}

// Feeds packets through the client's own receive path and drives its scheduler by hand, so a test
// decides exactly what arrives between two ticks.
class BadPacketTest : public CallTest {
protected:
    // The flags are set after the base set-up so that it cannot overwrite them.
    void SetUp() override {
        CallTest::SetUp();
        c.link.LoggedIn = -1;
        c.link.HallInGame = -1;
    }
    // Handles one packet completely before returning, which lets the caller blame any change of
    // state on that packet. RecvCommand is read only after TakePacket has taken the packet out of
    // the received bytes.
    void Dispatch(const Packet& p) {
        AppendReceived(c, p.data(), p.size());
        TakePacket(c);
        DispatchCommand(c, c.link.RecvCommand);
        Sent();
    }
    // A new hand dealt by the seat of index `dealer`: twelve tiles each, then one per seat from the dealer round
    // and the dealer's fourteenth.
    void DealHand(Byte own, int dealer) {
        Dispatch(Header(CmdNewHand, static_cast<Byte>(1 << dealer), {3, 4, 2, 5}));
        Dispatch(Header(CmdWildTiles, static_cast<Byte>(1 << dealer), {0x0304, 0x86, 0x87, 0x85}));
        // Twelve tiles here and one from the draws below make thirteen, or fourteen when the own
        // seat deals.
        Dispatch(Deal(own, {0x81, 0x81, 0x81, 0x43, 0x43, 0x21, 0x22, 0x23, 0x29, 0x11, 0x12, 0x47}));
        const Byte drawn[] = {0x13, 0x17};
        int ownDraws = 0;
        // Five draws go round from the dealer and come back to it: with dealer 2 the seats are 2,
        // 3, 0, 1, 2. The own seat gets 0x13 first and 0x17 only as dealer; the other seats' draws
        // carry 0 instead of a tile.
        for (int k = 0; k < 5; ++k) {
            const Byte seat = static_cast<Byte>(1 << ((dealer + k) % 4));
            Dispatch(Draw(seat, seat == own ? drawn[ownDraws++] : 0));
        }
    }
    // The turns from the dealer up to the own one, each other seat drawing (the dealer has already) and
    // discarding; then the own draw (none for the dealer) and the own prompt.
    void PlayToOwnTurn(Byte own, int ownIndex, int dealer) {
        // With the own seat at index 0 and dealer 2, seat 2 discards, seat 3 draws and discards,
        // and the loop stops. When the own seat deals, the loop does not run at all.
        for (int i = dealer; i != ownIndex; i = (i + 1) % 4) {
            const Byte seat = static_cast<Byte>(1 << i);
            if (i != dealer) Dispatch(Draw(seat, 0));
            Dispatch(Header(CmdDiscard, seat, {0, 0, 0, 0x4029}));
        }
        // Brings a hand of thirteen up to fourteen; a dealer already has that many from the deal.
        if (ownIndex != dealer) Dispatch(Draw(own, 0x28));
        Packet prompt = Header(CmdPrompt, own);
        prompt[100] = 3;
        Dispatch(prompt);
    }
    // Runs the scheduler until the time-out move has queued a discard (at most a minute of ticks).
    std::vector<Packet> TimeOut() {
        // Gives back everything queued up to the tick that brought a discard. If none comes in
        // 1200 ticks of 50 ms, which is 60 seconds, the list has no discard in it and the caller
        // has to check for that.
        std::vector<Packet> out;
        for (int tick = 0; tick < 1200; ++tick) {
            TimerBong_Timer(c);
            Packet p;
            // The queue is emptied after each tick, since one tick may queue more than one packet.
            while (TakeQueuedPacket(c, p))
                out.push_back(p);
            for (const Packet& q : out)
                if (q[3] == CmdDiscard) return out;
        }
        return out;
    }
};

TEST_F(BadPacketTest, EachMalformedPacketMidHandLeavesTheTableAsItWas) {
    // The own seat first in the seat order and in the middle of it, each with every dealer.
    for (int k = 0; k < 8; ++k) {
        // The first four rounds put the own seat at index 0 and the last four at index 2, each
        // with dealers 0 to 3. Round 6, for example, has own seat 2 as dealer.
        const int ownIndex = k < 4 ? 0 : 2, dealer = k % 4;
        SCOPED_TRACE("own index " + std::to_string(ownIndex) + ", dealer index " + std::to_string(dealer));
        const Byte own = static_cast<Byte>(1 << ownIndex), next = static_cast<Byte>(1 << ((ownIndex + 1) % 4));
        NewHand();
        // Views count backwards through the seats, starting at the own one: for own index 2, views
        // 0 to 3 get the flags 4, 2, 1 and 8. Adding 4 keeps the difference from going negative
        // before the mask.
        for (int v = 0; v <= 3; ++v)
            c.table.SeatView[v].SeatFlag = static_cast<Byte>(1 << ((ownIndex - v + 4) & 3));
        c.link.JoinPending = 0;
        DealHand(own, dealer);
        const Integer dealt = c.table.SeatView[0].ConcealedCount;
        ASSERT_EQ(dealt, dealer == ownIndex ? 14 : 13);
        for (const Bad& b : BadPackets(own, next)) {
            SCOPED_TRACE(b.what);
            // Taken afresh for each packet, so a change made by one is not reported again for
            // those after it.
            const std::string before = Describe(c);
            try {
                Dispatch(b.packet);
            } catch (const plat::ProcessEnded&) {
                // Catching the end of the process here records the failure and still lets the
                // remaining packets be tried.
                ADD_FAILURE() << "the client ended";
            }
            EXPECT_EQ(Describe(c), before);
        }
        EXPECT_EQ(c.table.SeatView[0].ConcealedCount, dealt);

        // The hand goes on: on the own turn the time-out move still discards the last tile.
        PlayToOwnTurn(own, ownIndex, dealer);
        // Fourteen whoever deals: the dealer has had them since the deal, and any other own seat
        // has thirteen and the draw.
        ASSERT_EQ(c.table.SeatView[0].ConcealedCount, 14);
        const SeatViewRec& sv = c.table.SeatView[0];
        // Index 13 from the start of the run is the last of the fourteen tiles. The code is copied
        // now because sv refers to the live table, which the discard changes.
        const Integer last = sv.Slot[sv.FirstConcealed + 13].TileCode;
        bool discarded = false;
        for (const Packet& p : TimeOut())
            if (p[3] == CmdDiscard) {
                discarded = true;
                // Byte 15 is the low byte of the fourth word, where a discard carries its tile.
                EXPECT_EQ(p[15], last);
            }
        // Without this check, a time-out that sent no discard would pass the loop above unnoticed.
        EXPECT_TRUE(discarded);
        EXPECT_EQ(c.table.SeatView[0].ConcealedCount, 13);
    }
}

} // namespace
} // namespace qm::test

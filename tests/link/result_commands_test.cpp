/*
 * Feeds hand-result, settlement and coin packets through the client's receive path and checks what
 * they leave in the shared context `c`. Each test builds a packet, patches raw bytes at fixed
 * offsets and dispatches it, so the offsets here pin down the wire layout. Hand results and
 * settlements come in groups of four and act on the group's last packet, so the number of packets
 * sent so far matters within a test.
 */
#include <gtest/gtest.h>

#include "link/dispatcher.h"
#include "link/receive.h"
#include "link/result_commands.h"
#include "link_fixture.h"
#include "platform/core/text.h"
#include "settle/score_forms.h"

namespace qm::test {
namespace {

class ResultTest : public LinkTest {
protected:
    // Seat flag 1 as the own seat fixes the mapping the tests rely on: packets for seat 1 land in
    // view 0, those for seat 4 in view 2.
    ResultTest() { c.table.SeatView[0].SeatFlag = 1; }
    void Dispatch(const Packet& p) {
        Receive(p);
        TakePacket(c);
        DispatchCommand(c, c.link.RecvCommand);
    }
    // Writes eight bytes, lowest first: 300 becomes 2C 01 followed by six zeros. It overwrites
    // `at` to `at + 7`, so single bytes inside that range must be set afterwards.
    static void PutLE(Packet& p, int at, std::uint64_t v) {
        for (int i = 0; i < 8; ++i)
            p[at + i] = static_cast<Byte>(v >> (8 * i));
    }
    // 1 while the settlement sheet is showing.
    int Sheets() {
        ScoreForm* s = c.settle.Score.get();
        return s != nullptr && s->Loaded() && s->Visible() ? 1 : 0;
    }
    int PluginEnds() { return static_cast<int>(PluginCalls("InitShowEnd").size()); }
};

TEST_F(ResultTest, HandResultDecodesSigned64BitValues) {
    struct Case {
        std::uint64_t raw;
        std::uint16_t arg1;
        std::int64_t total;
    };
    // The second word decides the sign: 1 keeps the raw value, 0 negates it, so all ones (-1)
    // gives -1 or 1. The last two rows are the 32-bit limits, which must still be accepted.
    const Case cases[] = {
        {~0ull, 1, -1},
        {~0ull, 0, 1},
        {0x7FFFFFFFull, 1, 0x7FFFFFFFll},
        {static_cast<std::uint64_t>(-0x80000000ll), 1, -0x80000000ll},
    };
    for (const Case& k : cases) {
        Packet p = MakePacket(9, 4, {0, k.arg1});
        PutLE(p, 16, k.raw);
        PutLE(p, 26, 300);
        // Byte 25 is the subtotal's sign, and 0 makes the 300 count as -300. It lies between the
        // two eight-byte values (16 to 23 and 26 to 33), so neither write touches it.
        p[25] = 0;
        p[35] = 1;
        Dispatch(p);
        EXPECT_EQ(c.table.SeatView[2].ScoreTotal, k.total);
        EXPECT_EQ(c.link.Subtotal[2], -300);
        EXPECT_EQ(c.link.Capped[2], 1);
    }
    // The four cases above were also the four hand results of one hand, so the group is complete:
    // the holds are set and the count is back at 0.
    EXPECT_EQ(c.link.HoldDispatch, -1);
    EXPECT_EQ(c.link.HoldPacket1, -1);
    // The fourth names the winner line: zeros become blanks, trimmed.
    EXPECT_EQ(c.link.ResultCount, 0);
    Packet p = MakePacket(9, 4, {0, 1});
    const std::string gbk = plat::Utf8ToGbk("自摸");
    for (std::size_t i = 0; i < gbk.size(); ++i)
        p[static_cast<long>(48 + i)] = static_cast<Byte>(gbk[i]);
    for (int i = 0; i < 4; ++i)
        Dispatch(p);
    EXPECT_EQ(c.link.WinnerLine, "自摸");
    // A total or subtotal that does not fit 32 bits once its sign is applied drops the packet.
    struct Bad {
        std::uint64_t total;
        std::uint16_t arg1;
        std::uint64_t sub;
        Byte subSign;
    };
    // The third row is -2147483648, which fits as it stands but not once negated. In the sixth,
    // the sign byte 0 turns 2147483649 into a value one below the 32-bit minimum.
    const Bad bad[] = {
        {0x8000000000000000ull, 0, 0, 1},
        {0x80000000ull, 1, 0, 1},
        {static_cast<std::uint64_t>(-0x80000000ll), 0, 0, 1},
        {5000000000ull, 1, 0, 1},
        {0x7F7F7F7F7F7F7F7Full, 1, 0, 1},
        {0, 1, 0x80000001ull, 0},
        {0, 1, 0x80000000ull, 1},
    };
    for (const Bad& k : bad) {
        // The hold is cleared and the total set to 7 beforehand, so a packet that was applied even
        // partly before being dropped would show.
        c.link.HoldDispatch = 0;
        c.table.SeatView[2].ScoreTotal = 7;
        Packet p2 = MakePacket(9, 4, {0, k.arg1});
        PutLE(p2, 16, k.total);
        PutLE(p2, 26, k.sub);
        p2[25] = k.subSign;
        Dispatch(p2);
        EXPECT_EQ(c.link.ResultCount, 0) << k.total << " " << k.sub;
        EXPECT_EQ(c.link.HoldDispatch, 0);
        EXPECT_EQ(c.table.SeatView[2].ScoreTotal, 7);
    }
}

TEST_F(ResultTest, SettlementPairsSignRuleAndCoins) {
    // Pairs are a one-based item number and a value, so number 2 is item index 1. The header pairs
    // from byte 8 win over the body pairs from byte 117.
    Packet p = MakePacket(17, 1);
    // Body pair (2, 200) = -56 at item index 1, overwritten by the header pair (2, 5).
    p[117] = 2;
    p[118] = 200;
    p[119] = 6;
    p[120] = 0;  // item index 5 = 0: becomes -M2
    p[121] = 17; // skipped
    p[122] = 9;
    p[123] = 0; // skipped
    p[124] = 9;
    p[8] = 2;
    p[9] = 5;
    p[12] = 4;
    p[13] = 1; // item index 3 = 1, and the coin sign: positive
    // These multi-byte numbers have the high byte first, unlike the coins at byte 16: 0, 10 is 10
    // and 0, 7 is 7. An item value of 1 is replaced by the first, 0 by the second negated.
    p[86] = 0;
    p[87] = 10;
    p[88] = 0;
    p[89] = 7;
    p[90] = 0;
    p[93] = 50;
    // The coin amount needs more than 32 bits, so a narrower field on the way would change it.
    PutLE(p, 16, 1234567890123ull);
    const std::string level = plat::Utf8ToGbk("雀圣");
    for (std::size_t i = 0; i < level.size(); ++i)
        p[static_cast<long>(24 + i)] = static_cast<Byte>(level[i]);
    Dispatch(p);
    EXPECT_EQ(c.link.SeatScore(0, 1), 5); // neither 0 nor 1: left alone
    EXPECT_EQ(c.link.SeatScore(0, 5), -7);
    // Index 3 is exempt from the replacement: its 1 stays 1 instead of becoming 10.
    EXPECT_EQ(c.link.SeatScore(0, 3), 1);
    EXPECT_EQ(c.link.RoomBase, 50);
    EXPECT_EQ(c.link.RoundScore[0], 1234567890123ll);
    EXPECT_EQ(c.table.Player[0].LevelText, "雀圣");
    // Byte 13 at 0: the coins are negative, and item index 3 holds 0.
    p[13] = 0;
    p[9] = 1; // item index 1 = 1: becomes M1
    Dispatch(p);
    EXPECT_EQ(c.link.RoundScore[0], -1234567890123ll);
    EXPECT_EQ(c.link.SeatScore(0, 3), 0);
    EXPECT_EQ(c.link.SeatScore(0, 1), 10);
    // The boundary of the sign rule: up to 128 a byte stands for itself, above that 256 is
    // subtracted, so 129 gives -127 and 200 gives -56.
    EXPECT_EQ(PairValue(128), 128);
    EXPECT_EQ(PairValue(129), -127);
    // Magnitudes and a room base that do not fit their fields are taken as 0; the packet still counts.
    for (int at : {86, 88, 90}) {
        Packet bad = p;
        bad[at] = 0x80;
        const Integer parts = c.link.SettlementParts;
        Dispatch(bad);
        // The modulo covers the pass that brings the fourth packet and wraps the count to 0.
        EXPECT_EQ(c.link.SettlementParts, (parts + 1) % 4) << at;
    }
}

TEST_F(ResultTest, FourthSettlementPacketBranches) {
    struct Case {
        bool anyTotal;
        int prop;
        int sheets;
        int pluginEnds;
        Integer pending;
        Integer usePropSheet;
    };
    const Case cases[] = {
        {true, 0, 1, 0, -1, 0},
        {true, 1, 0, 1, -1, 0},
        {false, 0, 1, 0, 0, 0},
        {false, 1, 0, 1, -1, -1},
    };
    for (const Case& k : cases) {
        // All cases share one context, so the sheet left by the previous case has to go before
        // `Sheets()` can count from 0 again.
        if (c.settle.Score) c.settle.Score->Hide();
        SetPlugin(k.prop == 1);
        c.link.SettlementPending = 0;
        c.link.UsePropSettlement = 0;
        c.link.PropSettlePhase = 0;
        for (int v = 0; v <= 3; ++v)
            c.table.SeatView[v].ScoreTotal = 0;
        if (k.anyTotal) c.table.SeatView[3].ScoreTotal = -8;
        for (Byte seat : {1, 2, 4, 8}) {
            // Checked before every packet, the fourth included, so the first three are shown to
            // trigger neither ending.
            EXPECT_EQ(Sheets() + PluginEnds(), 0);
            Dispatch(MakePacket(17, seat));
        }
        EXPECT_EQ(Sheets(), k.sheets);
        EXPECT_EQ(PluginEnds(), k.pluginEnds);
        EXPECT_EQ(c.link.SettlementPending, k.pending);
        EXPECT_EQ(c.link.UsePropSettlement, k.usePropSheet);
        // A sheet shown hands the plug-in's settlement phase on to the next hand (2).
        EXPECT_EQ(c.link.PropSettlePhase, k.sheets == 1 ? 2 : (k.prop == 1 ? 1 : 0));
        EXPECT_EQ(c.link.SettlementParts, 0);
    }
}

TEST_F(ResultTest, CoinChangesClampAtZeroAndFindTheAccount) {
    c.table.Player[0].Coins = 100;
    Packet own = MakePacket(91);
    // Byte 16 at 1 means a loss: 100 - 250 stops at 0 instead of reaching -150. With 0 the same
    // 250 is added.
    own[16] = 1;
    PutLE(own, 17, 250);
    Dispatch(own);
    EXPECT_EQ(c.table.Player[0].Coins, 0);
    EXPECT_EQ(CoinsCaption(0), "0金币");
    own[16] = 0;
    Dispatch(own);
    EXPECT_EQ(c.table.Player[0].Coins, 250);

    c.table.Player[2].Account = "老王";
    c.table.Player[2].Coins = 10;
    Packet other = MakePacket(92);
    PutLE(other, 17, 5);
    const std::string name = plat::Utf8ToGbk("老王");
    for (std::size_t i = 0; i < name.size(); ++i)
        other[static_cast<long>(25 + i)] = static_cast<Byte>(name[i]);
    Dispatch(other);
    EXPECT_EQ(c.table.Player[2].Coins, 15);
    // Overwriting the first byte of the GBK name leaves an account nobody at the table has, so the
    // 15 coins stay.
    other[25] = 'x';
    Dispatch(other);
    EXPECT_EQ(c.table.Player[2].Coins, 15);
    EXPECT_EQ(CoinsCaption(1234567.5), "1234567.5金币");
}

} // namespace
} // namespace qm::test

#include <gtest/gtest.h>

#include <string>

#include "link/dispatcher.h"
#include "link/receive.h"
#include "platform/core/text.h"
#include "settle_fixture.h"

namespace qm::test {
namespace {

// The server's end of a hand through the dispatcher: four hand results, then four settlement packets; the
// fourth shows the sheet through this folder's procedures.
class SettleDispatchTest : public SettleTest {
protected:
    void Dispatch(const Packet& p) {
        c.link.RecvPacket = p;
        DecodeHeader(p, c.link.RecvCommand);
        DispatchCommand(c, c.link.RecvCommand);
    }
    static void PutLE(Packet& p, long at, std::int64_t v) {
        for (int i = 0; i < 8; ++i)
            p[at + i] = static_cast<Byte>(static_cast<std::uint64_t>(v) >> (8 * i));
    }
    static Packet HandResult(Byte seat, std::int64_t total, const std::string& winner) {
        Packet p;
        p[3] = 9;
        p[6] = seat;
        p[11] = total >= 0 ? 1 : 0;
        PutLE(p, 16, total >= 0 ? total : -total);
        p[25] = 1;
        PutLE(p, 26, total * 5);
        const std::string gbk = plat::Utf8ToGbk(winner);
        for (std::size_t i = 0; i < gbk.size() && i < 20; ++i)
            p[static_cast<long>(46 + i)] = static_cast<Byte>(gbk[i]);
        return p;
    }
    static Packet Settlement(Byte seat, std::int64_t coins, int stake, Byte hu1) {
        Packet p;
        p[3] = 17;
        p[6] = seat;
        p[8] = 2; // SeatScore(v, 1): the sign, then the magnitude at 86-87
        p[9] = stake >= 0 ? 1 : 0;
        p[10] = 14; // SeatScore(v, 13): coins
        p[11] = 1;
        p[12] = 20; // no item; its value byte is the coins' sign
        p[13] = coins >= 0 ? 1 : 0;
        PutLE(p, 16, coins >= 0 ? coins : -coins);
        p[87] = static_cast<Byte>(stake >= 0 ? stake : -stake);
        p[93] = 10; // room base
        p[95] = hu1;
        return p;
    }
};

TEST_F(SettleDispatchTest, FourthSettlementPacketShowsTheSheet) {
    c.table.SeatView[0].SeatFlag = 1;
    c.table.SeatView[0].Dealer = -1;
    c.link.JuNum = 1;
    // Seat bits 1, 8, 4, 2 are the views 0, 1, 2, 3.
    const Byte seats[] = {1, 8, 4, 2};
    const std::int64_t totals[] = {30, -10, -10, -10};
    for (int v = 0; v <= 3; ++v)
        Dispatch(HandResult(seats[v], totals[v], "我自己 自摸"));
    const std::int64_t coins[] = {180, -60, -60, -60};
    const int stakes[] = {18, -6, -6, -6};
    for (int v = 0; v <= 3; ++v) {
        EXPECT_FALSE(c.settle.Score && c.settle.Score->Visible());
        Dispatch(Settlement(seats[v], coins[v], stakes[v], v == 0 ? 0x10 : 0));
    }

    ASSERT_TRUE(Score().Visible());
    const Lines col0 = Column(0);
    EXPECT_EQ(col0[0], "初始：1000金币");
    EXPECT_EQ(col0[1], "房间底金： 10 金币");
    EXPECT_EQ(col0[6], "素的：180金币");
    EXPECT_EQ(Column(1)[6], "素的：-60金币");
    EXPECT_EQ(col0.back(), "最终分：180金币");
    EXPECT_NE(std::find(col0.begin(), col0.end(), "我自己 自摸"), col0.end());
    EXPECT_EQ(Column(7), (Lines{"最终分：-60金币"}));
    EXPECT_EQ(f.Cash[0].Caption(), "1180金币");
    EXPECT_EQ(ListLines(Hero().Num), (Lines{"           1"}));
    EXPECT_TRUE(c.link.ReadyTimerOn);
    EXPECT_EQ(c.link.HoldDispatch, 0);
    EXPECT_TRUE(std::filesystem::exists(History()));
}

// The hand result of a seat empties that seat's two lists of the previous sheet.
TEST_F(SettleDispatchTest, HandResultClearsTheSeatsLists) {
    c.table.SeatView[0].SeatFlag = 1;
    for (int j = 0; j <= 7; ++j)
        Score().State[j].AddItem("旧");
    Dispatch(HandResult(8, -10, ""));
    EXPECT_TRUE(Column(1).empty());
    EXPECT_TRUE(Column(5).empty());
    EXPECT_EQ(Column(0), (Lines{"旧"}));
}

} // namespace
} // namespace qm::test

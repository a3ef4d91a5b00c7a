// The shipped Gembox module: loaded by the plug-in host from the program folder, every member the client
// calls, and a whole hand through the client's bridge (start, seats, an item used, the item score, the chest
// round).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/text.h"
#include "plugin/prop_fixture.h"
#include "table/packet.h"

namespace qm::test {
namespace {

using Strings = std::vector<std::string>;

class GemboxTest : public PropTest {
protected:
    GemboxTest() { InstallModule(QM_GEMBOX_MODULE); }

    // The client's object, started as the bridge starts it.
    void Start() {
        ASSERT_TRUE(InitProp(c));
        ASSERT_EQ(c.prop.PropState, 2);
    }
    void Seat(int view, int seatBit, const std::string& nick) {
        SetUserinfoArgs a;
        a.Nickname = nick;
        a.Account = "acc" + std::to_string(view);
        a.SeatBit = static_cast<plat::Integer>(seatBit);
        a.View = static_cast<plat::Integer>(view);
        ASSERT_TRUE(PropSetUserinfo(c, a));
    }
    Packet ItemPacket(int cmd) {
        Packet p;
        p.Fill(0);
        p[3] = static_cast<plat::Byte>(cmd);
        return p;
    }
};

TEST_F(GemboxTest, StartsAndHandsOverTheChestGeometry) {
    Start();
    const PropBridgeState& P = c.prop;
    EXPECT_EQ(P.PropPolling, -1);
    EXPECT_FALSE(P.ChestPicture.Empty());
    EXPECT_FALSE(P.PrizePicture.Empty());
    EXPECT_GE(P.ChestTiming[0], 1);
    EXPECT_GE(P.ChestTiming[1], 1);
    EXPECT_GT(P.ChestSize[0], 0);
    // Five chests a row, three rows, none overlapping the next in its row.
    for (int i = 0; i < ChestUpper; ++i)
        if (i % 5 != 4) {
            EXPECT_GE(P.ChestPos(i + 1, 0) - P.ChestPos(i, 0), P.ChestSize[0]) << i;
        }
    EXPECT_GT(P.ChestPos(5, 1), P.ChestPos(0, 1));
}

TEST_F(GemboxTest, RefusesAStartWithoutAnAccount) {
    c.window.PropUser = "";
    EXPECT_FALSE(InitProp(c));
    EXPECT_EQ(c.prop.PropState, 0);
}

TEST_F(GemboxTest, AFunctionKeyUsesAnItemThroughTheGameConnection) {
    Start();
    Seat(0, 4, "我自己");
    PropSetKeyDown(c, 114); // F3
    ASSERT_TRUE(PropQueueStep(c));
    ASSERT_EQ(PacketsWaiting(c), 1);
    Packet sent;
    ASSERT_TRUE(TakeQueuedPacket(c, sent));
    EXPECT_EQ(sent[3], 45);
    EXPECT_EQ(sent[6], 4);
    EXPECT_EQ((sent[8] * 256 + sent[9]) / 8, 0x202);
    EXPECT_EQ(ChatHistory(), Strings{"使用道具2"});

    PropSetKeyDown(c, 112); // the boss key uses nothing
    ASSERT_TRUE(PropQueueStep(c));
    EXPECT_EQ(PacketsWaiting(c), 0);
}

TEST_F(GemboxTest, TheBankButtonShowsATimedNotice) {
    Start();
    PropSetBankState(c, 2);
    ASSERT_TRUE(PropQueueStep(c));
    EXPECT_TRUE(f.LbProp.Visible());
    EXPECT_EQ(f.LbProp.Caption(), "银行服务暂未开放");
    EXPECT_EQ(c.prop.PropLabelTimed, -1);
    fake.loop.Delay(3100);
    EXPECT_FALSE(f.LbProp.Visible());
}

TEST_F(GemboxTest, OnlyItemNoticesReachTheHistory) {
    Start();
    struct Case {
        int cmd;
        std::uint32_t mark; // body bytes 236-239, big-endian
        bool notice;
    };
    const Case cases[] = {
        {44, 0, true},
        {45, 0, true},
        {19, 272, true},
        {19, 260, true},
        // An ordinary chat line, a seat name, and commands the module does not know are no item notices.
        {19, 0, false},
        {19, 271, false},
        {3, 272, false},
        {17, 0, false},
        {99, 0, false},
    };
    // What the history got since `before` rows.
    auto added = [&](std::size_t before) {
        const Strings all = ChatHistory();
        return Strings(all.begin() + static_cast<long>(std::min(before, all.size())), all.end());
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.cmd) + "/" + std::to_string(k.mark));
        const std::size_t before = ChatHistory().size();
        Packet p = ItemPacket(k.cmd);
        const std::string gbk = plat::Utf8ToGbk("恭喜获得宝石");
        std::copy(gbk.begin(), gbk.end(), p.begin() + 16);
        for (int b = 0; b < 4; ++b)
            p[236 + b] = static_cast<plat::Byte>(k.mark >> (8 * (3 - b)));
        PropRecMsg(c, p);
        ASSERT_TRUE(PropQueueStep(c));
        EXPECT_EQ(added(before), k.notice ? Strings{"恭喜获得宝石"} : Strings{});
    }
    const std::size_t before = ChatHistory().size();
    Packet empty = ItemPacket(45);
    PropRecMsg(c, empty);
    ASSERT_TRUE(PropQueueStep(c));
    EXPECT_TRUE(added(before).empty()) << "an empty notice shows nothing";
}

TEST_F(GemboxTest, AnItemScoredHandGoesThroughAChestRoundToTheSheet) {
    Start();
    Seat(0, 4, "我自己");
    Seat(1, 8, "左家");
    Seat(2, 1, "对家");
    Seat(3, 2, "右家");
    Packet score = ItemPacket(46);
    auto put = [&](int seatIndex, std::int32_t v) {
        for (int b = 0; b < 4; ++b)
            score[16 + 4 * seatIndex + b] = static_cast<plat::Byte>(static_cast<std::uint32_t>(v) >> (8 * b));
    };
    put(2, 40);  // seat bit 4: view 0
    put(3, -40); // seat bit 8: view 1
    c.prop.PropScoreReady = plat::VbTrue;
    PropRecMsg(c, score);
    c.link.SettlementPending = -1;
    c.link.UsePropSettlement = -1;

    ASSERT_TRUE(SettlementStep(c));
    EXPECT_EQ(c.settle.PropScore[0], 40);
    EXPECT_EQ(c.settle.PropScore[1], -40);
    EXPECT_EQ(c.link.ChestActive, -1);
    EXPECT_TRUE(ChestOwnTakesPart(c));
    EXPECT_EQ(f.LbProp.Caption(), "请选择一个宝箱打开\r\n5");

    ImgProp_Click(c, 1);
    fake.loop.Delay(50 * 21); // the count-up
    EXPECT_EQ(ChatHistory().front(), "我自己40金币");
    // The sheet shows the item as the module wrote it: no colour digits after it.
    EXPECT_EQ(Column(0), (Lines{"      黄  庄", "", "道具奖励+40金币", ""}));
    EXPECT_EQ(Column(5), Lines{"最终分：-40金币"});
    EXPECT_EQ(c.table.Player[0].Coins, 1040);
    EXPECT_EQ(c.table.Player[1].Coins, 960);
    EXPECT_TRUE(Score().Visible());
    EXPECT_EQ(c.settle.PropScore[0], 0) << "the sheet took the coins";
}

TEST_F(GemboxTest, UnknownMembersAndClosingBehaveAsTheHostExpects) {
    Start();
    EXPECT_THROW(c.prop.PropPlugin->Call("NoSuchMember"), plat::RuntimeError);
    PropRecState(c, 2, false, 1);
    PropInitShowNext(c, true);
    PropFixBuffPos(c);
    InitShowEnd(c);
    ClearUser(c, 3);
    PropUpdataMyProp(c, false);
    Variant file = Variant::String("newqvp.xml");
    c.prop.PropPlugin->Call("Ainit", file);
    PropSetBankState(c, 2);
    CloseProp(c, 0);
    EXPECT_EQ(c.prop.PropState, 0);
    // Closed: its queue is gone with it.
    EXPECT_EQ(c.prop.PropPlugin->Call("CheckSendBuff").AsLong(), 0);
}

} // namespace
} // namespace qm::test

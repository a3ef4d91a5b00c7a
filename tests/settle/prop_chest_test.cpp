// Treasure-chest rounds, the reward count-up, the plug-in's own settlement sheet and the plug-in's table
// controls, on the manual clock: every slide and count-up step is a real timer tick or wait.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/prop_fixture.h"

namespace qm::test {
namespace {

using Strings = std::vector<std::string>;

// Starts the plug-in with chests and lays out a table geometry with easily told numbers, so that
// each test can work out by hand where a chest or prize must be.
class ChestTest : public PropTest {
protected:
    void SetUp() override {
        StartPlugin(true);
        for (const char* m : {"ShowGif", "InitShowNext", "InitExit", "setbankstate"})
            Script(m, Variant());
        PropBridgeState& P = c.prop;
        // The chests stand five to a row, 70 apart across and 60 down. Chest 7, for example, is at
        // 100 + 70 * 2 = 240 and 200 + 60 * 1 = 260. One row of five is the group that one seat
        // chooses from.
        for (int i = 0; i <= ChestUpper; ++i) {
            P.ChestPos(i, 0) = 100 + 70 * (i % 5);
            P.ChestPos(i, 1) = 200 + 60 * (i / 5);
        }
        // The size differs from that of the pictures set below (6 by 5), so a chest 60 wide shows
        // that this setting decides and not the picture.
        P.ChestSize[0] = 60, P.ChestSize[1] = 50;
        P.ChestCentre[0] = 512, P.ChestCentre[1] = 330;
        P.PrizeSize[0] = 40, P.PrizeSize[1] = 40;
        // Each seat gets a prize place of its own: seat 0 at (0, 600), seat 1 at (10, 500), seat 3
        // at (30, 300). A prize flown to the wrong seat is then seen at once.
        for (int v = 0; v <= 3; ++v)
            P.SeatPrizePos(v, 0) = 10 * v, P.SeatPrizePos(v, 1) = 600 - 100 * v;
        P.ChestLabelPos[0] = 500, P.ChestLabelPos[1] = 150;
        // The count-up takes 4 steps of 50 ms. Tests that run it to the end therefore need four
        // calls of Tick.
        P.ChestTiming[0] = 50, P.ChestTiming[1] = 4;
        P.ChestPicture = plat::Picture::Solid(6, 5, {200, 100, 0, 255});
        P.PrizePicture = plat::Picture::Solid(4, 4, {255, 220, 0, 255});
    }
    plat::Image& Chest(int i) { return PropControlsOf(c)->ImgProp[i]; }
    plat::Timer& Timer() { return PropControlsOf(c)->TimerProp; }
    // Closing the plug-in unloads every picture but the first, so Exists is asked before the
    // element is read.
    std::vector<int> VisibleChests() {
        std::vector<int> out;
        for (int i = 0; i <= ChestUpper; ++i)
            if (PropControlsOf(c)->ImgProp.Exists(i) && Chest(i).Visible()) out.push_back(i);
        return out;
    }
    // Runs TimerProp's ticks: each call moves the clock one count-up interval on.
    void Tick() { fake.loop.Delay(c.prop.ChestTiming[0] + 1); }
};

TEST_F(ChestTest, ARoundWithoutSeatsShowsTheSettlementAtOnce) {
    StartChestRound(c);
    EXPECT_EQ(NormalSheets(), 1);
    EXPECT_EQ(CallsOf("InitShowNext"), Strings{"InitShowNext(Boolean False)"});
    EXPECT_TRUE(VisibleChests().empty());
    EXPECT_EQ(c.link.ChestActive, 0);
}

TEST_F(ChestTest, TheOwnSeatPicksAChestAndItsCoinsCountUp) {
    // The own seat takes part because it has coins and a chest text. The text is also what stands
    // before the amount in the label.
    c.settle.PropScore[0] = 100;
    c.prop.ChestData(0, 0) = "我";
    StartChestRound(c);
    EXPECT_EQ(VisibleChests(), (std::vector<int>{0, 1, 2, 3, 4}));
    for (int k = 0; k <= 4; ++k) {
        // The chests can be clicked only because the own seat is choosing. When only other seats
        // take part they are shown but stay disabled.
        EXPECT_TRUE(Chest(k).Enabled()) << k;
        EXPECT_EQ(Chest(k).Left(), 100 + 70 * k);
        EXPECT_EQ(Chest(k).Width(), 60);
    }
    EXPECT_EQ(f.LbProp.Caption(), "请选择一个宝箱打开\r\n5");
    // The first line is 18 columns wide and 18 * 14 = 252; the seconds on the second line do not
    // widen it. The label is centred on x = 500, so its left edge is at 500 - 252 / 2 = 374.
    EXPECT_EQ(f.LbProp.Width(), 252);
    EXPECT_EQ(f.LbProp.Left(), 500 - 126);
    EXPECT_EQ(f.LbProp.Height(), 50);
    EXPECT_EQ(f.LbProp.ForeColor(), 255);
    EXPECT_EQ(c.link.ChestActive, -1);
    EXPECT_EQ(c.link.ChestSeconds, 5);
    EXPECT_TRUE(ChestOwnTakesPart(c));

    // The click returns only after the slide to the centre is over. The chest, 60 by 50, ends at
    // 512 - 30 = 482 and 330 - 25 = 305; then the chests are hidden, the animation starts and the
    // timer begins the count-up.
    ImgProp_Click(c, 3);
    EXPECT_EQ(c.prop.ChestChoice[0], 3);
    EXPECT_EQ(Chest(3).Left(), 512 - 30) << "the chest's centre landed on the centre point";
    EXPECT_EQ(Chest(3).Top(), 330 - 25);
    EXPECT_TRUE(VisibleChests().empty());
    EXPECT_EQ(CallsOf("ShowGif"), Strings{"ShowGif(Integer 1, Boolean True)"});
    EXPECT_TRUE(Timer().Enabled());
    EXPECT_EQ(Timer().Interval(), 50);
    EXPECT_EQ(f.LbProp.ForeColor(), 65535);
    EXPECT_EQ(f.LbProp.Caption(), "");
    ImgProp_Click(c, 1);
    EXPECT_EQ(c.prop.ChestChoice[0], 3) << "a second click does nothing";
    EXPECT_EQ(CallsOf("ShowGif").size(), 1u);

    Strings captions;
    for (int i = 0; i < 3; ++i) {
        Tick();
        captions.push_back(f.LbProp.Caption());
    }
    // The first three steps show 0, 1 and 2 quarters of 100. The numbers are padded to the three
    // places of the final amount, so the text keeps its width while it counts.
    EXPECT_EQ(captions, (Strings{"我  0金币", "我 25金币", "我 50金币"}));
    EXPECT_EQ(NormalSheets(), 0);
    // The fourth step shows the full 100 and not 75, so a rounding loss cannot remain in the final
    // amount. The same tick writes the history line, flies the prize to the seat, ends the
    // animation and brings up the sheet.
    Tick();
    EXPECT_EQ(f.LbProp.Caption(), "我100金币");
    EXPECT_EQ(ChatHistory(), Strings{"我100金币"});
    // The sheet that follows puts its own line in the ticker.
    EXPECT_EQ(ListLines(f.Sysmsg[0]), Strings{"请点击【继续】按钮继续游戏！"});
    EXPECT_FALSE(Timer().Enabled());
    EXPECT_EQ(c.prop.RewardRunning, 0);
    EXPECT_TRUE(Chest(3).Visible()) << "the prize stays at the seat";
    EXPECT_EQ(Chest(3).Left(), 0);
    EXPECT_EQ(Chest(3).Top(), 600);
    EXPECT_EQ(Chest(3).Width(), 40);
    EXPECT_EQ(NormalSheets(), 1);
    EXPECT_EQ(CallsOf("ShowGif").back(), "ShowGif(Integer 1, Boolean False)");
    EXPECT_EQ(CallsOf("InitShowNext"), Strings{"InitShowNext(Boolean False)"});
    EXPECT_FALSE(f.LbProp.Visible());
}

TEST_F(ChestTest, OtherSeatsGetRandomChestsOfTheirOwnGroups) {
    c.prop.ChestData(0, 1) = "左家";
    c.settle.PropScore[1] = 20;
    // Row 0 of ChestData is the text for the coins. Row 1 holds further prizes, separated by a
    // bar, and each of them becomes a line of its own.
    c.prop.ChestData(1, 3) = "右家得到宝石|右家得到金条";
    fake.random.Script({0.6, 0.375}); // 2.4 -> 2, 1.5 -> 2 (a half to the even one)
    StartChestRound(c);
    EXPECT_EQ(VisibleChests(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    for (int k = 0; k <= 9; ++k)
        EXPECT_FALSE(Chest(k).Enabled()) << k;
    EXPECT_EQ(c.prop.ChestChoice[1], 2);
    // Groups go to the seats that take part, in order, not by seat number. Seat 3 is the second of
    // them and gets chests 5 to 9, so its random 2 becomes 5 + 2 = 7.
    EXPECT_EQ(c.prop.ChestChoice[3], 7);
    EXPECT_EQ(c.prop.ChestChoice[0], -1);
    EXPECT_EQ(f.LbProp.Caption(), "请等待其他玩家打开宝箱\r\n5");
    // Eleven double-width characters make 22 columns, and 22 * 14 = 308.
    EXPECT_EQ(f.LbProp.Width(), 308);
    EXPECT_FALSE(ChestOwnTakesPart(c));

    // The test ends the waiting by hand and opens the chests itself instead of letting the five
    // seconds run out.
    c.link.ChestActive = 0;
    Integer others = -1;
    OpenChests(c, others);
    EXPECT_TRUE(VisibleChests().empty());
    // Two lines for the coins, two further items: 4 lines of 30.
    EXPECT_EQ(f.LbProp.Height(), 120);
    for (int i = 0; i < 4; ++i)
        Tick();
    EXPECT_EQ(f.LbProp.Caption(), "左家20金币\r\n右家得到宝石\r\n右家得到金条");
    EXPECT_EQ(ChatHistory(), (Strings{"左家20金币", "右家得到宝石", "右家得到金条"}));
    EXPECT_EQ(VisibleChests(), (std::vector<int>{2, 7}));
    EXPECT_EQ(Chest(2).Left(), 10);
    EXPECT_EQ(Chest(2).Top(), 500);
    EXPECT_EQ(Chest(7).Left(), 30);
    EXPECT_EQ(Chest(7).Top(), 300);
}

TEST_F(ChestTest, ClosingWhileAChestSlidesEndsTheRoundWithoutTouchingItsPictures) {
    c.settle.PropScore[0] = 10;
    c.prop.ChestData(0, 0) = "我";
    StartChestRound(c);
    bool closed = false;
    // The slide pumps messages while it waits, so the plug-in can be closed in the middle of it.
    // The probe does that once, on the first pump; when the slide goes on, the picture it was
    // moving has been unloaded.
    AtEveryPump([&] {
        if (!closed) {
            closed = true;
            CloseProp(c, 0);
        }
    });
    ImgProp_Click(c, 2);
    StopProbe();
    EXPECT_TRUE(closed);
    EXPECT_EQ(c.prop.PropState, 0);
    EXPECT_EQ(c.prop.RewardRunning, 0);
    EXPECT_FALSE(Timer().Enabled());
    EXPECT_EQ(PropControlsOf(c)->ImgProp.Indices(), std::vector<int>{0});
    // The whole count-up would take about 200 ms, so a timer or step left over from the round
    // would show itself well within this second.
    fake.loop.Delay(1000);
    EXPECT_EQ(NormalSheets(), 0);
}

TEST_F(ChestTest, ClosingDuringTheCountUpStopsIt) {
    c.settle.PropScore[0] = 10;
    c.prop.ChestData(0, 0) = "我";
    StartChestRound(c);
    ImgProp_Click(c, 0);
    // One of four steps has run, so the count-up is under way when the plug-in closes.
    Tick();
    CloseProp(c, 0);
    fake.loop.Delay(1000);
    EXPECT_EQ(NormalSheets(), 0) << "no sheet follows for that hand";
    EXPECT_TRUE(ChatHistory().empty());
}

TEST_F(ChestTest, ClosingDuringThePrizeFlightShowsNoSheet) {
    c.settle.PropScore[0] = 10;
    c.prop.ChestData(0, 0) = "我";
    StartChestRound(c);
    ImgProp_Click(c, 0);
    // Three of the four steps, so that the next tick is the one that finishes the count-up and
    // starts the flight.
    for (int i = 0; i < 3; ++i)
        Tick();
    ASSERT_EQ(c.prop.RewardRunning, -1);
    // The last count-up step lets the prize fly to the seat; the plug-in closes while it flies.
    bool closed = false;
    AtEveryPump([&] {
        // RewardRunning has already gone back to 0 when the prize sets off, while the tick itself
        // has not returned. That picks out the flight from the pumps before it.
        if (!closed && c.prop.RewardRunning == 0) {
            closed = true;
            CloseProp(c, 0);
        }
    });
    Tick();
    StopProbe();
    ASSERT_TRUE(closed) << "the prize did not fly";
    fake.loop.Delay(1000);
    EXPECT_EQ(NormalSheets(), 0) << "no sheet follows for that hand";
}

TEST_F(ChestTest, AClickOutsideARoundRemovesTheChestPictures) {
    c.prop.PropState = 1;
    Chest(4).SetVisible(true);
    ImgProp_Click(c, 4);
    // The clicked picture is one of those to be removed, so the result is looked at only after a
    // pump, when the click has been dealt with.
    fake.loop.Pump();
    EXPECT_EQ(PropControlsOf(c)->ImgProp.Indices(), std::vector<int>{0});
    EXPECT_FALSE(Chest(0).Visible());
}

TEST_F(ChestTest, TheBankButtonCallsThePluginAndShowsItsHoverPictureOncePerEntry) {
    Bank_Click(c);
    EXPECT_EQ(CallsOf("setbankstate"), Strings{"setbankstate(Integer 2)"});
    c.prop.PropState = 0;
    Bank_Click(c);
    EXPECT_EQ(CallsOf("setbankstate").size(), 1u) << "ignored while the plug-in is inactive";

    // The state is still 0 from above: the hover picture does not depend on a running plug-in.
    Bank_MouseMove(c, 0, 0, 1, 1);
    EXPECT_TRUE(SamePicture(f.Bank.Picture(), 551));
    EXPECT_EQ(c.window.BankHover, -1);
    // The picture is emptied by hand, so that a second load during the same stay would be seen.
    f.Bank.SetPicture(plat::Picture{});
    Bank_MouseMove(c, 0, 0, 2, 2);
    EXPECT_TRUE(f.Bank.Picture().Empty()) << "loaded once per entry";
}

// ---- the plug-in's own sheet ----

class PropSheetTest : public ChestTest {
protected:
    // The flags are set to the opposite of what the sheet must leave behind, and seat 0 has lines,
    // coins and a chest text, all of which the sheet uses up. ChestTest::SetUp has to run first,
    // since it starts the plug-in.
    void SetUp() override {
        ChestTest::SetUp();
        c.link.JuNum = 3;
        c.link.HoldDispatch = -1;
        c.link.HallInGame = -1;
        c.link.TableReset = -1;
        c.window.AnNiuLocked[2] = true;
        c.link.UsePropSettlement = -1;
        c.settle.PropLines[0] = "道具A|道具B";
        c.settle.PropScore[0] = 30;
        c.settle.PropScore[1] = 7; // no lines: not added
        c.prop.ChestData(0, 0) = "我";
        c.link.SessionScore[0] = 5;
    }
};

TEST_F(PropSheetTest, TheSheetHoldsThePluginBlockAndStartsTheCountdown) {
    ShowHandSettlement(c);
    EXPECT_EQ(Column(0), (Lines{"      黄  庄", "", "道具A", "道具B", ""}));
    EXPECT_EQ(Column(4), Lines{"最终分：30金币"});
    EXPECT_EQ(Column(1), Lines{"      黄  庄"});
    EXPECT_EQ(Column(5), Lines{"最终分：0金币"});
    // Seat 1 has no lines, so its 7 is neither paid out nor cleared. Seat 0 is paid, 1000 + 30 =
    // 1030, and its figures are emptied, so another sheet cannot pay them twice.
    EXPECT_EQ(c.settle.PropScore[1], 7);
    EXPECT_EQ(c.settle.PropScore[0], 0);
    EXPECT_EQ(c.settle.PropLines[0], "");
    EXPECT_EQ(c.prop.ChestData(0, 0), "");
    EXPECT_EQ(c.table.Player[0].Coins, 1030);
    EXPECT_EQ(c.table.Player[1].Coins, 1000);
    // The session total adds to what was there: 5 + 30 = 35. The grade row, by contrast, shows the
    // 30 of this hand alone.
    EXPECT_EQ(c.link.SessionScore[0], 35);
    EXPECT_EQ(f.Cash[0].Caption(), "1030金币");
    EXPECT_EQ(ListLines(Hero().Num).back(), "           3");
    EXPECT_EQ(ListLines(Hero().Grade[0]).back(), "       30金币");
    EXPECT_EQ(Hero().sumScore[0].Caption(), "35金币");
    EXPECT_TRUE(Score().Visible());
    EXPECT_TRUE(std::filesystem::exists(History()));
    EXPECT_EQ(ListLines(f.Sysmsg[0]), Lines{"请点击【继续】按钮继续游戏！"});
    EXPECT_EQ(ListLines(f.Sysmsg[1]), Lines{"游戏将在15秒内开始"});
    EXPECT_FALSE(c.window.AnNiuLocked[2]);
    EXPECT_EQ(c.link.TableReset, 0);
    EXPECT_EQ(c.link.HallInGame, 0);
    EXPECT_EQ(c.link.HoldDispatch, 0);
    EXPECT_EQ(c.link.PropSettlePhase, 2);
    EXPECT_TRUE(c.link.ReadyTimerOn);
    EXPECT_EQ(c.link.Countdown, 15);
    EXPECT_EQ(f.Number.Caption(), "15");
    EXPECT_EQ(f.Number.ForeColor(), 65280);
    EXPECT_TRUE(f.Number.Visible());
    EXPECT_TRUE(f.Time_Img.Visible());
    EXPECT_EQ(NormalSheets(), 1) << "one sheet: the plug-in's";
}

TEST_F(PropSheetTest, BossKeyWatchingAndAPendingCloseChangeOnlyTheirPart) {
    struct Case {
        const char* name;
        bool boss, watching, closeAfter;
    };
    // The cases share one table, so coins keep falling from case to case and are compared with the
    // amount before. Closing comes last because it leaves the plug-in in state 0.
    for (const Case& k : {Case{"boss key", true, false, false}, Case{"watching", false, true, false},
                          Case{"close after the sheet", false, false, true}}) {
        SCOPED_TRACE(k.name);
        c.link.BossKeyed = k.boss ? -1 : 0;
        c.link.Watching = k.watching ? -1 : 0;
        c.link.ClosePropAfterSettle = k.closeAfter ? -1 : 0;
        c.link.ReadyTimerOn = false;
        c.link.HoldDispatch = -1;
        Score().Hide();
        // Each sheet uses up the lines and the score, so both are filled in again for every case.
        c.settle.PropLines[0] = "道具A";
        c.settle.PropScore[0] = -1100;
        const double before = c.table.Player[0].Coins;
        ShowPropSettlement(c);
        EXPECT_EQ(c.table.Player[0].Coins, before - 1100) << "coins may fall below 0";
        EXPECT_EQ(Score().Visible(), !k.boss);
        // A watcher gets no ready timer, yet the ticker line about the 15 seconds appears in all
        // three cases.
        EXPECT_EQ(c.link.ReadyTimerOn, !k.watching);
        EXPECT_EQ(c.link.HoldDispatch, 0);
        EXPECT_EQ(c.prop.PropState, k.closeAfter ? 0 : 2);
        EXPECT_EQ(c.link.PropSettlePhase, k.closeAfter ? 0 : 2);
        EXPECT_EQ(ListLines(f.Sysmsg[1]), Lines{"游戏将在15秒内开始"});
    }
}

} // namespace
} // namespace qm::test

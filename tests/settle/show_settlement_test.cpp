/*
 * Checks the sheet shown after a hand: a test writes a result straight into the client's state,
 * runs the two settlement calls and reads back list lines, captions and player records. One
 * fixture adds a ready-made dealer's win to the settlement fixture, and the bare one at the end
 * works on a client without that preparation. Settling changes lasting state (coins, points, wins
 * and losses, session totals, rows of the running score), so a test that settles twice sees the
 * second hand on top of the first. Plug-in lines and their coins are used up by the hand that
 * shows them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settle/settle_state.h"
#include "settle_fixture.h"
#include "support/scripted_plugin.h"
#include "support/test_client.h"
#include "window/huifu.h"
#include "window/player_card.h"
#include "window/talk.h"

namespace qm::test {
namespace {

class ShowSettlementTest : public SettleTest {
protected:
    // The dealer at the bottom wins 300 coins on a self-drawn 素的; the others lose 100 each.
    void DealerWins() {
        LinkState& L = c.link;
        c.table.SeatView[0].Dealer = -1;
        // The four results add up to zero: 300 - 3 × 100. The subtotals are taken from them by
        // halving, so 300 gives 150 and -100 gives -50, the 小计 values the column test expects.
        const std::int64_t round[] = {300, -100, -100, -100};
        const std::int64_t total[] = {30, -10, -10, -10};
        const Integer score[] = {6, -2, -2, -2};
        for (int v = 0; v <= 3; ++v) {
            L.RoundScore[v] = round[v];
            c.table.SeatView[v].ScoreTotal = total[v];
            L.Subtotal[v] = round[v] / 2;
            L.SeatScore(v, 1) = score[v];
        }
        L.HuFlags(0, 1) = 0x10;
        L.WinnerLine = "我自己 自摸";
        L.JuNum = 1;
    }
    void Settle() {
        BuildSettlementText(c);
        ShowSettlement(c);
    }
};

TEST_F(ShowSettlementTest, MoneyLinesStatisticsAndBoardRow) {
    DealerWins();
    // The factors are printed, not applied again: a subtotal of 150 with ×2 and ×3 would make 900,
    // yet the final line expected below is 300, the value in RoundScore. The sheet reports the
    // result it is given.
    c.link.DiceDouble = 1;
    f.lblDifen.SetCaption("2");
    c.link.WealthFactor = 3;
    c.link.WealthRate = "3";
    // These two values belong to seat 2 alone. Its column then differs from seat 1's by the line
    // 灵活封顶 and by 金条 in place of 金币 in the total and final lines, while the item and subtotal
    // lines stay in 金币.
    c.link.Capped[2] = 1;
    c.link.SeatScore(2, 13) = 2;
    Settle();

    const Lines opening = {"初始：1000金币", "房间底金： 10 金币", " -------------------  ", ""};
    auto column = [&](Lines middle, Lines tail) {
        Lines out = opening;
        out.insert(out.end(), middle.begin(), middle.end());
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    };
    const std::string sep(24, '=');
    // The score of 6 at the room's base of 10 makes the 60 coins of the 素的 line; the losers' -2
    // makes -20 in the same way.
    EXPECT_EQ(Column(0), column({"         庄家   ", " ", "素的：60金币", "小计:150金币", "骰子加倍 ×2", "财富加倍 ×3"},
                                {"", sep, "", " 总分:30金币", "", "", "我自己 自摸", "", "最终分：300金币"}));
    EXPECT_EQ(Column(1), column({" ", " ", "素的：-20金币", "小计:-50金币", "骰子加倍 ×2", "财富加倍 ×3"},
                                {"", sep, "", " 总分:-10金币", "", "", " ", "", "最终分：-100金币"}));
    EXPECT_EQ(Column(2), column({" ", " ", "素的：-20金币", "小计:-50金币", "骰子加倍 ×2", "财富加倍 ×3"},
                                {"", sep, "", " 总分:-10金条", "", "灵活封顶", " ", "", "最终分：-100金条"}));
    EXPECT_EQ(Column(4), (Lines{"最终分：300金币"}));
    EXPECT_EQ(Column(6), (Lines{"最终分：-100金条"}));

    const PlayerRec& p0 = c.table.Player[0];
    EXPECT_EQ(p0.Coins, 1300);
    // Points move by the same 300 as the coins, so 350 means that seat 0 began the hand with 50
    // points.
    EXPECT_EQ(p0.Points, 350);
    EXPECT_EQ(p0.Wins, 1);
    EXPECT_EQ(c.table.Player[1].Losses, 1);
    EXPECT_EQ(f.Cash[0].Caption(), "1300金币");
    EXPECT_EQ(f.Cash[2].Caption(), "900金条");
    EXPECT_EQ(c.link.SessionScore[0], 300);

    EXPECT_EQ(ListLines(Hero().Num), (Lines{"           1"}));
    EXPECT_EQ(ListLines(Hero().Grade[0]), (Lines{"      300金币"}));
    EXPECT_EQ(ListLines(Hero().Grade[2]), (Lines{"     -100金条"}));
    EXPECT_EQ(Hero().sumScore[0].Caption(), "300金币");

    EXPECT_EQ(Score().ID[0].Caption(), "我自己");
    EXPECT_EQ(Score().State[0].ForeColor(), 0);
    EXPECT_TRUE(SamePicture(Score().Tou[1].Picture(), PictureId(c.pictures.AvatarPictures[5])));
}

TEST_F(ShowSettlementTest, SessionTotalsAndRowsGrowHandByHand) {
    DealerWins();
    Settle();
    // Nothing is reset between the hands: the session total goes on to 300 - 40 = 260, and the
    // second result gets a row of its own below the first.
    c.link.JuNum = 2;
    c.link.RoundScore[0] = -40;
    Settle();
    EXPECT_EQ(ListLines(Hero().Num), (Lines{"           1", "           2"}));
    EXPECT_EQ(ListLines(Hero().Grade[0]), (Lines{"      300金币", "      -40金币"}));
    EXPECT_EQ(Hero().sumScore[0].Caption(), "260金币");
    EXPECT_EQ(c.link.SessionScore[0], 260);
}

// Points below zero become 1 (not 0) and coins below zero become 0; a result of 0 counts as a win only for a
// seat whose hand total is positive. Both clamps look odd but are the rules of the sheet.
TEST_F(ShowSettlementTest, ClampsAndZeroResults) {
    // Seat 0 goes to 50 - 100 = -50 in both values, which ends as 0 coins and 1 point. Seats 1 and
    // 2 both have the result 0 and differ in the hand total: 4 makes a win, 0 a loss. Seat 3 has a
    // hand total of 0 and still wins, because a positive result is enough by itself.
    struct Seat {
        double coins, points;
        std::int64_t round, total;
        double coinsAfter, pointsAfter;
        int wins, losses;
    } seats[] = {
        {50, 50, -100, -5, 0, 1.0, 0, 1},
        {500, 20, 0, 4, 500, 20, 1, 0},
        {500, 20, 0, 0, 500, 20, 0, 1},
        {0, 0, 70, 0, 70, 70, 1, 0},
    };
    for (int v = 0; v <= 3; ++v) {
        c.table.Player[v].Coins = seats[v].coins;
        c.table.Player[v].Points = seats[v].points;
        c.link.RoundScore[v] = seats[v].round;
        c.table.SeatView[v].ScoreTotal = seats[v].total;
    }
    Settle();
    for (int v = 0; v <= 3; ++v) {
        const PlayerRec& p = c.table.Player[v];
        EXPECT_EQ(p.Coins, seats[v].coinsAfter) << v;
        EXPECT_EQ(p.Points, seats[v].pointsAfter) << v;
        EXPECT_EQ(p.Wins, seats[v].wins) << v;
        EXPECT_EQ(p.Losses, seats[v].losses) << v;
    }
    EXPECT_EQ(f.Cash[0].Caption(), "0金币");
}

TEST_F(ShowSettlementTest, WinnerIsTheLastPositiveSeatWhenNoneWasRecorded) {
    c.link.RoundScore[1] = 5;
    c.link.RoundScore[3] = 7;
    Settle();
    EXPECT_EQ(c.table.Winner, 3);

    // Seats 1 and 3 still have positive results, and the search would give 3 again, so a 1 after
    // settling shows that a recorded winner is left alone.
    c.table.Winner = 1;
    Settle();
    EXPECT_EQ(c.table.Winner, 1);
}

// A column with kong lines is longer: every separator still lands on one row, and the longest column gets
// one empty line before its separator too.
TEST_F(ShowSettlementTest, SeparatorsStandOnOneRow) {
    DealerWins();
    // These entries give seat 3 two kong lines that the other seats lack, so the shorter columns
    // have to be filled up with empty lines to keep the separators level.
    c.table.KongTable(3, 18) = 1;
    c.table.KongTable(3, 19) = 2;
    c.table.KongTable(3, 20) = 8;
    c.table.KongTable(3, 9) = 1;
    c.table.KongTable(3, 10) = 6;
    c.table.KongTable(3, 11) = 4;
    c.link.DiceDouble = 1;
    Settle();
    const std::string sep(24, '=');
    std::vector<int> rows;
    for (int v = 0; v <= 3; ++v) {
        const Lines col = Column(v);
        int at = -1;
        for (int i = 0; i < static_cast<int>(col.size()); ++i)
            if (col[i] == sep) at = i;
        rows.push_back(at);
        EXPECT_EQ(col[at - 1], "") << v;
    }
    for (int v = 1; v <= 3; ++v)
        EXPECT_EQ(rows[v], rows[0]);
    // 7 regional lines + 2 kong lines + 2 dice lines in the longest column.
    EXPECT_EQ(rows[0], 4 + 3 + 2 + 2 + 1);
}

TEST_F(ShowSettlementTest, ReadyCountdownAndTickerUnlessWatching) {
    for (const bool watching : {false, true}) {
        c.link.Watching = watching ? 1 : 0;
        // The values start away from what settling leaves for a player, so an untouched field
        // cannot pass by chance. They are set again in both passes because the passes share one
        // client; when watching, the timer, the countdown and the two controls must keep them.
        c.link.ReadyTimerOn = false;
        c.link.Countdown = 3;
        c.link.HallInGame = 1;
        c.link.TableReset = -1;
        c.link.HoldDispatch = -1;
        c.seats.ReadyClicked = -1;
        c.window.AnNiuLocked[2] = true;
        f.Number.SetVisible(false);
        f.Time_Img.SetVisible(false);
        Settle();
        // Each message list holds one line after the second pass too, so the text replaces that of
        // the previous hand, unlike the rows of the running score.
        EXPECT_EQ(ListLines(f.Sysmsg[0]), (Lines{"请点击【继续】按钮继续游戏！"}));
        EXPECT_EQ(ListLines(f.Sysmsg[1]), (Lines{"游戏将在15秒内开始"}));
        EXPECT_FALSE(c.window.AnNiuLocked[2]);
        EXPECT_EQ(c.link.HallInGame, 0);
        EXPECT_EQ(c.link.TableReset, 0);
        EXPECT_EQ(c.link.HoldDispatch, 0);
        EXPECT_EQ(c.seats.ReadyClicked, 0);
        EXPECT_EQ(c.link.ReadyTimerOn, !watching);
        EXPECT_EQ(c.link.Countdown, watching ? 3 : 15);
        EXPECT_EQ(f.Number.Visible(), !watching);
        EXPECT_EQ(f.Time_Img.Visible(), !watching);
        if (!watching) {
            EXPECT_EQ(c.link.ReadyTimerTicks, 0);
            EXPECT_EQ(f.Number.Caption(), "15");
            EXPECT_EQ(f.Number.ForeColor(), 0xFF00);
        }
    }
}

TEST_F(ShowSettlementTest, ShownCentredOverTheTable) {
    f.Move(1500, 3000);
    Settle();
    ASSERT_TRUE(Score().Visible());
    EXPECT_FLOAT_EQ(Score().Left(), 1500 + (f.Pic1.Width() - Score().Width()) / 2);
    EXPECT_FLOAT_EQ(Score().Top(), 3000 + (f.Pic1.Height() - Score().Height()) / 2);
    EXPECT_EQ(Score().Opacity(), 200);
}

TEST_F(ShowSettlementTest, MinimisedMainWindowKeepsTheSheetHidden) {
    DealerWins();
    f.Show();
    // A minimised main window holds back the sheet's appearance and nothing else checked here: the
    // lists are filled, the ready timer starts and the history file is written.
    f.SetWindowState(plat::vbMinimized);
    Settle();
    EXPECT_FALSE(Score().Visible());
    EXPECT_GT(Score().State[0].ListCount(), 10);
    EXPECT_TRUE(c.link.ReadyTimerOn);
    EXPECT_TRUE(std::filesystem::exists(History()));
}

TEST_F(ShowSettlementTest, PluginItemsColourTheColumnAndAddTheirCoins) {
    DealerWins();
    // Items are separated by |, and eight digits at the end of an item are its colour, cut off
    // before printing: 翻倍卡00000255 prints as 翻倍卡 and sets colour 255. 短 has no such ending and is
    // printed whole.
    c.settle.PropLines[1] = "翻倍卡00000255|短|送花卡16777216";
    c.settle.PropScore[1] = 40;
    Settle();
    const Lines col = Column(1);
    const Lines want = {"", "翻倍卡", "短", "送花卡", "", "最终分：-60金币"};
    ASSERT_GE(col.size(), want.size());
    EXPECT_EQ(Lines(col.end() - static_cast<long>(want.size()), col.end()), want);
    // 16777216 is past the colour range: the earlier item's colour stays.
    EXPECT_EQ(Score().State[1].ForeColor(), 255);
    // The plug-in's 40 coins join the hand's result before it is booked: -100 + 40 = -60, and 1000
    // - 60 = 940. Line and coins are then cleared, or the next hand would count them again.
    EXPECT_EQ(c.table.Player[1].Coins, 940);
    EXPECT_EQ(c.link.SessionScore[1], -60);
    EXPECT_TRUE(c.settle.PropLines[1].empty());
    EXPECT_EQ(c.settle.PropScore[1], 0);
    EXPECT_EQ(ListLines(Hero().Grade[1]), (Lines{"      -60金币"}));
}

TEST_F(ShowSettlementTest, PluginSettlePhaseAfterTheSheet) {
    // The helper owns the plug-in host and drops the client's plug-in in its destructor. As a
    // local it does so before the fixture takes down the client.
    ScriptedPlugin plugin(c, folder);
    Settle();
    EXPECT_EQ(c.link.PropSettlePhase, 2);
    EXPECT_TRUE(plugin.CallsOf("InitExit").empty());
    c.link.ClosePropAfterSettle = -1;
    Settle();
    EXPECT_EQ(c.link.PropSettlePhase, 0);
    EXPECT_EQ(plugin.CallsOf("InitExit"), std::vector<std::string>{"InitExit(Integer 0)"});
}

TEST_F(ShowSettlementTest, CloseButtonAndBossKey) {
    Settle();
    ASSERT_TRUE(Score().Visible());
    fake.desktop.ClickControl(Score().Image1);
    EXPECT_FALSE(Score().Visible());

    // The chat history, the quick phrases and a player card are open.
    TalkWindow(c).Show();
    HuifuWindow(c).Show();
    InformationWindow(c).Show();
    f.Show();
    Score().Show();
    // KeyDown names no window, so the sheet has to be the active one for its own key handling to
    // be tested.
    fake.desktop.Activate(&Score());
    fake.desktop.KeyDown(112);
    EXPECT_EQ(Score().WindowState(), plat::vbMinimized);
    EXPECT_EQ(f.WindowState(), plat::vbMinimized);
    EXPECT_FALSE(TalkWindow(c).Loaded());
    EXPECT_FALSE(HuifuWindow(c).Loaded());
    EXPECT_FALSE(InformationWindow(c).Loaded());
}

} // namespace
} // namespace qm::test

namespace qm::test {
namespace {

// A hand settled on a table nobody laid out for it still counts.
class BareSettlementTest : public ClientTest {};

TEST_F(BareSettlementTest, StatisticsOfTheHand) {
    c.link.RoundScore[2] = 50;
    // With -1 no winner is recorded, so settling has to find seat 2 by its positive result. Seat 0
    // has neither a result nor a hand total above zero and therefore counts a loss.
    c.table.Winner = -1;
    BuildSettlementText(c);
    ShowSettlement(c);
    EXPECT_EQ(c.table.Player[2].Coins, 50);
    EXPECT_EQ(c.table.Player[2].Wins, 1);
    EXPECT_EQ(c.table.Player[0].Losses, 1);
    EXPECT_EQ(c.link.SessionScore[2], 50);
    EXPECT_EQ(c.table.Winner, 2);
    EXPECT_TRUE(c.link.ReadyTimerOn);
    ASSERT_NE(ScoreWindow(c), nullptr);
    EXPECT_TRUE(ScoreWindow(c)->Visible());
}

} // namespace
} // namespace qm::test

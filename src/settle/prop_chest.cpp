/*
 * Runs the chest round that follows a hand and books the plug-in's settlement. StartChestRound
 * lays out the chests and arms the countdown fields in c.link; a click, or a call to OpenChests,
 * slides the chosen chests to the centre and starts TimerProp. Its ticks drive ShowRewards from
 * preparation through the count-up to the final text, after which the prizes fly to the seats and
 * the settlement follows. Slides wait between steps, and the plug-in may close meanwhile, so code
 * that continues after one compares CloseCount with the value it read before.
 */
#include "settle/prop_chest.h"

#include <algorithm>
#include <string>
#include <vector>

#include "client/client.h"
#include "platform/core/loop.h"
#include "platform/core/random.h"
#include "platform/core/runtime_error.h"
#include "platform/core/text.h"
#include "play/calls.h"
#include "play/deal.h"
#include "play/discard.h"
#include "play/reveal.h"
#include "play/timeout_move.h"
#include "settle/prop_bridge.h"
#include "settle/round_history.h"
#include "settle/score_forms.h"
#include "settle/settlement.h"
#include "table/general.h"
#include "table/pictures.h"
#include "table/tile_flight.h"
#include "watch/watch_call.h"
#include "watch/watch_deal.h"
#include "watch/watch_discard.h"

namespace qm {

using plat::Integer;
using plat::Long;

namespace {

constexpr const char* PromptOwn = "请选择一个宝箱打开";
constexpr const char* PromptOthers = "请等待其他玩家打开宝箱";
constexpr const char* CoinWord = "金币";
constexpr const char* CrLf = "\r\n";
constexpr plat::Color Red = 255;
constexpr plat::Color Yellow = 65535;
// SlideTo divides the distance by a literal 5, so this count and that divisor have to agree for a
// slide to end on its target. Five waits of 37 ms make about 185 ms for a slide.
constexpr int SlideSteps = 5;
constexpr Integer SlideStepMs = 37;
// Label width for one DisplayWidth column. PromptOwn has nine double-byte characters, so 18
// columns, and gets a label 252 wide.
constexpr int ColumnUnits = 14;

// Empty pieces are kept: "a||b" gives three items, and an empty text gives one empty item. Callers
// therefore test for an empty text first, or a blank line would be counted and shown.
std::vector<std::string> SplitItems(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = text.find('|', start);
        out.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) return out;
        start = bar + 1;
    }
}

// Either row of ChestData is enough: row 0 supplies the seat's name in the reward text, row 1 its
// items separated by bars.
bool TakesPart(const PropBridgeState& P, int v) {
    return !P.ChestData(0, v).empty() || !P.ChestData(1, v).empty();
}

// A random chest of a group of five: a number in [0, 1) times 4, rounded half to even.
int RandomInGroup(Client& c) {
    // The result runs from 0 to 4 inclusive, and the two ends come up half as often as the middle:
    // up to 0.5 rounds to 0, while 0.5 to 1.5 rounds to 1.
    return static_cast<int>(plat::RoundHalfEven(c.platform.random->Rnd() * 4));
}

// Halves land on the even neighbour: 5 gives 2, 7 gives 4.
Long Half(Long v) {
    return static_cast<Long>(plat::RoundHalfEven(static_cast<double>(v) / 2));
}

// The chest picture, when the plug-in's controls still hold it.
plat::Image* Chest(Client& c, int index) {
    PropControls* k = PropControlsOf(c);
    // The range test also catches -1, the mark for a seat without a choice, so that value yields
    // null like an unloaded picture.
    if (!k || index < 0 || index > ChestUpper || !k->ImgProp.Exists(index)) return nullptr;
    return &k->ImgProp[index];
}

void LayOutChest(Client& c, int k, bool clickable) {
    const PropBridgeState& P = c.prop;
    plat::Image* im = Chest(c, k);
    // A missing picture raises instead of being skipped. StartChestRound catches it, so the layout
    // stops there and the countdown is not armed.
    if (!im) plat::Raise(plat::ErrNo::ControlArrayElementMissing, "Control array element doesn't exist");
    im->Move(static_cast<float>(P.ChestPos(k, 0)), static_cast<float>(P.ChestPos(k, 1)),
             static_cast<float>(std::max<Long>(P.ChestSize[0], 0)),
             static_cast<float>(std::max<Long>(P.ChestSize[1], 0)));
    im->SetPicture(P.ChestPicture);
    im->SetVisible(true);
    im->SetEnabled(clickable);
    im->ZOrder(0);
}

void RunChestRound(Client& c) {
    PropBridgeState& P = c.prop;
    MainForm& f = MainFormOf(c);
    f.LbProp.SetCaption("");
    P.ChestChoice.Fill(-1);
    // Seat 0 is tested first, so when the own seat takes part it alone chooses, and the other
    // seats get neither chests nor a choice.
    int first = -1;
    for (int v = 0; v <= 3 && first < 0; ++v)
        if (TakesPart(P, v)) first = v;
    // With no seat taking part there is nothing to open, so the hand goes straight to its
    // settlement. PropState is read after the sheet, which may have changed it.
    if (first < 0) {
        ShowHandSettlement(c);
        if (P.PropState >= 1) PropInitShowNext(c, false);
        return;
    }
    std::string prompt;
    if (first == 0) {
        // Outside PropState 2 no chests are laid out, yet the prompt and the countdown below still
        // start.
        if (P.PropState == 2)
            for (int k = 0; k <= 4; ++k)
                LayOutChest(c, k, true);
        prompt = PromptOwn;
    } else {
        int g = 0;
        // Groups of five are packed by participants, not by seat number. If seats 1 and 3 take
        // part, seat 1 gets chests 0 to 4 and seat 3 gets 5 to 9; a random 2 for seat 3 then means
        // chest 7. The choice is fixed here, and OpenChests with -1 reveals it later.
        for (int l = 1; l <= 3; ++l) {
            if (!TakesPart(P, l)) continue;
            for (int k = 5 * g; k <= 5 * g + 4; ++k)
                LayOutChest(c, k, false);
            P.ChestChoice[l] = static_cast<Integer>(5 * g + RandomInGroup(c));
            ++g;
        }
        prompt = PromptOthers;
    }
    // The label is centred on ChestLabelPos[0]: a width of 252 starts it 126 to the left of that
    // point.
    const Long w = DisplayWidth(prompt) * ColumnUnits;
    f.LbProp.SetAlignment(2);
    f.LbProp.Move(static_cast<float>(P.ChestLabelPos[0] - Half(w)), static_cast<float>(P.ChestLabelPos[1]),
                  static_cast<float>(w), 50);
    // The 5 on the second row is the opening countdown value and has to match ChestSeconds below.
    f.LbProp.SetCaption(prompt + CrLf + "5");
    f.LbProp.SetForeColor(Red);
    f.LbProp.SetVisible(true);
    f.LbProp.ZOrder(0);
    // Keeps TimerProp_Timer from treating the prompt as a timed label and blanking it.
    P.PropLabelTimed = 0;
    // The countdown is armed last, so an error raised during the layout leaves these three fields
    // untouched.
    c.link.ChestActive = plat::VbTrue;
    c.link.ChestTicks = 0;
    c.link.ChestSeconds = 5;
}

// The prizes fly to the seats: the own one when the own seat chose, else every other chosen seat's in turn.
void FlyPrizes(Client& c) {
    PropBridgeState& P = c.prop;
    const unsigned long closes = P.CloseCount;
    bool prize = false;
    // An own choice excludes the others, as only one of the two kinds of round fills ChestChoice.
    if (P.ChestChoice[0] != -1) {
        Integer chest = P.ChestChoice[0], view = 0;
        AnimateChest(c, chest, prize, view);
        return;
    }
    for (Integer v = 1; v <= 3 && P.CloseCount == closes; ++v) {
        if (P.ChestChoice[v] == -1) continue;
        Integer chest = P.ChestChoice[v], view = v;
        AnimateChest(c, chest, prize, view);
    }
}

} // namespace

// Unlike TakesPart, this asks for a positive score or an item; a name alone does not count.
bool ChestOwnTakesPart(const Client& c) {
    return c.settle.PropScore[0] > 0 || !c.prop.ChestData(1, 0).empty();
}

void ShowNormalSettlement(Client& c) {
    ShowSettlementSheet(c);
}

void StartChestRound(Client& c) {
    try {
        RunChestRound(c);
    } catch (const plat::RuntimeError&) {
        // ends silently; what was laid out stays
    }
}

// Takes -1 to open the chests already picked for seats 1 to 3, or a chest index as the own seat's
// choice; other values are ignored. It returns only after the slides have run, with the count-up
// prepared and its timer started.
void OpenChests(Client& c, Integer& chest) {
    PropBridgeState& P = c.prop;
    if (chest < -1 || chest > ChestUpper) return;
    const unsigned long closes = P.CloseCount;
    bool opening = true;
    Integer view = 0;
    if (chest == -1) {
        for (int i = 1; i <= 3 && P.CloseCount == closes; ++i) {
            if (P.ChestChoice[i] == -1) continue;
            Integer k = P.ChestChoice[i];
            AnimateChest(c, k, opening, view);
        }
    } else {
        P.ChestChoice[0] = chest;
        AnimateChest(c, chest, opening, view);
    }
    // Closed while a chest slid: the round is over and its pictures are gone.
    if (P.CloseCount != closes) return;
    for (int i = 0; i <= 3; ++i) {
        if (P.ChestChoice[i] == -1) continue;
        if (plat::Image* im = Chest(c, P.ChestChoice[i])) {
            im->SetVisible(false);
            im->SetEnabled(false);
        }
    }
    if (P.PropState == 2) PropShowGif(c, true);
    PropControls* k = PropControlsOf(c);
    // A count-up needs a running timer and at least one step.
    k->TimerProp.SetInterval(std::max<int>(P.ChestTiming[0], 1));
    P.RewardStep = 0;
    // While this is set, timer ticks advance the reward text and the timed-label branch is passed
    // over.
    P.RewardRunning = plat::VbTrue;
    P.PropLabelTimed = 0;
    // Must be set before ShowRewards prepares, because the increment for each seat is its score
    // divided by this count.
    P.RewardSteps = std::max<Integer>(P.ChestTiming[1], 1);
    Integer prepare = -1;
    ShowRewards(c, prepare);
    k->TimerProp.SetEnabled(true);
}

// Works in two modes on the same picture. Opening hides the rest of the chest's group, slides the
// chest to the centre and hides it; otherwise the picture becomes the prize and travels from the
// centre to the seat given by view, where it stays visible.
void AnimateChest(Client& c, Integer& chest, bool& opening, Integer& view) {
    const PropBridgeState& P = c.prop;
    plat::Image* im = Chest(c, chest);
    if (!im || view < 0 || view > 3) return;
    if (opening) {
        im->SetEnabled(false);
        // Integer division finds the first chest of the group: chest 7 gives 5, so 5, 6, 8 and 9
        // are hidden.
        const int base = (chest / 5) * 5;
        for (int k = base; k <= base + 4; ++k) {
            if (k == chest) continue;
            if (plat::Image* other = Chest(c, k); other && other->Visible()) {
                other->SetVisible(false);
                other->SetEnabled(false);
            }
        }
        const bool done = SlideTo(
            c, static_cast<Long>(plat::RoundHalfEven(im->Left())), static_cast<Long>(plat::RoundHalfEven(im->Top())),
            P.ChestCentre[0] - Half(P.ChestSize[0]), P.ChestCentre[1] - Half(P.ChestSize[1]), chest);
        (void)done;
        // Looked up again because the slide waits, and the picture behind im may be gone by now.
        if (plat::Image* still = Chest(c, chest)) still->SetVisible(false);
        return;
    }
    // Move takes the top left corner, so half the prize's size is subtracted to centre it. The
    // seat positions further down are used as corners unchanged.
    const Long left = P.ChestCentre[0] - Half(P.PrizeSize[0]);
    const Long top = P.ChestCentre[1] - Half(P.PrizeSize[1]);
    im->Move(static_cast<float>(left), static_cast<float>(top), static_cast<float>(std::max<Long>(P.PrizeSize[0], 0)),
             static_cast<float>(std::max<Long>(P.PrizeSize[1], 0)));
    im->SetPicture(P.PrizePicture);
    im->SetVisible(true);
    SlideTo(c, left, top, P.SeatPrizePos(view, 0), P.SeatPrizePos(view, 1), chest);
}

// Returns true only if the picture made all its steps and the plug-in did not close; a missing
// picture or a run-time error gives false.
bool SlideTo(Client& c, Long fromX, Long fromY, Long toX, Long toY, int chest) {
    const unsigned long closes = c.prop.CloseCount;
    // Each position is computed from the start point, so rounding does not pile up. From 100 to
    // 350 the step is 50 and the picture stands at 150, 200, 250, 300 and 350.
    const plat::Single dx = static_cast<plat::Single>(toX - fromX) / 5;
    const plat::Single dy = static_cast<plat::Single>(toY - fromY) / 5;
    try {
        for (int i = 1; i <= SlideSteps; ++i) {
            // The picture is looked up at every step: a close while the last wait ran took it away.
            plat::Image* im = c.prop.CloseCount == closes ? Chest(c, chest) : nullptr;
            if (!im) return false;
            im->Move(static_cast<float>(fromX) + static_cast<float>(i) * dx,
                     static_cast<float>(fromY) + static_cast<float>(i) * dy);
            Delay(c, SlideStepMs);
        }
    } catch (const plat::RuntimeError&) {
        return false;
    }
    // Checked once more because a close during the last wait is not seen by the loop.
    return c.prop.CloseCount == closes;
}

// The step selects the work: -1 measures and sizes the empty label, 1 to RewardSteps - 1 show
// growing amounts, and RewardSteps or more writes the final text, also to the history and ticker.
// Step 0 does nothing.
void ShowRewards(Client& c, Integer& step) {
    PropBridgeState& P = c.prop;
    plat::Label& lb = MainFormOf(c).LbProp;
    const auto& score = c.settle.PropScore;
    if (step == -1) {
        P.RewardIncrement.Fill(0);
        P.RewardShown.Fill(0);
        P.RewardNameWidth = 0;
        for (int v = 0; v <= 3; ++v) {
            P.RewardNames[v] = P.ChestData(0, v);
            P.RewardNameWidth = std::max(P.RewardNameWidth, DisplayWidth(P.RewardNames[v]));
        }
        int lines = 0;
        Integer widestItem = 0;
        std::int64_t largest = 0;
        bool anyPositive = false;
        for (int v = 0; v <= 3; ++v) {
            if (score[v] > 0) {
                largest = anyPositive ? std::max(largest, score[v]) : score[v];
                anyPositive = true;
                // Only positive scores get an increment. A negative one shows 0 during the
                // count-up and its real amount in the final text.
                P.RewardIncrement[v] = static_cast<plat::Single>(static_cast<double>(score[v]) / P.RewardSteps);
                lines += 2;
            }
            if (!P.ChestData(1, v).empty()) {
                for (const std::string& item : SplitItems(P.ChestData(1, v))) {
                    ++lines;
                    widestItem = std::max(widestItem, DisplayWidth(item));
                }
            }
        }
        // A scoring seat counts as two lines and each item as one: one score with three items
        // makes 5 lines and a height of 150.
        const Long h = lines <= 2 ? 50 : static_cast<Long>(lines) * 30;
        // Measured on the largest final amount, so the label and the right-aligned numbers keep
        // their width while the amounts grow.
        P.RewardScoreWidth = anyPositive ? static_cast<Integer>(plat::Len(MoneyText(static_cast<double>(largest)))) : 1;
        // With names of 8 columns, amounts of 5 and items of up to 10, the width is (13 + 4) * 14
        // = 238.
        const Long w = (std::max<Long>(P.RewardNameWidth + P.RewardScoreWidth, widestItem) + 4) * ColumnUnits;
        lb.SetCaption("");
        lb.Move(static_cast<float>(P.ChestLabelPos[0] - Half(w)), static_cast<float>(P.ChestLabelPos[1]),
                static_cast<float>(w), static_cast<float>(h));
        lb.SetAlignment(2);
        lb.SetForeColor(Yellow);
        lb.SetVisible(true);
        lb.ZOrder(0);
        return;
    }
    std::string text;
    auto append = [&text](const std::string& line) {
        if (!text.empty()) text += CrLf;
        text += line;
    };
    if (step >= 1 && step < P.RewardSteps) {
        for (int v = 0; v <= 3; ++v) {
            if (score[v] == 0) continue;
            // The amount is shown before it is increased, so step 1 shows 0. A score of 1000 in 20
            // steps grows by 50, reaches 900 at step 19 and jumps to 1000 in the final text.
            const std::string shown = MoneyText(plat::RoundHalfEven(P.RewardShown[v]));
            append(P.RewardNames[v] + RightAlign(shown, P.RewardScoreWidth) + CoinWord);
            P.RewardShown[v] += P.RewardIncrement[v];
        }
        lb.SetCaption(text);
        lb.ZOrder(0);
        return;
    }
    if (step < P.RewardSteps) return;
    for (int v = 0; v <= 3; ++v) {
        // The final text uses the score itself, not the running sum, so the rounding of the
        // increments never reaches the result.
        if (score[v] != 0) {
            const std::string amount =
                P.RewardNames[v] + RightAlign(MoneyText(static_cast<double>(score[v])), P.RewardScoreWidth);
            AddPropHistory(c, text.empty() ? amount + CoinWord : amount);
            append(amount + CoinWord);
        }
        if (!P.ChestData(1, v).empty()) {
            for (const std::string& item : SplitItems(P.ChestData(1, v))) {
                append(item);
                AddPropHistory(c, item);
            }
        }
    }
    AddTickerLine(c, text);
    P.RewardIncrement.Fill(0);
    P.RewardShown.Fill(0);
    lb.SetCaption(text);
    lb.ZOrder(0);
}

// Books the plug-in's figures for the hand into coins and session totals, fills the score windows
// where they exist, and readies the table for the next hand.
void ShowPropSettlement(Client& c) {
    LinkState& L = c.link;
    PropBridgeState& P = c.prop;
    SettleState& S = c.settle;
    ScoreForm* score = ScoreWindow(c);
    HeroForm* hero = HeroWindow(c);
    L.HallInGame = 0;
    if (hero) hero->Num.AddItem(RightAlign(std::to_string(L.JuNum), 12));
    for (int v = 0; v <= 3; ++v) {
        if (score) score->State[v].AddItem("      黄  庄");
        L.RoundScore[v] = 0;
        // PropLines decides whether a seat is booked; without lines its round score stays 0 and
        // its PropScore is not touched.
        if (!S.PropLines[v].empty()) {
            if (score) {
                score->State[v].AddItem("");
                for (const std::string& item : SplitItems(S.PropLines[v]))
                    score->State[v].AddItem(item);
                score->State[v].AddItem("");
            }
            const std::int64_t coins = S.PropScore[v];
            L.RoundScore[v] += coins;
            c.table.Player[v].Coins += static_cast<double>(coins);
            L.SessionScore[v] += static_cast<double>(coins);
            // Score and lines are cleared once booked, so a second call for the same hand would
            // add nothing to the coins.
            S.PropScore[v] = 0;
            S.PropLines[v].clear();
            P.ChestData.Fill("");
        }
        const std::string round = MoneyText(static_cast<double>(L.RoundScore[v]));
        MainFormOf(c).Cash[v].SetCaption(MoneyText(c.table.Player[v].Coins) + CoinWord);
        if (score) score->State[v + 4].AddItem(std::string("最终分：") + round + CoinWord);
        if (hero) {
            hero->Grade[v].AddItem(RightAlign(round, 9) + CoinWord);
            hero->sumScore[v].SetCaption(MoneyText(L.SessionScore[v]) + CoinWord);
        }
    }
    if (L.BossKeyed == 0 && score) {
        CentreOverTable(c, *score);
        score->Show();
    }
    SaveRoundRecord(c, L.JuNum);
    // A close requested during the hand is carried out only here, after the figures have been
    // booked and the record saved.
    if (L.ClosePropAfterSettle == plat::VbTrue) {
        if (P.PropState > 0) CloseProp(c, 0);
        L.PropSettlePhase = 0;
    } else {
        L.PropSettlePhase = 2;
    }
    MainForm& f = MainFormOf(c);
    f.Sysmsg[0].Clear();
    f.Sysmsg[0].AddItem("请点击【继续】按钮继续游戏！");
    c.window.AnNiuLocked[2] = false;
    L.TableReset = 0;
    f.Sysmsg[1].Clear();
    f.Sysmsg[1].AddItem("游戏将在15秒内开始");
    if (L.Watching == 0) StartReadyCountdown(c);
    L.HoldDispatch = 0;
}

// ---- the plug-in's controls on the table ----

void ImgProp_Click(Client& c, int index) {
    PropBridgeState& P = c.prop;
    if (P.PropState == 2) {
        if (c.link.ChestPicked != 0) return;
        // Set before OpenChests, whose slides wait: a second click arriving meanwhile is dropped
        // by the test above.
        c.link.ChestPicked = plat::VbTrue;
        Integer chest = static_cast<Integer>(index);
        OpenChests(c, chest);
        return;
    }
    // Not a chest round: the pictures go, after the click that is still being handled on one of them.
    c.platform.loop->Post([&c] {
        // Fetched when the posted work runs, since the controls may have gone after the click.
        PropControls* k = PropControlsOf(c);
        if (!k) return;
        // Element 0 is kept and merely hidden below; the others are unloaded.
        for (int i : k->ImgProp.Indices())
            if (i != 0) k->ImgProp.Unload(i);
        k->ImgProp[0].SetVisible(false);
        k->ImgProp[0].SetEnabled(false);
    });
}

void Bank_Click(Client& c) {
    if (c.prop.PropState >= 1) PropSetBankState(c, 2);
}

void Bank_MouseMove(Client& c, int, int, float, float) {
    // Loads the hover picture once; further mouse moves do nothing until BankHover is reset.
    if (c.window.BankHover != 0) return;
    LoadGifResource(551, "GIF", MainFormOf(c).Bank);
    c.window.BankHover = plat::VbTrue;
}

void TimerProp_Timer(Client& c) {
    PropBridgeState& P = c.prop;
    PropControls* k = PropControlsOf(c);
    if (!k) return;
    // Each tick stops the timer and restarts it only on the paths that need another, so the slides
    // and waits below cannot be overlapped by a new tick.
    k->TimerProp.SetEnabled(false);
    if (P.PropLabelTimed != 0 && P.RewardRunning == 0) {
        ++P.PropLabelTicks;
        // With PropLabelTime 3 the third tick clears the label, and the timer then stays off.
        if (P.PropLabelTicks == P.PropLabelTime) {
            MainFormOf(c).LbProp.SetCaption("");
            MainFormOf(c).LbProp.SetVisible(false);
            P.PropLabelTicks = 0;
            P.PropLabelTimed = 0;
            return;
        }
    }
    if (P.RewardRunning == 0) {
        k->TimerProp.SetEnabled(true);
        return;
    }
    // OpenChests has already done the preparation, so ticks count from 1: with 20 steps, 19 show
    // growing amounts and the twentieth finishes. With a single step the first tick goes straight
    // to the final text.
    ++P.RewardStep;
    if (P.RewardStep < P.RewardSteps) {
        Integer step = P.RewardStep;
        ShowRewards(c, step);
        k->TimerProp.SetEnabled(true);
        return;
    }
    P.RewardRunning = 0;
    P.RewardStep = 0;
    Integer last = P.RewardSteps;
    ShowRewards(c, last);
    if (P.PropState > 0) PropShowGif(c, false);
    const unsigned long closes = P.CloseCount;
    FlyPrizes(c);
    // Closed while a prize flew: the round is over, and no sheet follows for that hand.
    if (P.CloseCount != closes) return;
    ShowHandSettlement(c);
    // Read again after the sheet, since a settlement may end by closing the plug-in. If it is
    // still active, the reward label stays one more second before it is hidden.
    if (P.PropState > 0) {
        PropInitShowNext(c, false);
        SleepSeconds(c, 1);
        MainFormOf(c).LbProp.SetVisible(false);
    }
}

} // namespace qm

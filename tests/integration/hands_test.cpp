// Whole hands against the table simulator, the client built as the program builds it: what the player sees (the
// controls, the windows on the screen, the composed frame) and what the table gets from the client.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "integration/whole_client.h"
#include "link/hall_link.h"
#include "settle/settlement.h"
#include "table/bubbles.h"
#include "table/pictures.h"
#include "table/table_state.h"

namespace qm::integration {
namespace {

using tablesim::kCmdChat;
using tablesim::kCmdDiscard;
using tablesim::kCmdOperation;
using tablesim::kCmdPrompt;
using tablesim::kCmdSettlement;
using tablesim::kCmdTableState;

// The player is seat 0 (bit 1); the bot across (seat 2, bit 4, view 2) says the quick phrase.
constexpr std::uint8_t kOwnBit = 1;
constexpr std::uint8_t kPhraseBit = 4;
constexpr int kPhraseView = 2;

int Cmd(const tablesim::Packet& p) {
    return p[3];
}
int Arg(const tablesim::Packet& p, int j) {
    return (p[8 + 2 * j] << 8) | p[9 + 2 * j];
}

bool IsFelt(plat::Rgba p) {
    return p.g > 70 && p.g > p.r + 30 && p.g > p.b + 10;
}

// Share of the pixels in the rectangle that satisfy `pred`.
double Share(const plat::Frame& f, int x0, int y0, int x1, int y1, const std::function<bool(plat::Rgba)>& pred) {
    int n = 0, hit = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            ++n;
            hit += pred(f.Pixel(x, y));
        }
    return n ? static_cast<double>(hit) / n : 0;
}

class HandsTest : public WholeClientTest {
protected:
    int Count(const std::vector<tablesim::Packet>& v, int cmd, int seat = -1) const {
        return static_cast<int>(std::count_if(v.begin(), v.end(), [&](const tablesim::Packet& p) {
            return Cmd(p) == cmd && (seat < 0 || p[6] == seat);
        }));
    }
    int OwnPrompts() const { return Count(table->ToClient(), kCmdPrompt, kOwnBit); }
    int Sheets() const { return Count(table->ToClient(), kCmdSettlement) / 4; }
    bool Logged(const std::string& part) const { return table->LogText().find(part) != std::string::npos; }

    // The own prompt is on the screen: the claim buttons stand, the pass button among them.
    bool PromptShown() { return F().Operation[4].Visible(); }
    bool Offered(int button) { return F().Operation[button].Visible() && F().Operation[button].Enabled(); }

    // The concealed tiles the player sees, as the table's own record of that hand has them.
    std::vector<int> ShownHand() {
        const SeatViewRec& me = C().table.SeatView[0];
        std::vector<int> out;
        for (int s = me.FirstConcealed; s < me.FirstConcealed + me.ConcealedCount; ++s)
            out.push_back(me.Slot[s].TileCode & 0xFF);
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<int> TableHand() {
        std::vector<int> out(table->Game().Hand(0).begin(), table->Game().Hand(0).end());
        std::sort(out.begin(), out.end());
        return out;
    }

    // Plays as a player would until `done` or the limit: takes a win, a kong or a peng when offered, passes other
    // claims, and discards by clicking the drawn tile on every other own turn; on the others the time runs out.
    bool Play(const std::function<bool()>& done, long long ms) {
        const std::uint64_t end = clock.NowMs() + static_cast<std::uint64_t>(ms);
        while (!done()) {
            if (clock.NowMs() >= end) return false;
            RunUntil([&] { return done() || (OwnPrompts() > handled && PromptShown()); },
                     static_cast<long long>(end - clock.NowMs()));
            if (done()) return true;
            if (!(OwnPrompts() > handled && PromptShown())) continue;
            handled = OwnPrompts();
            Act();
        }
        return true;
    }
    void Act() {
        const SeatViewRec& me = C().table.SeatView[0];
        // Whatever the player does, the hand on the screen is the one the table deals with.
        EXPECT_EQ(ShownHand(), TableHand()) << "prompt " << handled;
        const auto click = [&](plat::Image& control, const char* what) {
            desktop.ClickControl(control);
            actions.push_back(what);
        };
        if (Offered(3)) return click(F().Operation[3], "hu");
        if (Offered(2)) {
            click(F().Operation[2], "kong");
            RunUntil([&] { return F().Gang[0].Visible() || !PromptShown(); }, 500);
            if (F().Gang[0].Visible()) click(F().Gang[0], "kong choice");
            return;
        }
        if (Offered(1)) return click(F().Operation[1], "peng");
        if (me.ConcealedCount % 3 != 2) return click(F().Operation[4], "pass");
        if (ownTurns++ % 2 == 0) {
            const int im = me.Slot[me.FirstConcealed + me.ConcealedCount - 1].ImageIndex;
            clickedTiles.push_back(me.Slot[me.FirstConcealed + me.ConcealedCount - 1].TileCode & 0xFF);
            click(F().MJ_Image[im], "discard");
            return;
        }
        actions.push_back("time-out");
    }

    int handled = 0;
    int ownTurns = 0;
    std::vector<std::string> actions;
    std::vector<int> clickedTiles;
};

// The bot across says a quick phrase: its bubble stands at that seat with the phrase of the player's own list,
// fades in, holds and fades out, then leaves the screen; the line goes to the ticker. In both hands.
TEST_F(HandsTest, ABotsQuickPhraseShowsItsBubbleAtItsSeatAndFades) {
    Start(TwoHands());
    for (int hand = 1; hand <= 2; ++hand) {
        SCOPED_TRACE("hand " + std::to_string(hand));
        ASSERT_TRUE(Play([&] { return Count(table->ToClient(), kCmdChat, kPhraseBit) >= hand; }, 120000));
        // The client takes the packet in its turn (the deal's pictures come first), then the bubble fades in.
        frmSpeakBox* box = nullptr;
        ASSERT_TRUE(RunUntil(
            [&] {
                box = FindSpeakBox(C(), kPhraseView);
                return box && box->Visible() && box->Left() >= 0 && !box->labPhrase.Caption().empty();
            },
            10000))
            << "no speech bubble at the seat across";
        EXPECT_TRUE(RunUntil([&] { return box->Opacity() < 100; }, 1000)) << "no fade-in";
        EXPECT_TRUE(RunUntil([&] { return box->Opacity() >= 200; }, 2000)) << "the bubble does not come up";
        EXPECT_EQ(box->labPhrase.Caption(), "快点!");
        // The top seat's place, beside its avatar (the window at 1280 x 1024 is at full scale).
        EXPECT_EQ(box->Left(), F().Left() + 6150);
        EXPECT_EQ(box->Top(), F().Top() + 1050);
        const plat::Frame screen = Screen();
        if (hand == 1) SaveScreen("quick-phrase-bubble");
        // On the screen: the bubble covers the felt at its place, and its phrase is drawn inside it.
        const int bx = static_cast<int>(box->Left() / 15), by = static_cast<int>(box->Top() / 15);
        const int bw = static_cast<int>(box->Width() / 15), bh = static_cast<int>(box->Height() / 15);
        EXPECT_LT(Share(screen, bx + bw / 4, by + bh / 4, bx + 3 * bw / 4, by + 3 * bh / 4, IsFelt), 0.2);
        const int lx = bx + static_cast<int>(box->labPhrase.Left() / 15);
        const int ly = by + static_cast<int>(box->labPhrase.Top() / 15);
        EXPECT_GT(Share(screen, lx, ly, lx + 60, ly + 20, [](plat::Rgba p) { return p.r + p.g + p.b < 200; }), 0.03)
            << "no phrase text in the bubble";
        EXPECT_NE(F().Sysmsg[1].List(F().Sysmsg[1].ListCount() - 1).find("快点!"), std::string::npos);

        // It holds a few seconds, fades out, then leaves the screen with its text cleared.
        const int peak = box->Opacity();
        const std::uint64_t upAt = clock.NowMs();
        EXPECT_TRUE(RunUntil([&] { return box->Opacity() < peak - 50; }, 8000)) << "the bubble does not fade";
        EXPECT_GT(clock.NowMs() - upAt, 3000u) << "the phrase was not held";
        EXPECT_TRUE(RunUntil([&] { return box->Left() < 0; }, 2000)) << "the bubble stays on the screen";
        EXPECT_EQ(box->labPhrase.Caption(), "");
        EXPECT_GT(Share(Screen(), bx + bw / 4, by + bh / 4, bx + 3 * bw / 4, by + 3 * bh / 4, IsFelt), 0.5);
    }
}

// What the player does goes out as the table expects it, and what the table answers is what the player sees: a
// peng and an exposed kong on discards, discards by clicking the drawn tile and by the time running out, the win
// of the second hand; a bot's peng shows its call word at that seat.
TEST_F(HandsTest, ClaimsDiscardsAndTheWinGoOutAndShow) {
    Start(TwoHands());
    bool callWordSeen = false;
    int botPengs = 0;
    const auto watchCallWord = [&] {
        const int pengs = [&] {
            int n = 0;
            for (const auto& p : table->ToClient())
                n += Cmd(p) == kCmdOperation && p[6] != kOwnBit && Arg(p, 0) == tablesim::kOpPeng;
            return n;
        }();
        if (pengs > botPengs && F().Words.Visible()) {
            botPengs = pengs;
            callWordSeen = true;
            // The peng word, inside the call bubble of that seat.
            EXPECT_TRUE(F().Words.Picture().Data() &&
                        F().Words.Picture().Data()->pixels ==
                            DecodeResourcePicture(PictureId(C().pictures.WordPictures[1]), "GIF").Data()->pixels);
            const int view = C().link.CallWordIndex + 1;
            const plat::Image& bubble = F().Speak[view - 1];
            EXPECT_TRUE(bubble.Visible());
            EXPECT_GE(F().Words.Left(), bubble.Left());
            EXPECT_LE(F().Words.Left() + F().Words.Width(), bubble.Left() + bubble.Width());
        }
        return false;
    };
    ASSERT_TRUE(Play([&] { return watchCallWord() || Sheets() >= 2; }, 400000)) << table->LogText();

    // Claims and the win, in the order the player took them, as the table took them.
    std::vector<int> ops;
    for (const auto& p : table->FromClient())
        if (Cmd(p) == kCmdOperation && Arg(p, 0) != tablesim::kOpPass) ops.push_back(Arg(p, 0) & 0xFF);
    EXPECT_EQ(ops, (std::vector<int>{tablesim::kOpKong, tablesim::kOpPeng, tablesim::kOpHu})) << table->LogText();
    EXPECT_TRUE(Logged("S>C Operation(7) seat=1[S0] op=peng"));
    EXPECT_TRUE(Logged("S>C Operation(7) seat=1[S0] op=kong"));
    EXPECT_TRUE(Logged("# S0 wins"));
    // The table flags every packet of the client that breaks the protocol.
    EXPECT_FALSE(Logged("  ! ")) << table->LogText();

    // Discards: each clicked tile went out as that tile; the others went by the time-out move, a pass first.
    std::vector<int> discarded;
    for (const auto& p : table->FromClient())
        if (Cmd(p) == kCmdDiscard) discarded.push_back(Arg(p, 3));
    const int clicks = static_cast<int>(std::count(actions.begin(), actions.end(), "discard"));
    const int timeouts = static_cast<int>(std::count(actions.begin(), actions.end(), "time-out"));
    EXPECT_GE(clicks, 2);
    EXPECT_GE(timeouts, 2);
    EXPECT_EQ(static_cast<int>(discarded.size()), clicks + timeouts);
    for (int tile : clickedTiles)
        EXPECT_NE(std::find(discarded.begin(), discarded.end(), tablesim::kDiscardTileFlag | tile), discarded.end())
            << "clicked tile " << tile << " did not go out";
    for (std::size_t i = 0; i < table->FromClient().size(); ++i)
        if (Cmd(table->FromClient()[i]) == kCmdDiscard) {
            ASSERT_GT(i, 0u);
            EXPECT_EQ(Cmd(table->FromClient()[i - 1]), kCmdOperation) << "a discard without its pass before it";
        }
    EXPECT_TRUE(callWordSeen) << "no call word for the bot's peng";
}

// Each hand ends with the settlement sheet on the screen, and the player's ready goes out after it: by the
// 继续 button after the first hand, by the ready countdown after the second; then the table's run is over.
TEST_F(HandsTest, TheSheetShowsAfterEachHandAndTheReadyGoesOut) {
    Start(TwoHands());
    for (int hand = 1; hand <= 2; ++hand) {
        SCOPED_TRACE("hand " + std::to_string(hand));
        ASSERT_TRUE(Play([&] { return Sheets() >= hand; }, 300000));
        ScoreForm* sheet = nullptr;
        ASSERT_TRUE(RunUntil(
            [&] {
                sheet = C().settle.Score.get();
                return sheet && sheet->Visible();
            },
            5000))
            << "no settlement sheet";
        EXPECT_GT(sheet->State[0].ListCount(), 0);
        const plat::Frame screen = Screen();
        if (hand == 2) SaveScreen("settlement-sheet");
        const int sx = static_cast<int>(sheet->Left() / 15), sy = static_cast<int>(sheet->Top() / 15);
        const int sw = static_cast<int>(sheet->Width() / 15), sh = static_cast<int>(sheet->Height() / 15);
        EXPECT_LT(Share(screen, sx + sw / 4, sy + sh / 4, sx + 3 * sw / 4, sy + 3 * sh / 4, IsFelt), 0.2);

        const int readies = Count(table->FromClient(), kCmdTableState);
        EXPECT_EQ(readies, hand - 1) << "the ready went out before the sheet";
        if (hand == 1) desktop.ClickControl(F().AnNiu[2]);
        ASSERT_TRUE(RunUntil([&] { return Count(table->FromClient(), kCmdTableState) > readies; }, 30000))
            << "no ready";
        const tablesim::Packet& ready = table->FromClient().back();
        EXPECT_EQ(Cmd(ready), kCmdTableState);
        EXPECT_EQ(ready[6], kOwnBit);
        EXPECT_EQ(Arg(ready, 3), 1);
    }
    EXPECT_TRUE(RunUntil([&] { return table->Game().Finished(); }, 5000));
    EXPECT_EQ(table->Game().HandsPlayed(), 2);
    // The hall heard that the table link is up and that hands started.
    EXPECT_NE(std::find(hallGot.begin(), hallGot.end(), GameMsgSessionUp), hallGot.end());
    EXPECT_GE(std::count(hallGot.begin(), hallGot.end(), GameMsgHandStarted), 2);
}

// The dealer's own decision to sit: the table shows it only after the new hand's animation, then the player has its
// whole countdown. A click late in it, and the decline of the client's own time-out, are what the table takes.
TEST_F(WholeClientTest, TheTableTakesTheDealersDecisionUntilTheClientsCountdownEnds) {
    struct Case {
        const char* what;
        bool click; // sit, a second before the countdown ends; else the client declines by itself
        const char* result;
    } cases[] = {
        {"a late click on sit", true, "kind=7(sit-result) answer=1"},
        {"the countdown runs out", false, "kind=7(sit-result) answer=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tablesim::Options o = TwoHands();
        o.dealerDecision = true;
        o.hands = 1;
        Start(o);
        ASSERT_TRUE(RunUntil([&] { return C().link.DecisionKind == 2; }, 30000)) << "no sit prompt";
        EXPECT_TRUE(client->mainForm->operZ[1].Visible());
        if (c.click) {
            RunFor(7000);
            ASSERT_TRUE(client->mainForm->operZ[1].Visible()) << "the countdown ended early";
            desktop.ClickControl(client->mainForm->operZ[1]);
        }
        auto logged = [&](const char* s) { return table->LogText().find(s) != std::string::npos; };
        ASSERT_TRUE(RunUntil([&] { return logged("sit-result") && logged("S>C Deal(1)"); }, 20000));
        EXPECT_TRUE(logged(c.result)) << table->LogText();
        EXPECT_FALSE(logged("  ! ")) << table->LogText();
        EXPECT_FALSE(logged("no dealer-decision answer")) << "the table stopped waiting before the client";
        client.reset();
        table.reset();
        process.ReleaseSingleInstance();
    }
}

} // namespace
} // namespace qm::integration

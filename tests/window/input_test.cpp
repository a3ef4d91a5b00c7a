/*
 * Calls the mouse and click handlers of the table window directly and checks the packets they
 * queue together with the link, table and picture state they leave. The fixture puts a logged-in
 * player on the own turn with the pass still unsent, and the tests then deal a hand, offer
 * operations or open a decision. Handlers change that shared state as they run, so tests with
 * several rounds set it up again before each click.
 */
#include "window/input.h"

#include "link/play_commands.h"
#include "link/session_commands.h"
#include "window/toolbar.h"
#include "window_fixture.h"

namespace qm::test {
namespace {

class InputTest : public WindowTest {
protected:
    // OpSent 0 means that a pass is still owed, which is why a first tile click can send
    // CmdOperation ahead of the discard. SeatFlag 2 is the seat value that the expected packets
    // carry. True flags are stored as -1.
    void SetUp() override {
        ASSERT_TRUE(Start({"me$pw$127.0.0.1$9$room$3$"}));
        LinkState& L = C().link;
        L.LoggedIn = -1;
        L.InputState = 0;
        L.OpSent = 0;
        L.TurnTimerOn = true;
        C().table.MayDiscard = -1;
        C().table.SeatView[0].SeatFlag = 2;
    }
    // A concealed hand of n tiles in slots 0..n-1, pictures 0..n-1.
    void Hand(int n) {
        // Slot s gets picture s, so a tile that changes its slot can be recognised by its
        // ImageIndex. Values run 1 to 9 and start over: slot 3 holds a 4 and slot 9 a 1. Pictures
        // stand 48 apart at the resting height 640, which the hover tests rely on.
        SeatViewRec& me = C().table.SeatView[0];
        me.FirstConcealed = 0;
        me.ConcealedCount = static_cast<Integer>(n);
        me.HandLeft = 20;
        me.HandTop = 640;
        for (int s = 0; s < n; ++s) {
            me.Slot[s] =
                HandSlot{SlotConcealed, MakeTile(SuitChars, static_cast<Integer>(1 + s % 9)), static_cast<Integer>(s)};
            F().MJ_Image[s].Move(float(20 + 48 * s), 640, 48, 78);
        }
    }
    // Arg 2 is not kept, so comparisons of whole packets here say nothing about it.
    struct Sent {
        int cmd, seat, a0, a1, a3;
        bool operator==(const Sent&) const = default;
    };
    // Reading takes the packets out of the queue: a later call returns just what was sent since
    // the one before.
    std::vector<Sent> Packets() {
        std::vector<Sent> out;
        for (const Packet& p : Queued())
            out.push_back({p[3], p[6], Arg(p, 0), Arg(p, 1), Arg(p, 3)});
        return out;
    }
};

TEST_F(InputTest, TileClickSendsPassBeforeDiscardAndClosesTheHand) {
    Hand(14);
    // The code is read before the click, because closing the hand puts another tile into slot 3.
    const Integer code = C().table.SeatView[0].Slot[3].TileCode;
    MJ_Image_MouseDown(C(), 3, 1);
    // The order matters: the owed pass goes first. In the discard Arg 1 is 1 because slot 3 is not
    // the drawn tile at the end of the hand, and Arg 3 joins the low 12 bits of the tile code with
    // the discard flag.
    const std::vector<Sent> want = {{CmdOperation, 2, 1, 0, 0},
                                    {CmdDiscard, 2, 0, 1, (code & 0xFFF) | DiscardTileFlag}};
    EXPECT_EQ(Packets(), want);
    const SeatViewRec& me = C().table.SeatView[0];
    EXPECT_EQ(me.ConcealedCount, 13);
    EXPECT_EQ(me.Slot[3].ImageIndex, 4); // the slots behind moved forward
    // LastTileImage names the picture and not the slot: picture 3 now lies on the table, while
    // slot 3 shows picture 4.
    EXPECT_EQ(C().table.LastTileImage, 3);
    EXPECT_EQ(C().link.InputState, 2);
    EXPECT_FALSE(C().link.TurnTimerOn);
    // The tile lies in the centre at the discard size.
    EXPECT_EQ(F().MJ_Image[3].Width(), 36);
    EXPECT_EQ(F().MJ_Image[3].Left(), (F().Pic1.ScaleWidth() - 36) / 2);
}

TEST_F(InputTest, TileClickCases) {
    struct Case {
        const char* name;
        int handSize;
        int clicked;
        Integer opSent;
        Integer inputState;
        std::vector<int> cmds; // commands sent, in order
        int discardArg1;
    };
    // A hand of 14 is 3 x 4 + 2 and may discard; 13 is 3 x 4 + 1 and may not. opSent -1 means the
    // pass is already out, so just the discard follows. InputState 3 blocks the pass as well as
    // the discard, and a picture outside the hand does not send the owed pass either.
    const Case cases[] = {
        {"drawn tile: Arg(1) 0", 14, 13, -1, 0, {CmdDiscard}, 0},
        {"other tile: Arg(1) 1", 14, 0, -1, 0, {CmdDiscard}, 1},
        {"3n + 1 hand: only the pass", 13, 5, 0, 0, {CmdOperation}, -1},
        {"timed out: nothing", 14, 2, 0, 3, {}, -1},
        {"not a hand tile: nothing", 14, 60, 0, 0, {}, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // An earlier case may have discarded a tile, so hand, flags and turn are set again for
        // every case.
        Hand(k.handSize);
        C().link.OpSent = k.opSent;
        C().link.InputState = k.inputState;
        C().table.MayDiscard = -1;
        MJ_Image_MouseDown(C(), k.clicked, 1);
        std::vector<int> cmds;
        // -1 stands for no discard at all, as opposed to Arg 1 being 0 for the drawn tile.
        int arg1 = -1;
        for (const Sent& s : Packets()) {
            cmds.push_back(s.cmd);
            if (s.cmd == CmdDiscard) arg1 = s.a1;
        }
        EXPECT_EQ(cmds, k.cmds);
        EXPECT_EQ(arg1, k.discardArg1);
        if (k.handSize == 13 && k.inputState == 0) {
            EXPECT_EQ(C().table.SeatView[0].ConcealedCount, 13);
        }
    }
}

TEST_F(InputTest, PassButtonAndRightClick) {
    Hand(13);
    // Not offered: nothing.
    Operation_Click(C(), 4);
    EXPECT_TRUE(Packets().empty());
    // Entry 4 belongs to the pass. A right click on the table then acts like the pass button: it
    // sends the packet, sets OpSent and withdraws the offer.
    C().link.OfferedOps[4] = 2;
    Pic1_MouseDown(C(), 1); // left button: only the pop-ups are hidden
    EXPECT_TRUE(Packets().empty());
    Pic1_MouseDown(C(), 2);
    EXPECT_EQ(Packets(), (std::vector<Sent>{{CmdOperation, 2, 1, 0, 0}}));
    EXPECT_EQ(C().link.OpSent, -1);
    EXPECT_EQ(C().link.OfferedOps[4], 0);
    // A second click finds nothing offered.
    C().link.InputState = 0;
    // InputState was put back to 0 first, so that the missing packet is due to the withdrawn offer
    // and not to input being closed.
    Pic1_MouseDown(C(), 2);
    EXPECT_TRUE(Packets().empty());
}

TEST_F(InputTest, ClaimButtonsActOnlyWhenOffered) {
    Hand(13);
    for (int b = 0; b <= 3; ++b) {
        SCOPED_TRACE(b);
        C().link.InputState = 0;
        C().link.OfferedOps[b] = 0;
        Operation_Click(C(), b);
        EXPECT_EQ(C().link.InputState, 0);
        C().link.OfferedOps[b] = 2;
        // The countdown is switched on again in each round, so finding it off below shows that
        // this very click stopped it.
        C().link.TurnTimerOn = true;
        Operation_Click(C(), b);
        // The hand holds no chi or kong: for those the pass button comes back and the prompt stays open for it.
        EXPECT_EQ(C().link.InputState, b == 0 || b == 2 ? 0 : 1);
        // Chi and kong may open a choice row, which restarts the countdown at half the time.
        if (b == 1 || b == 3) {
            EXPECT_FALSE(C().link.TurnTimerOn);
        }
        EXPECT_EQ(C().table.MayDiscard, 0);
        EXPECT_FALSE(F().Operation[b].Enabled());
    }
}

TEST_F(InputTest, DealerDecisionButtons) {
    struct Case {
        int button;
        Integer open;
        Sent want;
    };
    // DecisionKind selects the answer type, 1 for PullAnswer and 2 for SitAnswer. Buttons 0 and 1
    // accept with Arg 3 = 1; button 2 declines either kind with 0, so it is tried with both.
    const Case cases[] = {
        {0, 1, {CmdDealerDecision, 2, 0, PullAnswer, 1}},
        {1, 2, {CmdDealerDecision, 2, 0, SitAnswer, 1}},
        {2, 1, {CmdDealerDecision, 2, 0, PullAnswer, 0}},
        {2, 2, {CmdDealerDecision, 2, 0, SitAnswer, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.button);
        C().link.DecisionKind = k.open;
        F().operZ[k.button].SetVisible(true);
        operZ_Click(C(), k.button);
        EXPECT_EQ(Packets(), std::vector<Sent>{k.want});
        EXPECT_EQ(C().link.DecisionKind, 0);
        EXPECT_FALSE(F().operZ[k.button].Visible());
    }
    C().link.LoggedIn = 0;
    operZ_Click(C(), 0);
    EXPECT_TRUE(Packets().empty());
}

// The first click locks the button, and the lock is what swallows the second; the unlocked state
// therefore has to be set beforehand.
TEST_F(InputTest, ReadyButtonLocksAndSendsOnce) {
    C().window.AnNiuLocked[2] = false;
    AnNiu_Click(C(), 2);
    AnNiu_Click(C(), 2);
    const auto sent = Packets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].cmd, 16);
    EXPECT_EQ(sent[0].a3, 1);
    EXPECT_TRUE(C().window.AnNiuLocked[2]);
    EXPECT_EQ(C().link.TableReset, -1);
}

TEST_F(InputTest, ChatButtonSkipsEmptyAndPrefixOnlyLines) {
    C().table.Player[0].Nickname = "阿明";
    C().window.WhisperPrefix = "对小红说：";
    // A box that holds nothing beyond the whisper prefix counts as empty. The prefix is cleared
    // before the next step so that the really empty box is tested by itself.
    F().Chat.SetText("对小红说：");
    AnNiu_Click(C(), 0);
    EXPECT_TRUE(Packets().empty());
    C().window.WhisperPrefix.clear();
    F().Chat.SetText("");
    AnNiu_Click(C(), 0);
    EXPECT_TRUE(Packets().empty());
    F().Chat.SetText("你好");
    AnNiu_Click(C(), 0);
    EXPECT_EQ(Packets().size(), 1u);
    EXPECT_EQ(F().Chat.Text(), "");
}

TEST_F(InputTest, InformationPageOpensUnderTheSiteSetting) {
    // The setting has no slash at its end; the handler puts one between it and the page path.
    C().window.WebSite = "https://games.example.org";
    AnNiu_Click(C(), 7);
    ASSERT_EQ(shell.Calls.size(), 1u);
    EXPECT_EQ(shell.Calls[0].back(), "https://games.example.org/gameinfo/qmrox/index.php");
}

TEST_F(InputTest, HoverPicturesAndTheRaisedTile) {
    // A locked button shows its hover picture too, until the pointer moves over the table.
    C().window.AnNiuLocked[5] = true;
    AnNiu_MouseMove(C(), 5);
    EXPECT_TRUE(C().window.AnNiuHover[5]);
    // Button 5 takes entry 13 of ButtonPictures while hovered and entry 12 otherwise.
    EXPECT_TRUE(SamePicture(F().AnNiu[5].Picture(), PictureId(C().pictures.ButtonPictures[13])));
    Hand(14);
    C().window.AnNiuLocked[2] = true;
    plat::Image& t = F().MJ_Image[4];
    t.Move(t.Left(), 630); // raised by 10
    // The raised tile covers 630 to 708, but at rest it reaches down to 718. At 713 the pointer is
    // below the raised tile yet within its resting place, so lowering it would put it back under
    // the pointer and make it jump; 718 is the first position outside.
    const float gapY = 630 + 78 + 5, belowY = 630 + 78 + 10;
    Pic1_MouseMove(C(), 0, 0, t.Left() + 5, gapY);
    EXPECT_FALSE(C().window.AnNiuHover[5]);
    EXPECT_TRUE(SamePicture(F().AnNiu[5].Picture(), PictureId(C().pictures.ButtonPictures[12])));
    EXPECT_EQ(t.Top(), 630); // in the gap under it: stays raised
    Pic1_MouseMove(C(), 0, 0, t.Left() + 5, belowY);
    EXPECT_EQ(t.Top(), 640);
    // A watcher's pointer never lowers tiles.
    t.Move(t.Left(), 630);
    C().link.Watching = -1;
    Pic1_MouseMove(C(), 0, 0, 0, 0);
    EXPECT_EQ(t.Top(), 630);
}

// Entering a hand tile also ends the hover of the decision button, so its normal picture must
// return. Raising means 10 up, from 640 to 630, and moving on to tile 6 lowers tile 5 again.
TEST_F(InputTest, HoverRaisesOneHandTileAndPutsTheDecisionPictureBack) {
    Hand(14);
    C().link.DecisionRound = 1;
    operZ_MouseMove(C(), 0);
    ASSERT_EQ(C().link.DecisionHover, 1);
    MJ_Image_MouseMove(C(), 5);
    EXPECT_EQ(C().link.DecisionHover, 0);
    EXPECT_TRUE(SamePicture(F().operZ[0].Picture(), PictureId(C().pictures.DecisionPictures[0])));
    EXPECT_EQ(F().MJ_Image[5].Top(), 630);
    MJ_Image_MouseMove(C(), 6);
    EXPECT_EQ(F().MJ_Image[5].Top(), 640);
    EXPECT_EQ(F().MJ_Image[6].Top(), 630);
    // Not the own turn: nothing is raised.
    C().table.MayDiscard = 0;
    MJ_Image_MouseMove(C(), 7);
    EXPECT_EQ(F().MJ_Image[7].Top(), 640);
}

} // namespace
} // namespace qm::test

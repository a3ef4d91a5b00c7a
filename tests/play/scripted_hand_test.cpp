/*
 * Plays one whole hand, from the new-hand command to the reveals, by building packets and passing
 * them through the header decoder and the dispatcher. Draw, Discard and Operation each compare the
 * seat's counts before and after their command, so a silently refused command fails the test.
 * After each dispatch, Check goes over the four views for slot ranges and for pictures that are
 * hidden or used twice. The steps build on one another: a changed tile or a dropped draw alters
 * the hands that later claims rely on. step names the current move in failure messages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "link/dispatcher.h"
#include "link/hand_commands.h"
#include "link/play_commands.h"
#include "link/receive.h"
#include "link/scheduler.h"
#include "play/call_fixture.h"
#include "play/claims.h"
#include "play/timeout_move.h"

namespace qm::test {
namespace {

// Own seat bit 4; bit 8 sits on the right (view 3), bit 1 on top (view 2), bit 2 on the left (view 1).
constexpr Byte kOwn = 4, kRight = 8, kTop = 1, kLeft = 2;

class ScriptedHandTest : public CallTest {
protected:
    void SetUp() override {
        CallTest::SetUp();
        c.link.LoggedIn = -1;
    }
    // The command goes in byte 3, the seat bit in byte 6 and the four arguments in bytes 8 to 15,
    // high byte first: 0x0304 becomes 3 in byte 8 and 4 in byte 9.
    void Dispatch(Byte cmd, Byte seat, std::array<std::uint16_t, 4> args, std::vector<Byte> body = {}) {
        Packet p;
        p[3] = cmd;
        p[6] = seat;
        for (int j = 0; j <= 3; ++j) {
            p[8 + 2 * j] = static_cast<Byte>(args[j] >> 8);
            p[9 + 2 * j] = static_cast<Byte>(args[j] & 0xFF);
        }
        // Body bytes take every second position from 16, so the twelfth tile of the deal lands in
        // byte 38.
        for (std::size_t i = 0; i < body.size(); ++i)
            p[static_cast<long>(16 + 2 * i)] = body[i];
        // The header decoder fills RecvCommand, while the whole packet is stored in RecvPacket
        // before the dispatch so that its body is there too.
        c.link.RecvPacket = p;
        DecodeHeader(p, c.link.RecvCommand);
        DispatchCommand(c, c.link.RecvCommand);
        // Empties the queue of outgoing packets, including those the own claims put there before
        // this call.
        Sent();
        Check(step);
    }
    static int ViewOf(Byte seat) { return seat == kOwn ? 0 : seat == kLeft ? 1 : seat == kTop ? 2 : 3; }
    int Hand(Byte seat) const { return c.table.SeatView[ViewOf(seat)].ConcealedCount; }
    int Melded(Byte seat) const { return c.table.SeatView[ViewOf(seat)].MeldEnd; }

    // Each command is checked for its effect on the table: a command that was refused would leave it unchanged.
    void Draw(Byte seat, Integer own = 0) {
        const int before = Hand(seat);
        Dispatch(CmdDraw, seat, {0, 0, 0, static_cast<std::uint16_t>(own)});
        EXPECT_EQ(Hand(seat), before + 1) << step << ": the draw";
        if (seat == kOwn) {
            const std::vector<Integer> hand = Run(0);
            EXPECT_NE(std::find(hand.begin(), hand.end(), own), hand.end()) << step << ": the own draw";
        }
    }
    // handBefore is for a hand already lowered before the message arrives, as with the own
    // time-out; -1 means the count is read here.
    void Discard(Byte seat, Integer tile, bool fromInside = false, int handBefore = -1) {
        const int before = handBefore >= 0 ? handBefore : Hand(seat);
        Dispatch(CmdDiscard, seat,
                 {0, static_cast<std::uint16_t>(fromInside ? 1 : 0), 0, static_cast<std::uint16_t>(tile)});
        EXPECT_EQ(c.table.LastTile, tile) << step << ": the discard";
        EXPECT_EQ(Hand(seat), before - 1) << step << ": the discard";
    }
    // A claim: the hand gives up `fromHand` tiles and, but for an added kong (laid onto its peng), the meld row
    // grows by a meld.
    void Operation(Byte seat, Integer op, std::array<Integer, 3> t, int fromHand) {
        const int hand = Hand(seat), melded = Melded(seat);
        Dispatch(CmdOperation, seat,
                 {static_cast<std::uint16_t>(op), static_cast<std::uint16_t>(t[0]), static_cast<std::uint16_t>(t[1]),
                  static_cast<std::uint16_t>(t[2])});
        EXPECT_EQ(Hand(seat), hand - fromHand) << step << ": the claim";
        if (op == OpAddedKong) {
            EXPECT_EQ(Melded(seat), melded) << step << ": the meld";
        } else {
            EXPECT_GT(Melded(seat), melded) << step << ": the meld";
        }
    }
    // The own turn runs out: the move discards the last concealed tile; the server echoes it.
    void OwnTimesOut() {
        c.link.OpSent = 0;
        const SeatViewRec& sv = c.table.SeatView[0];
        // The tile and the count are copied first because sv is a reference and the time-out move
        // takes the tile out of the run. The echo then finds before - 1 tiles and must not remove
        // another.
        const Integer tile = sv.Slot[sv.FirstConcealed + sv.ConcealedCount - 1].TileCode;
        const int before = sv.ConcealedCount;
        TimeoutDefaultAction(c);
        Check(step + " (time-out)");
        Discard(kOwn, tile, false, before);
    }
    void Reveal(Byte seat, const std::vector<Integer>& codes) {
        std::size_t i = 0;
        while (i < codes.size()) {
            std::array<std::uint16_t, 4> a{0, 0, 0, 0};
            // The first code of a group goes into argument 3, and a short last group leaves the
            // lower arguments 0.
            for (int j = 0; j <= 3 && i < codes.size(); ++j)
                a[3 - j] = static_cast<std::uint16_t>(codes[i++]);
            Dispatch(CmdRevealHand, seat, a);
        }
    }

    // What must hold after every step on the table.
    void Check(const std::string& where) {
        SCOPED_TRACE(where);
        // One set serves all four views, so a picture that went to another seat without leaving
        // its old slot is caught too.
        std::set<Integer> live;
        for (int v = 0; v <= 3; ++v) {
            const SeatViewRec& sv = c.table.SeatView[v];
            // Melds start at slot 1 for the own view and slot 2 for the others, and MeldEnd starts
            // at 3 or 4, so the meld loop is empty at first. After one meld the own MeldEnd is 6
            // and slots 1 to 3 are checked.
            const int firstMeld = v == 0 ? 1 : 2;
            const int meldEnd0 = v == 0 ? 3 : 4;
            // The ranges are asserted before the slots are read; a failure here ends this check
            // instead of indexing outside the slots.
            ASSERT_GE(sv.FirstConcealed, 0);
            ASSERT_LE(sv.FirstConcealed + sv.ConcealedCount, 18) << "view " << v;
            ASSERT_LE(sv.MeldEnd, 17) << "view " << v;
            ASSERT_LE(sv.MeldEnd - meldEnd0 + sv.ConcealedCount, 18) << "view " << v;
            std::vector<int> slots;
            for (int s = firstMeld; s <= sv.MeldEnd - 3; ++s)
                slots.push_back(s);
            for (int s = sv.FirstConcealed; s < sv.FirstConcealed + sv.ConcealedCount; ++s)
                slots.push_back(s);
            for (int s : slots) {
                const Integer im = sv.Slot[s].ImageIndex;
                ASSERT_GE(im, 0) << "view " << v << " slot " << s;
                ASSERT_LE(im, 135) << "view " << v << " slot " << s;
                EXPECT_TRUE(live.insert(im).second) << "picture " << im << " twice, view " << v << " slot " << s;
                EXPECT_TRUE(Mj(im).Visible()) << "picture " << im << " hidden, view " << v << " slot " << s;
            }
        }
    }
    std::string step = "start";
};

TEST_F(ScriptedHandTest, AWholeHandKeepsTheTableConsistentAfterEveryStep) {
    step = "new hand";
    Dispatch(CmdNewHand, kOwn, {3, 4, 2, 5});
    step = "wild tiles";
    Dispatch(CmdWildTiles, kOwn, {0x0304, 0x86, 0x87, 0x85});
    step = "deal";
    // Twelve tiles come in the body and the draw of 0x13 makes 13. The second own draw, 0x17,
    // makes the 14 from which the first discard is due.
    Dispatch(CmdDeal, kOwn, {0, 12, 0, 0}, {0x81, 0x81, 0x81, 0x81, 0x43, 0x43, 0x21, 0x22, 0x23, 0x29, 0x11, 0x12});
    Draw(kOwn, 0x13);
    Draw(kRight);
    Draw(kTop);
    Draw(kLeft);
    Draw(kOwn, 0x17);
    EXPECT_EQ(c.table.WildTile, 1);
    EXPECT_EQ(Run(0), (std::vector<Integer>{0x81, 0x81, 0x81, 0x81, 0x43, 0x43, 0x21, 0x22, 0x23, 0x29, 0x11, 0x12,
                                            0x13, 0x17}));

    step = "own discard";
    OwnTimesOut();
    step = "right seat draws and discards from inside its hand";
    Draw(kRight);
    Discard(kRight, 0x44, true);
    step = "top seat chi";
    Operation(kTop, OpChi, {0x43, 0x44, 0x45}, 2);
    // A chi or peng is followed by a discard without a draw, whereas each kong below is followed
    // by a draw first.
    Discard(kTop, 0x16);
    step = "left seat";
    Draw(kLeft);
    Discard(kLeft, 0x43);
    step = "own peng";
    SendPeng(c, 0x43);
    Operation(kOwn, OpPeng, {0x43, 0x43, 0x43}, 2);
    // The time-out took 0x17 and left 13 tiles; the peng gives up two of them.
    EXPECT_EQ(c.table.SeatView[0].ConcealedCount, 11);
    OwnTimesOut();
    step = "right seat";
    Draw(kRight);
    Discard(kRight, 0x27);
    step = "top seat exposed kong";
    Operation(kTop, OpKong, {0x27, 0x27, 0x27}, 3);
    Draw(kTop);
    Discard(kTop, 0x28);
    step = "left seat";
    Draw(kLeft);
    Discard(kLeft, 0x11);
    step = "own concealed kong";
    Draw(kOwn, 0x43);
    // The four 0x81 tiles lead the own run, so its first slot names the kong.
    c.table.MyKongArg[0] = c.table.SeatView[0].FirstConcealed;
    SendConcealedKong(c, c.table.MyKongArg[0]);
    Operation(kOwn, OpConcealedKong, {0x81, 0x81, 0x81}, 4);
    Draw(kOwn, 0x24);
    step = "own added kong";
    {
        const SeatViewRec& sv = c.table.SeatView[0];
        // The draws and the concealed kong have shifted the run, so the slot of 0x43 is looked up.
        // Two of these tiles went into the peng, which leaves the one just drawn.
        int slot = -1;
        for (int s = sv.FirstConcealed; s < sv.FirstConcealed + sv.ConcealedCount; ++s)
            if (sv.Slot[s].TileCode == 0x43) slot = s;
        ASSERT_GE(slot, 0);
        c.table.MyKongArg[0] = static_cast<Integer>(slot);
        SendAddKong(c, static_cast<Integer>(slot));
    }
    Operation(kOwn, OpAddedKong, {0, 0, 0x43}, 1);
    Draw(kOwn, 0x25);
    // Counts the top seat's exposed kong and the own concealed and added ones.
    EXPECT_EQ(c.table.KongDraws, 3);
    OwnTimesOut();
    step = "left seat wins on the own discard";
    // Sent directly because Operation would expect the meld row to grow, which a win is not
    // checked for.
    Dispatch(CmdOperation, kLeft, {static_cast<std::uint16_t>(OpHu), 0, 0, 0});
    EXPECT_EQ(c.table.Winner, 1);

    step = "reveals";
    std::vector<Integer> pool = {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x21,
                                 0x22, 0x23, 0x24, 0x25, 0x26, 0x29, 0x31 - 0x10};
    auto hand = [&](int v) {
        // Takes as many codes as the seat still holds; the count must not exceed the 14 in the
        // pool, or the range would run past its end.
        return std::vector<Integer>(pool.begin(), pool.begin() + c.table.SeatView[v].ConcealedCount);
    };
    // The three hands are built before the first reveal, since the reveals count ConcealedCount
    // down to 0.
    const std::vector<Integer> right = hand(3), top = hand(2), left = hand(1);
    Reveal(kRight, right);
    Reveal(kTop, top);
    Reveal(kLeft, left);
    for (int v = 1; v <= 3; ++v)
        EXPECT_EQ(c.table.SeatView[v].ConcealedCount, 0);

    const std::string png = std::string(QM_BINARY_DIR) + "/scripted_hand.png";
    EXPECT_TRUE(f.SaveFramePng(png));
}

} // namespace
} // namespace qm::test

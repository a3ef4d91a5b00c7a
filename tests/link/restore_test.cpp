// The table restore of a joined hand: the sequence counters, the wall redrawn after the fourth packet, each
// seat's laid-aside tiles, melds and concealed tiles, and the packets that are dropped whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../table/table_fixture.h"
#include "link/dispatcher.h"
#include "link/receive.h"
#include "link/restore.h"
#include "table/resets.h"

namespace qm::test {
namespace {

// One tile as the packet carries it. The upper half of kind places it: 1 is concealed in the hand,
// 2 is melded or laid aside, and 0 puts nothing on the table. The lower half makes no difference
// in these tests, as with 0x10 and 0x11.
struct Pair {
    Byte kind;
    Byte tile;
};

// Lays out a table with a known wall, sends restore packets and reads back slots and wall
// pictures. Four accepted packets form one sequence. Each places its own seat's tiles at once, but
// only the fourth moves WallFront and WallBack and redraws the standing wall, so a test that sends
// fewer still sees the old pointers.
class RestoreTest : public TableTest {
protected:
    void SetUp() override {
        LayOut(c, 1.0f);
        ResetTableView(c);
        ResetHandState(c);
        c.table.SeatView[0].SeatFlag = 1; // own seat index 0: seat bit 2 is view 3, 4 view 2, 8 view 1
        // Set after the resets above so that these values are the ones the tests start from.
        c.table.WallFront = 10;
        c.table.WallBack = 100;
        c.table.WildTile = 0x46;
        c.table.WildTiles[0] = 0x45;
        c.table.WildTiles[1] = 0x46;
        c.table.WildTiles[2] = 0x47;
        // Zero means that the wild tiles are the three above; the panel test fills this entry to
        // get the four winds.
        c.table.WildTiles[3] = 0;
    }

    // Byte 6 is the seat bit and 7 the number of earlier discards. The front counter is in bytes
    // 10 and 11, the back counter in 14 and 15, high byte first. Pairs follow from 16, kind before
    // tile, so the third pair sits at 20 and 21.
    static Packet MakeRestore(Byte seat, Byte discards, std::uint16_t front, std::uint16_t back,
                              const std::vector<Pair>& pairs = {}) {
        Packet p;
        p[3] = CmdTableRestore;
        p[6] = seat;
        p[7] = discards;
        p[10] = static_cast<Byte>(front >> 8);
        p[11] = static_cast<Byte>(front & 0xFF);
        p[14] = static_cast<Byte>(back >> 8);
        p[15] = static_cast<Byte>(back & 0xFF);
        for (std::size_t o = 0; o < pairs.size(); ++o) {
            p[static_cast<long>(16 + 2 * o)] = pairs[o].kind;
            p[static_cast<long>(17 + 2 * o)] = pairs[o].tile;
        }
        return p;
    }

    void Dispatch(const Packet& p) {
        c.link.RecvPacket = p;
        DecodeHeader(c.link.RecvPacket, c.link.RecvCommand);
        DispatchCommand(c, c.link.RecvCommand);
    }

    // Four packets with no tiles.
    void RestoreEmptyTable(std::uint16_t front, std::uint16_t back) {
        for (Byte seat : {1, 2, 4, 8})
            Dispatch(MakeRestore(seat, 0, front, back));
    }

    plat::Image& Tile(int i) { return f.MJ_Image[i]; }
};

TEST_F(RestoreTest, SequenceKeepsLargestFrontAndSmallestBack) {
    // The extremes are in the middle packets: the largest front is 41 and the smallest back 4, so
    // neither the first nor the last packet alone gives the result.
    const std::uint16_t fronts[4] = {40, 41, 41, 40};
    const std::uint16_t backs[4] = {6, 4, 4, 5};
    const Byte seats[4] = {1, 2, 4, 8};
    for (int i = 0; i < 3; ++i)
        Dispatch(MakeRestore(seats[i], static_cast<Byte>(i + 3), fronts[i], backs[i]));
    EXPECT_EQ(c.restore.RestoreSeqCount, 3);
    EXPECT_EQ(c.restore.WatchTableReady, 0);
    Dispatch(MakeRestore(seats[3], 9, fronts[3], backs[3]));
    EXPECT_EQ(c.restore.WallLimit, 41);
    EXPECT_EQ(c.restore.RestoreBackMin, 4);
    // Completion sets the count back to zero, which lets a further packet open a new sequence.
    EXPECT_EQ(c.restore.RestoreSeqCount, 0);
    EXPECT_EQ(c.restore.WatchTableReady, -1);
    EXPECT_EQ(c.table.WallFront, (10 + 41) % 136);
    // Aux of each seat by its view: bit 1 view 0, 2 view 3, 4 view 2, 8 view 1.
    EXPECT_EQ(c.restore.EarlierDiscardCount[0], 3);
    EXPECT_EQ(c.restore.EarlierDiscardCount[3], 4);
    EXPECT_EQ(c.restore.EarlierDiscardCount[2], 5);
    EXPECT_EQ(c.restore.EarlierDiscardCount[1], 9);
}

TEST_F(RestoreTest, AWatchersJoinCompletesTheRestoreWithItsFourthPacket) {
    // A watcher joins: four seat names, then the four players' information, then the table's four restores.
    c.link.Watching = -1;
    for (Byte seat : {1, 2, 4, 8}) {
        Packet name;
        name[3] = CmdSeatName;
        name[6] = seat;
        Dispatch(name);
    }
    const Byte seats[4] = {1, 2, 4, 8};
    const std::string accounts[4] = {"east", "south", "west", "north"};
    for (int k = 0; k < 4; ++k) {
        Packet info;
        info[3] = 20;
        info[6] = seats[k];
        // The account name starts at byte 168 of the information packet.
        for (std::size_t j = 0; j < accounts[k].size(); ++j)
            info[static_cast<long>(168 + j)] = static_cast<Byte>(accounts[k][j]);
        Dispatch(info);
    }
    // The names and player information sent before must not count towards the four, so the table
    // has to stay unready through three restores.
    for (int k = 0; k < 3; ++k) {
        Dispatch(MakeRestore(seats[k], 0, 20, 4, {{0x10, 0x21}}));
        EXPECT_EQ(c.restore.WatchTableReady, 0) << "completed after restore packet " << k + 1;
    }
    Dispatch(MakeRestore(seats[3], 0, 20, 4, {{0x10, 0x21}}));
    EXPECT_EQ(c.restore.WatchTableReady, -1);
    // Every seat's tile came from the pictures the sequence accounts for: none from the standing wall.
    EXPECT_EQ(c.table.WallFront, (10 + 20) % 136);
}

TEST_F(RestoreTest, FifthPacketStartsNewSequenceCountedFromTheWallFront) {
    // Completes a first sequence and moves WallFront from 10 to 50.
    RestoreEmptyTable(40, 6);
    // One picture skipped at the completion.
    EXPECT_EQ(c.restore.WallTaken, 1);
    // Were the old sequence still open, 12 and 90 would lose to 40 and 6, because the larger front
    // and the smaller back win.
    Dispatch(MakeRestore(1, 0, 12, 90, {{0x11, 0x21}}));
    EXPECT_EQ(c.restore.RestoreSeqCount, 1);
    EXPECT_EQ(c.restore.WallLimit, 12);
    EXPECT_EQ(c.restore.RestoreBackMin, 90);
    // The new sequence's first tile takes the picture at the front, not one past the earlier table's count.
    EXPECT_EQ(c.restore.WallTaken, 1);
    const SeatViewRec& own = c.table.SeatView[0];
    EXPECT_EQ(own.Slot[own.FirstConcealed + own.ConcealedCount - 1].ImageIndex, c.table.WallFront);
}

TEST_F(RestoreTest, BackPointerAndHalfStackByParityOfBackCounter) {
    struct Case {
        std::uint16_t backMin;
        int wallBackMove;
        bool hideBelow; // else the picture above the pointer shows a back
    };
    // Odd counters move the pointer by the counter plus 1, even ones by the counter plus 3. From
    // 60, a 4 leads to 67 and hides picture 66; a 3 leads to 64 and picture 65 shows a back. 200
    // moves it by 203, to 263 % 136 = 127, and picture 128 shows a back, so an even counter alone
    // does not hide one.
    for (const Case& k : {Case{4, 7, true}, Case{3, 4, false}, Case{200, 203, false}}) {
        SCOPED_TRACE(k.backMin);
        // The completion in the previous case moved both pointers, so each case puts them back.
        c.restore.WatchTableReady = 0;
        c.table.WallFront = 10;
        c.table.WallBack = 60;
        for (int i = 0; i <= 135; ++i)
            Tile(i).SetVisible(true);
        RestoreEmptyTable(20, k.backMin);
        const int back = (60 + k.wallBackMove) % 136;
        EXPECT_EQ(c.table.WallBack, back);
        if (k.hideBelow) {
            EXPECT_FALSE(Tile((back + 135) % 136).Visible());
        } else {
            // The wall has four sides of 34 pictures, and the back for a side is 36 * side + 8.
            // Position 65 is on side 1 and shows 44.
            EXPECT_TRUE(ShowsFace(Tile((back + 1) % 136), 36 * (((back + 1) % 136) / 34) + 8));
        }
    }
}

TEST_F(RestoreTest, StandingWallWrapsPastTheEnd) {
    c.table.WallFront = 120;
    c.table.WallBack = 2;
    // All hidden beforehand, so a picture that shows was put up by the restore. Position 129, just
    // before the new front, has to stay hidden.
    for (int i = 0; i <= 135; ++i)
        Tile(i).SetVisible(false);
    RestoreEmptyTable(10, 3); // f = 130; WallBack 2 + 4 = 6
    ASSERT_EQ(c.table.WallBack, 6);
    // The first and last places of the two stretches, 130 to 135 and 0 to 6.
    for (int pos : {130, 135, 0, 6}) {
        SCOPED_TRACE(pos);
        EXPECT_TRUE(Tile(pos).Visible());
        EXPECT_TRUE(ShowsFace(Tile(pos), 36 * (pos / 34) + 8));
    }
    EXPECT_FALSE(Tile(129).Visible());
    EXPECT_EQ(c.table.WallFront, 130);
}

TEST_F(RestoreTest, HalfStackBelowPointerZeroWrapsToTheWallEnd) {
    // RestoreBackMin 4 moves WallBack on by 7 onto position 0; the hidden half stack is the last picture.
    c.table.WallBack = 129;
    Tile(135).SetVisible(true);
    RestoreEmptyTable(20, 4);
    EXPECT_EQ(c.table.WallBack, 0);
    // The place below is (0 + 135) % 136 = 135; a plain subtraction would give -1.
    EXPECT_FALSE(Tile(135).Visible());
    EXPECT_EQ(c.restore.WatchTableReady, -1);
}

TEST_F(RestoreTest, WildPanelShowsTheThreeTilesOrTheFourWinds) {
    RestoreEmptyTable(20, 4);
    EXPECT_TRUE(f.QVP_Image.Visible());
    EXPECT_TRUE(SamePicture(f.QVP_Image.Picture(), TileResourceBase + PictureIndex(4, 0x45)));
    EXPECT_TRUE(SamePicture(f.QV_Image[1].Picture(), TileResourceBase + PictureIndex(4, 0x47)));
    EXPECT_FALSE(f.imgTol.Visible());

    // Hidden by hand, so the check below shows that the restore does not bring it back when the
    // fourth wild entry is set.
    f.QVP_Image.SetVisible(false);
    c.table.WildTiles[3] = 0x14;
    RestoreEmptyTable(20, 4);
    EXPECT_TRUE(f.imgTol.Visible());
    EXPECT_FALSE(f.QVP_Image.Visible());
}

TEST_F(RestoreTest, RedDragonGoesAsideAndPengIsMarked) {
    for (int view : {0, 1, 2, 3}) {
        SCOPED_TRACE(view);
        ResetHandState(c);
        // The seat bit for each view, in view order.
        const Byte seats[4] = {1, 8, 4, 2};
        // The hand reset makes this packet the first of a sequence, which counts from the wall's front.
        const int firstImage = c.table.WallFront % 136;
        // A copy, needed because the dispatch moves MeldEnd and FirstConcealed in the live record.
        const SeatViewRec before = c.table.SeatView[view];
        Dispatch(MakeRestore(seats[view], 0, 20, 4, {{0x21, 0x15}, {0x22, 0x21}, {0x23, 0x21}, {0x24, 0x21}}));
        const SeatViewRec& s = c.table.SeatView[view];
        EXPECT_EQ(c.link.RecvCommand.Seat, view);
        EXPECT_EQ(s.RedKongsAside, 1);
        EXPECT_EQ(c.table.AsideImages(view, 0), firstImage);
        // Each view has its own 36 pictures, and the red dragon is number 4 among them.
        EXPECT_TRUE(ShowsFace(Tile(firstImage), 36 * view + 4));
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(s.Slot[before.MeldEnd + k].SlotState, SlotPeng);
            EXPECT_EQ(s.Slot[before.MeldEnd + k].TileCode, 0x21);
            EXPECT_EQ(s.Slot[before.MeldEnd + k].ImageIndex, (firstImage + 1 + k) % 136);
        }
        // The red dragon takes no slot, so both ends grow by 3 although the packet has four tiles.
        EXPECT_EQ(s.MeldEnd, before.MeldEnd + 3);
        EXPECT_EQ(s.FirstConcealed, before.FirstConcealed + 3);
    }
    c.restore.RestoreSeqCount = 0;
}

TEST_F(RestoreTest, BottomSeatWildTilesStandEighteenApart) {
    SeatViewRec& s = c.table.SeatView[0];
    // Tiles take the wall pictures from WallFront + WallTaken on. This must be worked out before
    // the dispatch, which raises WallTaken; here it is 10.
    const int first = (c.table.WallFront + c.restore.WallTaken) % 136;
    Dispatch(MakeRestore(1, 0, 20, 4, {{0x20, 0x46}, {0x20, 0x46}}));
    EXPECT_EQ(s.WildKongsAside, 2);
    // Wild tiles are filed from place 4 of the aside images, while the red dragon above went to
    // place 0.
    EXPECT_EQ(c.table.AsideImages(0, 4), first);
    EXPECT_EQ(c.table.AsideImages(0, 5), first + 1);
    // The second tile lies higher on the screen, so its Top is the smaller one.
    EXPECT_FLOAT_EQ(Tile(first).Top() - Tile(first + 1).Top(), 18.0f);
    EXPECT_FLOAT_EQ(Tile(first).Left(), s.HandLeft + c.table.TileWidth[0] - 2.0f);
    // Never drawn in the meld row.
    EXPECT_EQ(s.FirstConcealed, 4);
    EXPECT_TRUE(ShowsFace(Tile(first), PictureIndex(0, 0x46)));
}

TEST_F(RestoreTest, KongFourthTileLiesAboveTheMiddleOne) {
    SeatViewRec& s = c.table.SeatView[2];
    const int first = (c.table.WallFront + c.restore.WallTaken) % 136;
    const Integer meldEnd = s.MeldEnd;
    Dispatch(MakeRestore(4, 0, 20, 4, {{0x20, 0x83}, {0x20, 0x83}, {0x20, 0x83}, {0x20, 0x83}}));
    // The fourth tile has no slot of its own: MeldEnd grows by 3, while FirstConcealed counts all
    // four.
    EXPECT_EQ(s.MeldEnd, meldEnd + 3);
    EXPECT_EQ(s.FirstConcealed, 4 + 4);
    EXPECT_FLOAT_EQ(Tile(first + 3).Left(), Tile(first + 1).Left());
    EXPECT_FLOAT_EQ(Tile(first + 3).Top(), Tile(first + 1).Top() - 17);
}

TEST_F(RestoreTest, RunWithFourEqualTilesMarksFourSlots) {
    SeatViewRec& s = c.table.SeatView[0];
    const int first = (c.table.WallFront + c.restore.WallTaken) % 136;
    const Integer m = s.MeldEnd;
    // Out of order on purpose: the restore sorts the melds itself.
    Dispatch(
        MakeRestore(1, 0, 20, 4, {{0x20, 0x44}, {0x20, 0x43}, {0x20, 0x42}, {0x20, 0x43}, {0x20, 0x43}, {0x20, 0x43}}));
    // Sorted, the tiles are 42, 43, 43, 43, 43, 44. The fourth 43 is stacked and takes no slot, so
    // 44 moves up to slot m + 4. The marks run from m + 1 to m + 4 and so include that slot, and
    // the six tiles use five slots.
    EXPECT_EQ(s.Slot[m].SlotState, 0);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(s.Slot[m + k].SlotState, SlotPeng) << k;
    EXPECT_EQ(s.Slot[m + 5].SlotState, 0);
    // The fifth sorted tile (a 3, equal to the one three places back) lies on the third picture.
    EXPECT_FLOAT_EQ(Tile(first + 4).Left(), Tile(first + 2).Left());
    EXPECT_FLOAT_EQ(Tile(first + 4).Top(), Tile(first + 2).Top() - 17);
    EXPECT_EQ(s.Slot[m + 4].TileCode, 0x44);
    EXPECT_EQ(s.MeldEnd, m + 5);
}

TEST_F(RestoreTest, ConcealedTilesAreBacksAfterTheHeldSlots) {
    SeatViewRec& s = c.table.SeatView[0];
    const int first = (c.table.WallFront + c.restore.WallTaken) % 136;
    // The third pair has kind 0: it takes neither a slot nor a picture, so WallTaken ends at 2.
    Dispatch(MakeRestore(1, 0, 20, 4, {{0x10, 0x21}, {0x10, 0x85}, {0x00, 0x33}}));
    EXPECT_EQ(s.ConcealedCount, 2);
    EXPECT_EQ(s.FirstConcealed, 4);
    EXPECT_EQ(s.Slot[4].TileCode, 0x21);
    EXPECT_EQ(s.Slot[5].TileCode, 0x85);
    EXPECT_EQ(s.Slot[5].ImageIndex, first + 1);
    // A concealed tile shows back 7 of its view's 36 pictures, while the standing wall uses 8. The
    // code is still kept in the slot.
    EXPECT_TRUE(ShowsFace(Tile(first), 7));
    EXPECT_TRUE(ShowsFace(Tile(first + 1), 7));
    // The slot number sets the place: slot 5 stands five tile widths from HandLeft, behind the
    // four held slots.
    EXPECT_FLOAT_EQ(Tile(first + 1).Left(), s.HandLeft + 5.0f * c.table.TileWidth[0]);
    EXPECT_EQ(c.table.TileWidth[0], 48);
    EXPECT_EQ(c.table.TileHeight[1], 66);
    EXPECT_EQ(c.restore.WallTaken, 2);
}

TEST_F(RestoreTest, RightSeatCountsOnePlaceFurther) {
    SeatViewRec& s = c.table.SeatView[3];
    const int first = (c.table.WallFront + c.restore.WallTaken) % 136;
    Dispatch(MakeRestore(2, 0, 20, 4, {{0x10, 0x21}}));
    const int k = s.FirstConcealed;
    // The bottom seat multiplies by the slot number itself, this one by k + 1. With k = 4 the tile
    // is 25 to the left and two and a half tile widths up.
    EXPECT_FLOAT_EQ(Tile(first).Left(), s.HandLeft - 5.0f * (k + 1));
    EXPECT_FLOAT_EQ(Tile(first).Top(), s.HandTop - (k + 1) * c.table.TileWidth[3] * 0.5f);
    // 36 * 3 + 7, the concealed back for view 3.
    EXPECT_TRUE(ShowsFace(Tile(first), 115));
}

TEST_F(RestoreTest, SmallScreenMeldSizesRoundHalfToEven) {
    // ScaleX applies to widths and ScaleY to heights; both must be set before the packet that
    // recomputes the sizes.
    c.window.ScaleX = 0.78125f;
    c.window.ScaleY = 0.78125f;
    Dispatch(MakeRestore(4, 0, 20, 4, {{0x20, 0x21}, {0x20, 0x22}, {0x20, 0x23}}));
    // 34 x 0.78125 = 26.5625, 40 x 0.78125 = 31.25
    EXPECT_EQ(c.table.TileWidth[2], 27);
    EXPECT_EQ(c.table.TileHeight[2], 31);
    // A packet without concealed tiles leaves every view at its meld size: 45 x 0.78125 = 35.15625, 56 x 0.78125
    // = 43.75, 35 x 0.78125 = 27.34375.
    EXPECT_EQ(c.table.TileWidth[0], 35);
    EXPECT_EQ(c.table.TileHeight[0], 44);
    EXPECT_EQ(c.table.TileHeight[1], 27);
    EXPECT_EQ(c.table.TileWidth[3], 35);
}

TEST_F(RestoreTest, BadPacketsAreDroppedWhole) {
    std::vector<Pair> fifteen(15, Pair{0x10, 0x21});
    std::vector<Pair> fiveReds(5, Pair{0x20, 0x15});
    struct Case {
        const char* what;
        Packet packet;
    };
    // Each packet reports 5 earlier discards, so a count that stays 0 proves that not even this
    // field was taken. Seat value 3 is refused because it has two bits set.
    const Case cases[] = {
        {"no seat bit", MakeRestore(3, 5, 20, 4)},
        {"no seat", MakeRestore(0, 5, 20, 4)},
        {"meld tile that names no picture", MakeRestore(1, 5, 20, 4, {{0x20, 0x2A}})},
        {"meld tile zero", MakeRestore(1, 5, 20, 4, {{0x20, 0x00}})},
        {"concealed tile outside the codes", MakeRestore(1, 5, 20, 4, {{0x10, 0x9F}})},
        {"fifteen concealed tiles", MakeRestore(1, 5, 20, 4, fifteen)},
        {"five red dragons aside", MakeRestore(1, 5, 20, 4, fiveReds)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Nothing is reset between cases, as a dropped packet must leave the table as it found it.
        const SeatViewRec before = c.table.SeatView[0];
        Dispatch(k.packet);
        EXPECT_EQ(c.restore.RestoreSeqCount, 0);
        EXPECT_EQ(c.restore.WallTaken, 0);
        EXPECT_EQ(c.restore.EarlierDiscardCount[0], 0);
        EXPECT_EQ(c.table.SeatView[0].FirstConcealed, before.FirstConcealed);
        EXPECT_EQ(c.table.SeatView[0].ConcealedCount, before.ConcealedCount);
    }
}

TEST_F(RestoreTest, SecondRestoreOfASeatThatWouldOverflowItsHandIsDropped) {
    std::vector<Pair> ten(10, Pair{0x10, 0x21});
    Dispatch(MakeRestore(1, 0, 20, 4, ten));
    ASSERT_EQ(c.table.SeatView[0].ConcealedCount, 10);
    const Integer taken = c.restore.WallTaken;
    // Five tiles would be fine alone, but on top of the ten held they make fifteen, the number
    // also refused in a single packet. The sequence count stays at 1, so the dropped packet does
    // not bring completion nearer.
    Dispatch(MakeRestore(1, 0, 20, 4, {{0x10, 0x21}, {0x10, 0x21}, {0x10, 0x21}, {0x10, 0x21}, {0x10, 0x21}}));
    EXPECT_EQ(c.table.SeatView[0].ConcealedCount, 10);
    EXPECT_EQ(c.restore.WallTaken, taken);
    EXPECT_EQ(c.restore.RestoreSeqCount, 1);
}

} // namespace
} // namespace qm::test

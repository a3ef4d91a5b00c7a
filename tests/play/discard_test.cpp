/*
 * Checks what a discard does to the table: the voice clip and bubble it brings, the record of the
 * last tile, and the way a picture leaves the hand. The hand tests fill a seat through
 * OnTilesReceived or the base fixture's Hand, set AnimateDiscards to choose between the drawn tile
 * (0) and a tile from inside the hand (-1), then call OnTileDiscarded and read the seat's slots
 * and pictures. Flags are -1 for on and 0 for off. Where the call waits, a callback run at the
 * pumps looks at the table in mid-discard until StopProbe ends it.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/core/temp_dir.h"
#include "platform/io/sound.h"
#include "play/deal.h"
#include "play/discard.h"
#include "play/play_fixture.h"
#include "table/sound.h"

namespace qm::test {
namespace {

class DiscardTest : public PlayTest {
protected:
    void SetUp() override {
        // The base set-up goes first because it lays out and resets the table, which could undo
        // values set before it.
        PlayTest::SetUp();
        c.table.WallFront = 0;
        c.table.WildTile = 1; // in play
        c.sound.SoundOn = -1;
    }
    // Thirteen tiles dealt to the view as the server does, so the pictures stand where a hand stands.
    void Deal(int view) {
        // All four elements hold the same tile, so the last message, which carries one tile, finds
        // it whichever element it reads. The total is 3 * 4 + 1 = 13.
        TileArgs a;
        for (int i = 0; i <= 3; ++i)
            a[i] = 0x21;
        for (int g = 0; g < 3; ++g)
            OnTilesReceived(c, SeatOfView(view), 4, a);
        OnTilesReceived(c, SeatOfView(view), 1, a);
    }
    plat::Image& Mj(int i) { return f.MJ_Image[i]; }
    const SeatViewRec& Seat(int v) { return c.table.SeatView[v]; }
    // With 13 tiles from slot 4 this reads slot 16. The view must hold a tile: at a count of 0 the
    // index falls on the slot below the run.
    int LastPicture(int v) { return Seat(v).Slot[Seat(v).FirstConcealed + Seat(v).ConcealedCount - 1].ImageIndex; }
};

TEST(DiscardVoiceTest, SuitDigitsOfTheVoiceFiles) {
    // The second digit is the tile's low hex digit. The first follows the high one, where 4
    // becomes 8 and 8 becomes 4 while 1 and 2 stay, so 0x85 gives 45.
    const struct {
        Integer tile;
        const char* clip;
    } cases[] = {{0x43, "83"}, {0x85, "45"}, {0x27, "27"}, {0x15, "15"}, {0x11, "11"}, {0x17, "17"},
                 {0x21, "21"}, {0x29, "29"}, {0x41, "81"}, {0x49, "89"}, {0x81, "41"}, {0x89, "49"}};
    for (const auto& k : cases)
        EXPECT_EQ(DiscardVoiceClip(k.tile), k.clip) << k.tile;
}

TEST_F(DiscardTest, TheVoiceFileOfTheDiscarder) {
    c.sound.VoiceFolder = "/voices";
    PlayerRec& p = c.table.Player[2];
    p.VoicePack = "27";
    p.VoiceId = "3";
    p.Sex = 1;
    p.VoiceDigit = 2;
    // "v", pack, id, sex, voice digit, then the tile: 三万 is 83.
    EXPECT_EQ(VoicePath(c, 2, DiscardVoiceClip(0x43)), std::filesystem::path("/voices/v2731283.wav"));
}

TEST_F(DiscardTest, TheOwnDiscardIsOnlyRecorded) {
    Deal(0);
    const float left = Mj(LastPicture(0)).Left();
    // The code is recorded whole, with its 0x4000 bit. The count stays 13 because, for the own
    // view, this message does not take a tile out of the hand.
    OnTileDiscarded(c, SeatOfView(0), 0x4045);
    EXPECT_EQ(c.table.LastTile, 0x4045);
    EXPECT_EQ(c.table.LastDiscarderView, 0);
    EXPECT_EQ(Seat(0).ConcealedCount, 13);
    EXPECT_FLOAT_EQ(Mj(LastPicture(0)).Left(), left);
}

TEST_F(DiscardTest, AChanDiscardShowsTheBubbleOfItsSide) {
    // Views 1 to 3 use Speak[3] to Speak[5] and pictures 440 to 442. The flag is raised again for
    // each view because the discard before it has lowered it to 0.
    for (int v = 1; v <= 3; ++v) {
        Deal(v);
        c.link.SpecialDiscardVoice = -1;
        OnTileDiscarded(c, SeatOfView(v), 0x15);
        EXPECT_EQ(c.link.SpecialDiscardVoice, 0);
        EXPECT_EQ(c.link.BubbleState[v], -1);
        EXPECT_EQ(c.link.BubbleTicks[v], 40);
        EXPECT_TRUE(f.Speak[v + 2].Visible());
        EXPECT_TRUE(SamePicture(f.Speak[v + 2].Picture(), 439 + v)) << v;
    }
    // The own chan: the call only.
    c.link.SpecialDiscardVoice = -1;
    c.link.BubbleState[0] = 0;
    OnTileDiscarded(c, SeatOfView(0), 0x15);
    EXPECT_EQ(c.link.SpecialDiscardVoice, 0);
    EXPECT_EQ(c.link.BubbleState[0], 0);
    // With the effects off: no bubble, and the flag waits for the next discard heard.
    c.sound.SoundOn = 0;
    c.link.SpecialDiscardVoice = -1;
    // The loop above left the bubble of view 2 showing, so its picture and state are cleared
    // before checking that neither comes back.
    f.Speak[4].SetVisible(false);
    c.link.BubbleState[2] = 0;
    OnTileDiscarded(c, SeatOfView(2), 0x15);
    EXPECT_EQ(c.link.SpecialDiscardVoice, -1);
    EXPECT_FALSE(f.Speak[4].Visible());
    EXPECT_EQ(c.link.BubbleState[2], 0);
}

TEST_F(DiscardTest, AFailingBubblePictureStillShowsTheBubble) {
    Deal(1);
    f.Speak[3].SetVisible(false);
    c.pictures.BubblePictures[9] = "none"; // not a resource id: the load fails
    c.link.SpecialDiscardVoice = -1;
    // The rest of the discard must not depend on the picture load: the tile still leaves the hand,
    // 13 to 12.
    OnTileDiscarded(c, SeatOfView(1), 0x15);
    EXPECT_EQ(c.link.BubbleState[1], -1);
    EXPECT_TRUE(f.Speak[3].Visible());
    EXPECT_EQ(Seat(1).ConcealedCount, 12);
}

// The file each discard plays, heard on a recording device.
TEST_F(DiscardTest, TheDiscardSpeaksTheTileOrTheChanCall) {
    qmtest::TempDir dir;
    plat::RecordingSoundSystem system;
    fake.platform.sound = &system;
    c.sound.VoiceFolder = dir.Path();
    // The recording device and the voice folder are in place before the sound is started.
    InitSound(c);
    for (int v = 0; v <= 3; ++v) {
        PlayerRec& p = c.table.Player[v];
        p.VoicePack = "27";
        p.VoiceId = std::to_string(v);
        p.Sex = 1;
        p.VoiceDigit = 2;
    }
    // A plain discard ends in the clip of its tile, read without the 0x4000 bit: 0x4043 gives 83.
    // A chan discard ends in 37 whatever the tile, as 0x4015 and 0x27 show.
    const struct {
        int view;
        bool chan;
        Integer tile;
        std::string file;
    } cases[] = {
        {0, false, 0x4043, "v2701283.wav"},
        {0, true, 0x4015, "v2701237.wav"},
        {2, false, 0x85, "v2721245.wav"},
        {3, true, 0x27, "v2731237.wav"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.file);
        // View 0 needs no dealt hand, as its discard takes nothing from the slots. Dealing comes
        // before ClearLog so that any sound it makes stays out of the log.
        if (k.view != 0) Deal(k.view);
        system.ClearLog();
        c.link.SpecialDiscardVoice = k.chan ? -1 : 0;
        OnTileDiscarded(c, SeatOfView(k.view), k.tile);
        std::string heard;
        // "CreateBuffer " is 13 characters long, so the name starts at 13 and runs to the next
        // space. The last such line wins; with none, the string stays empty and the comparison
        // fails.
        for (const std::string& line : system.Log())
            if (line.rfind("CreateBuffer ", 0) == 0) heard = line.substr(13, line.find(' ', 13) - 13);
        EXPECT_EQ(heard, k.file);
    }
}

TEST_F(DiscardTest, TheDrawnTileGoesOpenBesideTheHandThenToTheCentre) {
    const struct {
        int view;
        float dx, dy;    // open place relative to the hand place (L, T, W, H known below)
        float w, h;      // pool size of the view
        bool openBigger; // the left seat shows it 1.1 times
    } cases[] = {{1, 0, 0, 48, 35, true}, {2, 0, 0, 30, 36, false}, {3, 0, 0, 48, 35, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE("view " + std::to_string(k.view));
        Deal(k.view);
        const int pic = LastPicture(k.view);
        // p refers to the live picture, so its place in the hand is copied before the discard
        // moves it.
        const plat::Image& p = Mj(pic);
        const float L = p.Left(), T = p.Top(), W = p.Width(), H = p.Height();
        c.link.AnimateDiscards = 0;
        bool sawOpen = false;
        float openLeft = 0, openTop = 0, openW = 0;
        // The open place exists only while OnTileDiscarded is waiting, so it has to be measured
        // from inside a pump. The first pump is used and later ones return at once.
        AtEveryPump([&] {
            if (sawOpen) return;
            sawOpen = true;
            openLeft = p.Left(), openTop = p.Top(), openW = p.Width();
            // The hand count is lowered only after the wait.
            EXPECT_EQ(Seat(k.view).ConcealedCount, 13);
        });
        const std::uint64_t t0 = fake.clock.NowMs();
        OnTileDiscarded(c, SeatOfView(k.view), 0x43);
        StopProbe();
        EXPECT_GE(fake.clock.NowMs() - t0, 500u);
        ASSERT_TRUE(sawOpen);
        switch (k.view) {
        case 1:
            EXPECT_FLOAT_EQ(openLeft, L + 0.4f * W);
            EXPECT_FLOAT_EQ(openTop, T - 0.5f * 48 + H);
            EXPECT_FLOAT_EQ(openW, 1.1f * 48);
            break;
        case 2:
            EXPECT_FLOAT_EQ(openLeft, L);
            EXPECT_FLOAT_EQ(openTop, T + 0.6f * H);
            break;
        default:
            EXPECT_FLOAT_EQ(openLeft, L - W);
            EXPECT_FLOAT_EQ(openTop, T - 0.6f * 48 + H);
            break;
        }
        // The centre from the size it had before the last resize.
        EXPECT_FLOAT_EQ(p.Left(), (1024 - openW) / 2);
        // For view 1 the open width is 1.1 * 48 = 52.8, so the left edge is (1024 - 52.8) / 2 =
        // 485.6, although the final width of 48 would give 488.
        EXPECT_FLOAT_EQ(p.Width(), k.w);
        EXPECT_FLOAT_EQ(p.Height(), k.h);
        EXPECT_EQ(c.table.LastTileImage, pic);
        EXPECT_EQ(c.table.LastDiscarderView, k.view);
        EXPECT_EQ(Seat(k.view).ConcealedCount, 12);
        // The face index moves by 36 from view to view: 56, 92 and 128 for views 1 to 3.
        EXPECT_TRUE(ShowsFace(p, 36 * k.view + 18 + 2));
        EXPECT_EQ(c.table.TileWidth[k.view], k.w);
    }
}

TEST_F(DiscardTest, FromInsideTheHandARandomTileLeavesAndTheLastFliesIn) {
    for (int v = 1; v <= 3; ++v) {
        SCOPED_TRACE("view " + std::to_string(v));
        Deal(v);
        // sv is a reference and shows the slots as the discard leaves them, so the picture indices
        // and the place of the gap are copied first.
        const SeatViewRec& sv = Seat(v);
        const int fc = sv.FirstConcealed;
        const int last = LastPicture(v);
        const int leaving = sv.Slot[fc + 6].ImageIndex; // floor(12 * 0.5)
        const float gapLeft = Mj(leaving).Left(), gapTop = Mj(leaving).Top();
        c.link.AnimateDiscards = -1;
        // The number is scaled by 12, the count less the last tile, so a number below 1 cannot
        // pick the last slot, whose picture has to fill the gap.
        fake.random.Script({0.5});
        OnTileDiscarded(c, SeatOfView(v), 0x43);
        EXPECT_EQ(c.table.LastTileImage, leaving);
        EXPECT_EQ(sv.ConcealedCount, 12);
        EXPECT_EQ(sv.Slot[fc + 6].ImageIndex, last);
        EXPECT_EQ(sv.Slot[fc + 6].SlotState, SlotConcealed);
        EXPECT_FLOAT_EQ(Mj(last).Left(), plat::CInt(gapLeft));
        EXPECT_FLOAT_EQ(Mj(last).Top(), plat::CInt(gapTop));
        EXPECT_EQ(c.table.FlyPath[v].X2, plat::CInt(gapLeft));
        EXPECT_TRUE(ShowsFace(Mj(leaving), 36 * v + 18 + 2));
    }
}

TEST_F(DiscardTest, WithTwoTilesTheGapIsTheFirstSlot) {
    // The run starts at slot 4, so the pictures are 44 and 45. Even 0.99 gives floor(1 * 0.99) =
    // 0, so 44 leaves and 45 takes over slot 4.
    Hand(2, {0, 0}, 40);
    Mj(44).Move(800, 122);
    Mj(45).Move(764, 122);
    c.link.AnimateDiscards = -1;
    fake.random.Script({0.99});
    OnTileDiscarded(c, SeatOfView(2), 0x43);
    EXPECT_EQ(c.table.LastTileImage, 44);
    EXPECT_EQ(Seat(2).Slot[4].ImageIndex, 45);
    EXPECT_EQ(Seat(2).ConcealedCount, 1);
}

TEST_F(DiscardTest, AFlightWithoutASecondTileIsRefused) {
    // A flight needs one tile to leave and another to fill the gap. With a single tile the record
    // of the earlier discard must survive.
    Hand(3, {0}, 40);
    c.table.LastTile = 0x11;
    c.table.LastDiscarderView = 1;
    c.link.AnimateDiscards = -1;
    OnTileDiscarded(c, SeatOfView(3), 0x43);
    EXPECT_EQ(c.table.LastTile, 0x11);
    EXPECT_EQ(c.table.LastDiscarderView, 1);
    EXPECT_EQ(Seat(3).ConcealedCount, 1);
}

TEST_F(DiscardTest, ADiscardFromAnEmptyHandIsRefused) {
    // A meld below the empty run must keep its picture.
    Hand(2, {}, 40);
    // With a count of 0 the last slot works out as 4 + 0 - 1 = 3, which is this meld's. Both ways
    // of discarding must refuse before they use that index.
    c.table.SeatView[2].Slot[3] = {SlotPeng, 0x43, 77};
    c.table.LastTile = 0x11;
    c.table.LastTileImage = 12;
    c.table.LastDiscarderView = 1;
    for (Integer animate : {0, -1}) {
        c.link.AnimateDiscards = animate;
        OnTileDiscarded(c, SeatOfView(2), 0x43);
        EXPECT_EQ(c.table.LastTile, 0x11);
        EXPECT_EQ(c.table.LastTileImage, 12);
        EXPECT_EQ(c.table.LastDiscarderView, 1);
        EXPECT_EQ(Seat(2).ConcealedCount, 0);
        EXPECT_EQ(Seat(2).Slot[3].ImageIndex, 77);
    }
}

TEST_F(DiscardTest, ALeaveDuringTheWaitStopsTheDiscard) {
    Deal(1);
    c.link.AnimateDiscards = 0;
    // The reset runs in the middle of the wait, and StopProbe inside the callback keeps it to a
    // single run.
    AtEveryPump([&] {
        ResetGameState(c);
        ResetTableView(c);
        StopProbe();
    });
    OnTileDiscarded(c, SeatOfView(1), 0x43);
    EXPECT_EQ(Seat(1).ConcealedCount, 0); // the reset's, not lowered to -1
}

} // namespace
} // namespace qm::test

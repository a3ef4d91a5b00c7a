/*
 * Checks what a confirmed call brings about: the bubble, word picture and sounds that announce it,
 * how another seat's meld and remaining run are laid in that seat's orientation, and which calls
 * are refused. The calls go through Call into ShowCall. Sounds land in a recording device whose
 * log Heard reads and empties, so a bare Heard before a call drops what the setup made. The layout
 * tests read slots and pictures afterwards, while the refusal test compares snapshots taken around
 * the call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/temp_dir.h"
#include "platform/io/sound.h"
#include "play/call_fixture.h"
#include "table/sound.h"

namespace qm::test {
namespace {

// A call of another seat heard and seen: sound on a recording device, voices under a temporary folder.
class AnnounceTest : public CallTest {
protected:
    void SetUp() override {
        // The base set-up goes first, as the rest changes the table it prepares. Device, switch,
        // folder and effect file are all in place before InitSound runs.
        CallTest::SetUp();
        fake.platform.sound = &system;
        c.sound.SoundOn = -1;
        c.sound.VoiceFolder = dir.Path();
        c.sound.SoundFiles[SoundDiscard] = dir.Path() / "dapai.wav";
        InitSound(c);
        // These fields make up the voice names: v2731203.wav is pack 27, id 3, sex 1, digit 2,
        // then 03 for the kong. An id of its own for each view shows whose voice was picked.
        for (int v = 0; v <= 3; ++v) {
            PlayerRec& p = c.table.Player[v];
            p.VoicePack = "27";
            p.VoiceId = std::to_string(v);
            p.Sex = 1;
            p.VoiceDigit = 2;
        }
    }
    // The files asked for since the last call, each once.
    std::vector<std::string> Heard() {
        // A line counts if it starts with the 13 characters of "CreateBuffer "; the name runs to
        // the next space or, if there is none, to the end of the line. Only a repeat directly
        // after the same name is dropped, so a sound that comes back after another one is listed
        // again.
        std::vector<std::string> out;
        for (const std::string& line : system.Log()) {
            if (line.rfind("CreateBuffer ", 0) != 0) continue;
            const std::string name = line.substr(13, line.find(' ', 13) - 13);
            if (out.empty() || out.back() != name) out.push_back(name);
        }
        system.ClearLog();
        return out;
    }
    // The stream is a temporary, so the file is written and closed when the statement ends, before
    // the call that looks for it.
    void Touch(const std::string& name) { std::ofstream(dir.Path() / name) << "x"; }

    qmtest::TempDir dir;
    // SetUp hands out this object's address, so it has to live as a member and not as a local
    // there.
    plat::RecordingSoundSystem system;
};

TEST_F(AnnounceTest, EachOperationShowsItsBubbleWordAndVoice) {
    const struct {
        Integer op;
        int view;
        int wordId; // 0: the word picture is hidden
        std::string voice;
    } cases[] = {
        {OpChi, 1, 0, "v2711201.wav"}, // VoiceId of view 1 is "1"
        {OpPeng, 2, 184, "v2721202.wav"},
        {OpKong, 3, 185, "v2731203.wav"},
        {OpConcealedKong, 1, 186, "v2711203.wav"},
        {OpAddedKong, 2, 189, "v2721203.wav"},
        {OpHu, 3, 190, "v2731209.wav"}, // no voice of the hu code: the seat's "09"
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.op);
        NewHand();
        // Another call's word and bubble are still up.
        f.Words.SetPicture(DecodeResourcePicture(184, "GIF"));
        for (int i = 0; i <= 2; ++i)
            f.Speak[i].SetVisible(true);
        OtherHand(k.view, 13, 40);
        // Concealed and added kongs are called with a drawn tile in hand, hence 14. OtherHand
        // fills slots 4 to 16, and the fourteenth tile goes to slot 17 on picture 40 + 17 = 57.
        c.table.SeatView[k.view].ConcealedCount =
            static_cast<Integer>(k.op == OpAddedKong || k.op == OpConcealedKong ? 14 : 13);
        if (k.op == OpAddedKong || k.op == OpConcealedKong) c.table.SeatView[k.view].Slot[17] = {SlotConcealed, 0, 57};
        // The discard comes from the view after the caller, wrapping from 3 to 0 (4 & 3), so it is
        // never the caller's own.
        DiscardInPlay(0x25, 100, (k.view + 1) & 3);
        c.link.HuKind.Fill(0);
        Heard();
        Call(k.op, k.view,
             k.op == OpAddedKong ? std::array<Integer, 3>{0, 0, 0x25} : std::array<Integer, 3>{0x25, 0x25, 0x25});

        // Views 1 to 3 use bubbles 0 to 2; the own view has none.
        plat::Image& bubble = f.Speak[k.view - 1];
        EXPECT_TRUE(bubble.Visible());
        for (int i = 1; i <= 3; ++i) {
            if (i == k.view) continue;
            EXPECT_FALSE(f.Speak[i - 1].Visible()) << "bubble " << i;
        }
        // Entry 0 only fills the place of the own view, which is not among the cases. Views 1 and
        // 3 have fixed places, while the bubble of view 2 hangs directly under Tou[2].
        const float left[] = {0, 8, f.Tou[2].Left(), 936};
        const float top[] = {0, 310, f.Tou[2].Top() + f.Tou[2].Height(), 280};
        EXPECT_FLOAT_EQ(bubble.Left(), left[k.view]);
        EXPECT_FLOAT_EQ(bubble.Top(), top[k.view]);
        // The word is placed by shares of the bubble's size, 17% across and 24% down, so it
        // follows each bubble.
        EXPECT_FLOAT_EQ(f.Words.Left(), bubble.Left() + 0.17f * bubble.Width());
        EXPECT_FLOAT_EQ(f.Words.Top(), bubble.Top() + 0.24f * bubble.Height());
        if (k.wordId == 0) {
            EXPECT_FALSE(f.Words.Visible());
        } else {
            EXPECT_TRUE(f.Words.Visible());
            EXPECT_TRUE(SamePicture(f.Words.Picture(), k.wordId));
        }
        // Comparing the whole list checks the order, effect before voice, and rules out any
        // further sound.
        EXPECT_EQ(Heard(), (std::vector<std::string>{"dapai.wav", k.voice}));
        EXPECT_TRUE(c.link.CallWordOn);
        EXPECT_EQ(c.link.CallWordTicks, 0);
        // The index counts bubbles, not views, so view 3 gives 2.
        EXPECT_EQ(c.link.CallWordIndex, k.view - 1);
    }
}

TEST_F(AnnounceTest, WildConcealedKongsAndHuCodesPickTheirVoices) {
    c.table.WildTiles[0] = 0x13;
    c.table.WildTiles[1] = 0x25;
    OtherHand(3, 14, 40);
    Heard();
    Call(OpConcealedKong, 3, {0x25, 0x25, 0x25});
    // 0x25 is the second wild tile, so its kong is voiced with 38 where a plain concealed kong has
    // 03. The effect is heard first, so back() picks the voice.
    EXPECT_EQ(Heard().back(), "v2731238.wav");

    // A hu code with a voice file of its own; the mapped code of the first row.
    c.link.HuKind[1] = 2;
    // The file has to exist before the call: with it the win is voiced by its own code, here
    // 00010000, and not by the seat's 09.
    Touch("v2731200010000.wav");
    Call(OpHu, 3, {0, 0, 0});
    EXPECT_EQ(Heard().back(), "v2731200010000.wav");
    // The own win: its voice only, no bubble, no effect.
    for (int i = 0; i <= 2; ++i)
        f.Speak[i].SetVisible(false);
    Touch("v2701200010000.wav");
    // A pair and four triples make 14 tiles, a complete hand, so this win needs no discard.
    OwnHand(4, {0x11, 0x11, 0x12, 0x12, 0x12, 0x13, 0x13, 0x13, 0x14, 0x14, 0x14, 0x15, 0x15, 0x15});
    Call(OpHu, 0, {0, 0, 0});
    EXPECT_EQ(Heard(), (std::vector<std::string>{"v2701200010000.wav"}));
    for (int i = 0; i <= 2; ++i)
        EXPECT_FALSE(f.Speak[i].Visible());

    // Sound off: nothing heard, the bubble still shows.
    c.sound.SoundOn = 0;
    // The switch covers sound only; the visible half of the announcement must not depend on it.
    Call(OpHu, 2, {0, 0, 0});
    EXPECT_TRUE(Heard().empty());
    EXPECT_TRUE(f.Speak[1].Visible());
}

TEST_F(CallTest, AnotherSeatsPengIsLaidInItsOrientation) {
    // Left seat: 13 face-down tiles from slot 4 on pictures 44..56; the top seat's 3筒 in play.
    OtherHand(1, 13, 40);
    DiscardInPlay(0x83, 100, 2);
    Call(OpPeng, 1, {0x83, 0x83, 0x83});
    const SeatViewRec& sv = c.table.SeatView[1];
    // Three slots further on than before, with 13 - 2 = 11 tiles in slots 7 to 17.
    EXPECT_EQ(sv.FirstConcealed, 7);
    EXPECT_EQ(sv.ConcealedCount, 11);
    EXPECT_EQ(sv.MeldEnd, 7);
    // The first two concealed pictures and the discard, slots 2..4, each 18 below the last, 5 further left.
    const Integer meld[] = {44, 45, 100};
    for (int i = 0; i <= 2; ++i) {
        // Another seat's first meld takes slots 2 to 4, where the own seat uses 1 to 3. Places
        // count from slot 0, so slot 2 lies at HandLeft - 10, HandTop + 36.
        const int k = 2 + i;
        EXPECT_EQ(sv.Slot[k].ImageIndex, meld[i]);
        EXPECT_EQ(sv.Slot[k].SlotState, SlotPeng);
        EXPECT_EQ(sv.Slot[k].TileCode, 0x83);
        const plat::Image& p = Mj(meld[i]);
        EXPECT_FLOAT_EQ(p.Left(), sv.HandLeft - 5.0f * k);
        EXPECT_FLOAT_EQ(p.Top(), sv.HandTop + 18.0f * k);
        EXPECT_FLOAT_EQ(p.Width(), 45);
        EXPECT_FLOAT_EQ(p.Height(), 35);
        EXPECT_TRUE(ShowsFace(p, PictureIndex(1, 0x83)));
    }
    // The third concealed tile went to the end of the run; the last tile stands apart to discard.
    EXPECT_EQ(sv.Slot[17].ImageIndex, 46);
    const plat::Image& last = Mj(sv.Slot[17].ImageIndex);
    const plat::Image& before = Mj(sv.Slot[16].ImageIndex);
    EXPECT_FLOAT_EQ(last.Left(), before.Left() - 5);
    // A wider gap than the 0.5 x 35 = 17.5 between tiles as OtherHand deals them.
    EXPECT_FLOAT_EQ(last.Top(), before.Top() + 29.25f);
    // The lowest tile of the left hand ends in front: the run was brought forward in rising order.
    const auto& kids = f.Pic1.Children();
    // Place among the children of Pic1; a higher number lies further in front.
    auto z = [&](int im) { return std::find(kids.begin(), kids.end(), &f.MJ_Image[im]) - kids.begin(); };
    for (int s = 7; s < 17; ++s)
        EXPECT_LT(z(sv.Slot[s].ImageIndex), z(sv.Slot[s + 1].ImageIndex));
}

TEST_F(CallTest, AnotherSeatsChiKeepsItsSlotCodesAndTheTopSeatRunsLeftwards) {
    OtherHand(2, 13, 40);
    DiscardInPlay(0x45, 100, 1);
    Call(OpChi, 2, {0x44, 0x45, 0x46});
    const SeatViewRec& sv = c.table.SeatView[2];
    const Integer codes[] = {0x44, 0x45, 0x46};
    for (int i = 0; i <= 2; ++i) {
        const int k = 2 + i;
        EXPECT_EQ(sv.Slot[k].SlotState, SlotConcealed) << "a chi keeps the copied state";
        const plat::Image& p = Mj(sv.Slot[k].ImageIndex);
        // Steps of 34 for tiles dealt 36 wide, all on one line: slot 2 lies at HandLeft - 68 and
        // slot 4 at HandLeft - 136.
        EXPECT_FLOAT_EQ(p.Left(), sv.HandLeft - 34.0f * k);
        EXPECT_FLOAT_EQ(p.Top(), sv.HandTop);
        EXPECT_TRUE(ShowsFace(p, PictureIndex(2, codes[i])));
    }
    const int m = sv.FirstConcealed + sv.ConcealedCount - 1;
    // With the run in slots 7 to 17, m is 17 and the last tile stands 18.3 x 34 = 622.2 left of
    // HandLeft.
    EXPECT_FLOAT_EQ(Mj(sv.Slot[m].ImageIndex).Left(), sv.HandLeft - (m + 1.3f) * 34);
}

TEST_F(CallTest, CallsTheTableCannotHoldAreRefusedBeforeAnythingChanges) {
    const struct {
        const char* what;
        std::function<void()> setup;
        Integer op;
        int view;
        std::array<Integer, 3> tiles;
    } cases[] = {
        {"a fifth meld of another seat",
         [&] {
             // The last two tiles stand in slots 16 and 17 and MeldEnd is 16, so another meld has
             // no slots to go to.
             SeatViewRec& sv = c.table.SeatView[3];
             sv.MeldEnd = 16;
             sv.FirstConcealed = 16;
             Hand(3, {0, 0}, 40);
             DiscardInPlay(0x21, 100, 2);
         },
         OpPeng,
         3,
         {0x21, 0x21, 0x21}},
        {"a fifth own meld",
         [&] {
             // The own seat is full at 15, one lower than the others, because its melds begin one
             // slot earlier.
             SeatViewRec& sv = c.table.SeatView[0];
             sv.MeldEnd = 15;
             OwnHand(16, {0x21, 0x21});
             DiscardInPlay(0x21, 100, 2);
         },
         OpKong,
         0,
         {0x21, 0x21, 0x21}},
        {"a fifth exposed kong of one seat",
         [&] {
             // Entry 0 of the view's row counts exposed kongs and entry 9, used in the next case,
             // added ones; both are full at 4.
             c.table.KongTable(2, 0) = 4;
             OtherHand(2, 13, 40);
             DiscardInPlay(0x21, 100, 1);
         },
         OpKong,
         2,
         {0x21, 0x21, 0x21}},
        {"a fifth added kong of one seat",
         [&] {
             c.table.KongTable(1, 9) = 4;
             OtherHand(1, 11, 40);
         },
         OpAddedKong,
         1,
         {0, 0, 0x21}},
        {"a peng with no discard in play", [&] { OtherHand(1, 13, 40); }, OpPeng, 1, {0x21, 0x21, 0x21}},
        {"an exposed kong with no discard in play", [&] { OtherHand(3, 13, 40); }, OpKong, 3, {0x21, 0x21, 0x21}},
        {"an own win on a discard with none in play",
         [&] {
             // Only 13 tiles, so this win depends on a discard, unlike one with a complete hand of
             // 14.
             OwnHand(4, {0x21, 0x21, 0x22, 0x22, 0x22, 0x23, 0x23, 0x23, 0x24, 0x24, 0x24, 0x25, 0x25});
         },
         OpHu,
         0,
         {0, 0, 0}},
        {"left aside counts past their places",
         [&] {
             // The count is out of range before the call arrives, so the refusal has to come from
             // checking the table and not just the tiles named.
             c.table.SeatView[1].RedKongsAside = 5;
             OtherHand(1, 11, 40);
         },
         OpAddedKong,
         1,
         {0, 0, 0x21}},
        {"a chi naming no tile",
         [&] {
             // The discard is there and the outer codes are valid; the single 0 in the middle must
             // be enough to refuse the whole chi.
             OtherHand(2, 13, 40);
             DiscardInPlay(0x45, 100, 1);
         },
         OpChi,
         2,
         {0x44, 0, 0x46}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        NewHand();
        // Set after NewHand, which zeroes KongDraws. Both counters are in the snapshot, so a
        // refused kong that still drew from the wall would show.
        c.table.WallTail = 67;
        c.table.KongDraws = 1;
        k.setup();
        // Taken after the setup, so the comparison sees only what the call itself did.
        const Snapshot before = Take();
        Call(k.op, k.view, k.tiles);
        EXPECT_TRUE(Take() == before);
    }
}

} // namespace
} // namespace qm::test

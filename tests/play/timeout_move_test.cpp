#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "link/play_commands.h"
#include "play/call_fixture.h"
#include "play/claims.h"
#include "play/timeout_move.h"

namespace qm::test {
namespace {

class TimeoutMoveTest : public CallTest {
protected:
    // Command and the four arguments of each packet queued.
    std::vector<std::array<int, 5>> Queued() {
        std::vector<std::array<int, 5>> out;
        for (const Packet& p : Sent()) {
            std::array<int, 5> r{p[2] << 8 | p[3], 0, 0, 0, 0};
            for (int j = 0; j <= 3; ++j)
                r[j + 1] = p[8 + 2 * j] << 8 | p[9 + 2 * j];
            out.push_back(r);
        }
        return out;
    }
    void OpenPrompt() {
        for (int i = 0; i <= 4; ++i) {
            f.Operation[i].SetVisible(true);
            f.Operation[i].SetEnabled(true);
            f.Gang[i].SetVisible(true);
        }
        for (int i = 0; i <= 5; ++i)
            f.Chi[i].SetVisible(true);
        c.link.OpSent = 0;
        c.table.MayDiscard = -1;
    }
    const std::vector<Integer> kFourteen = {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87,
                                            0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x13};
};

TEST_F(TimeoutMoveTest, OnTheOwnTurnAPassThenTheLastTileGoesToTheCentre) {
    OwnHand(4, kFourteen);
    OpenPrompt();
    TimeoutDefaultAction(c);
    const auto q = Queued();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0], (std::array<int, 5>{CmdOperation, OpPass, 0, 0, 0}));
    EXPECT_EQ(q[1], (std::array<int, 5>{CmdDiscard, 0, 0, 0, 0x4013}));
    for (int i = 0; i <= 4; ++i)
        EXPECT_FALSE(f.Operation[i].Visible() || f.Gang[i].Visible());
    for (int i = 0; i <= 5; ++i)
        EXPECT_FALSE(f.Chi[i].Visible());
    EXPECT_TRUE(SamePicture(f.Operation[4].Picture(), PictureId(c.pictures.OperationPictures[12])));
    EXPECT_EQ(c.link.OpSent, -1);
    EXPECT_EQ(c.table.MayDiscard, 0);
    EXPECT_EQ(c.table.LastTileImage, 37);
    EXPECT_EQ(c.table.LastDiscarderView, 0);
    const plat::Image& p = Mj(37);
    EXPECT_FLOAT_EQ(p.Left(), 494);
    EXPECT_FLOAT_EQ(p.Top(), 359);
    EXPECT_FLOAT_EQ(p.Width(), 36);
    EXPECT_FLOAT_EQ(p.Height(), 50);
    EXPECT_TRUE(ShowsFace(p, PictureIndex(0, 0x13)));
    EXPECT_EQ(f.Pic1.Children().front(), &Mj(37)) << "sent to the back";
    EXPECT_EQ(c.table.SeatView[0].ConcealedCount, 13);
    EXPECT_FLOAT_EQ(Mj(36).Left(), 19 + 48 * 16) << "no other tile moves";
}

TEST_F(TimeoutMoveTest, WhatGoesOutDependsOnTheHandAndTheAnswerAlreadySent) {
    const struct {
        const char* what;
        int hand;    // concealed tiles
        bool opSent; // an answer went out in this prompt (a pass or a claim)
        std::function<void()> claim;
        std::vector<int> cmds;
    } cases[] = {
        {"a claim prompt on another seat's discard", 13, false, nullptr, {CmdOperation}},
        {"the own turn after the own pass", 14, true, nullptr, {CmdDiscard}},
        {"a claim prompt after the own pass", 13, true, nullptr, {}},
        {"a chi sent and waiting", 13, false, [&] { SendChi(c, 4, 5); }, {}},
        {"an own-turn concealed kong sent and waiting", 14, false, [&] { SendConcealedKong(c, 4); }, {}},
        {"an own-turn added kong sent and waiting", 14, false, [&] { SendAddKong(c, 17); }, {}},
        {"an empty hand", 0, false, nullptr, {CmdOperation}},
        {"one tile", 1, false, nullptr, {CmdOperation}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        NewHand();
        std::vector<Integer> codes = {0x85, 0x85, 0x85, 0x85};
        while (static_cast<int>(codes.size()) < k.hand)
            codes.push_back(0x21);
        codes.resize(static_cast<std::size_t>(k.hand));
        OwnHand(4, codes);
        DiscardInPlay(0x86, 110, 1);
        OpenPrompt();
        if (k.opSent) c.link.OpSent = -1;
        if (k.claim) {
            k.claim();
            Sent();
        }
        const Snapshot before = Take();
        TimeoutDefaultAction(c);
        std::vector<int> cmds;
        for (const auto& r : Queued())
            cmds.push_back(r[0]);
        EXPECT_EQ(cmds, k.cmds);
        EXPECT_EQ(c.link.OpSent, -1);
        if (k.cmds.empty() || k.cmds.back() != CmdDiscard) {
            EXPECT_EQ(Take().slots, before.slots);
            EXPECT_EQ(c.table.MayDiscard, -1);
        }
    }
}

TEST_F(TimeoutMoveTest, AtSmallScaleTheCentredTileIsThePoolSize) {
    NewHand();
    c.window.ScaleX = c.window.ScaleY = 0.78125f;
    OwnHand(4, kFourteen);
    OpenPrompt();
    TimeoutDefaultAction(c);
    EXPECT_FLOAT_EQ(Mj(37).Width(), 28);
    EXPECT_FLOAT_EQ(Mj(37).Height(), 39);
    EXPECT_FLOAT_EQ(Mj(37).Left(), (f.Pic1.Width() / 15 - 28) / 2);
    c.window.ScaleX = c.window.ScaleY = 1.0f;
}

} // namespace
} // namespace qm::test

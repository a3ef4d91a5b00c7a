#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "play/claims.h"
#include "play/play_fixture.h"

namespace qm::test {
namespace {

class ClaimsTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // A peng of 2条 in slots 1..3; the concealed run from slot 7: 4万 6万 5筒 5筒 5筒 7条 7条 7条 7条 2条.
        SeatViewRec& sv = c.table.SeatView[0];
        for (int s = 1; s <= 3; ++s)
            sv.Slot[s] = {SlotPeng, 0x22, static_cast<Integer>(60 + s)};
        sv.MeldEnd = 6;
        sv.FirstConcealed = 7;
        Hand(0, {0x44, 0x46, 0x85, 0x85, 0x85, 0x27, 0x27, 0x27, 0x27, 0x22}, 20);
        c.table.LastTile = 0x45;
        c.table.LastTileImage = 77;
        c.link.OpSent = 0;
    }
    // Header bytes 2..15 of the one packet queued.
    std::vector<int> Header() {
        std::vector<Packet> sent = Sent();
        EXPECT_EQ(sent.size(), 1u);
        if (sent.empty()) return {};
        std::vector<int> out;
        for (int i = 2; i <= 15; ++i)
            out.push_back(sent[0][i]);
        for (int i = 16; i < 260; ++i)
            EXPECT_EQ(sent[0][i], 0) << "body byte " << i;
        return out;
    }
};

// cmd hi lo, byte 4, reserved, seat, aux, then four big-endian arguments.
std::vector<int> Bytes(int op, int a1, int a2, int a3) {
    return {0, 7, 0, 0, 4, 0, op >> 8, op & 0xFF, a1 >> 8, a1 & 0xFF, a2 >> 8, a2 & 0xFF, a3 >> 8, a3 & 0xFF};
}

TEST_F(ClaimsTest, EachClaimIsOneOperationPacket) {
    const struct {
        const char* what;
        std::function<void()> send;
        std::vector<int> bytes;
        bool opSent;
    } cases[] = {
        {"chi 4万 6万 on 5万",
         [&] {
             c.table.LastTile = 0x45;
             SendChi(c, 7, 8);
         },
         Bytes(4, 0x2044, 0x2046, 0x2045), true},
        {"peng 5筒",
         [&] {
             c.table.LastTile = 0x85;
             SendPeng(c, 0x85);
         },
         Bytes(8, 0x2085, 0x2085, 0x2085), true},
        {"kong 5筒", [&] { SendKong(c, 9); }, Bytes(16, 0x2085, 0x2085, 0x2085), true},
        {"added kong 2条", [&] { SendAddKong(c, 16); }, Bytes(64, 0, 0, 0x2022), true},
        {"concealed kong 7条", [&] { SendConcealedKong(c, 12); }, Bytes(32, 0x2027, 0x2027, 0x2027), true},
        {"hu", [&] { SendHu(c); }, Bytes(128, 0, 0, 0), false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        c.link.OpSent = 0;
        k.send();
        EXPECT_EQ(Header(), k.bytes);
        EXPECT_EQ(c.link.OpSent, k.opSent ? -1 : 0);
    }
}

class TripleTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // Own melds from slot 1: the first triple is 1..3; the concealed run from slot 4.
        Hand(0, {0x44, 0x46, 0x85, 0x85, 0x85, 0x27, 0x27, 0x27, 0x27}, 20);
        c.table.LastTile = 0x45;
        c.table.LastTileImage = 77;
    }
    HandSlot Slot(int s) { return c.table.SeatView[0].Slot[s]; }
};

TEST_F(TripleTest, ChiCopiesTheChosenPairAndTheTileInPlay) {
    SendChi(c, 4, 5);
    EXPECT_EQ(Slot(1), (HandSlot{SlotChi, 0x44, 24}));
    EXPECT_EQ(Slot(2), (HandSlot{SlotChi, 0x46, 25}));
    EXPECT_EQ(Slot(3), (HandSlot{SlotChi, 0x45, 77}));
    // The hand keeps its tiles and counters until the server confirms.
    EXPECT_EQ(Run(0), (std::vector<Integer>{0x44, 0x46, 0x85, 0x85, 0x85, 0x27, 0x27, 0x27, 0x27}));
    EXPECT_EQ(c.table.SeatView[0].MeldEnd, 3);
    EXPECT_EQ(c.table.SeatView[0].ConcealedCount, 9);
}

TEST_F(TripleTest, PengTakesTheFirstTwoOfThree) {
    c.table.LastTileImage = 70;
    SendPeng(c, 0x85);
    EXPECT_EQ(Slot(1), (HandSlot{SlotPeng, 0x85, 26}));
    EXPECT_EQ(Slot(2), (HandSlot{SlotPeng, 0x85, 27}));
    EXPECT_EQ(Slot(3), (HandSlot{SlotPeng, 0x85, 70}));
    EXPECT_EQ(Slot(8), (HandSlot{SlotConcealed, 0x85, 28})); // the third stays concealed
}

TEST_F(TripleTest, PengWithoutAPairAnswersWithAPass) {
    const HandSlot before = Slot(1);
    for (Integer tile : {0x44, 0x11}) { // a single 4万, none at all
        SCOPED_TRACE(tile);
        c.link.OpSent = 0;
        SendPeng(c, static_cast<Byte>(tile));
        const std::vector<Packet> sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0][9], OpPass);
        EXPECT_EQ(Slot(1), before);
        EXPECT_EQ(c.link.OpSent, -1);
    }
}

TEST_F(TripleTest, KongsCopyThreeAndTheAddedKongOne) {
    SendKong(c, 6);
    EXPECT_EQ(Slot(1), (HandSlot{SlotExposedKong, 0x85, 26}));
    EXPECT_EQ(Slot(3), (HandSlot{SlotExposedKong, 0x85, 28}));
    SendConcealedKong(c, 9); // overwrites the unconfirmed kong
    EXPECT_EQ(Slot(1), (HandSlot{SlotConcealedKong, 0x27, 29}));
    EXPECT_EQ(Slot(3), (HandSlot{SlotConcealedKong, 0x27, 31}));
    EXPECT_EQ(Slot(12), (HandSlot{SlotConcealed, 0x27, 32})); // the fourth stays where it is
    SendAddKong(c, 5);
    EXPECT_EQ(Slot(1), (HandSlot{SlotAddedKong, 0x46, 25}));
    EXPECT_EQ(Slot(2), (HandSlot{SlotConcealedKong, 0x27, 30})); // only the first place is written
    EXPECT_EQ(Sent().size(), 3u);
}

} // namespace
} // namespace qm::test

#include <gtest/gtest.h>

#include <string>

#include "play/call_fixture.h"
#include "play/wins.h"
#include "settle/settlement.h"

namespace qm::test {
namespace {

TEST(HuVoiceCodeTest, HexPerByteWithSharedVoicesMapped) {
    const struct {
        std::array<Byte, 4> kind;
        std::string code;
    } cases[] = {
        {{0, 2, 0, 0}, "00010000"},          {{0, 2, 1, 0}, "00010100"},    {{0, 0x12, 0, 0}, "00110000"},
        {{0, 2, 0x10, 0}, "00011000"},       {{0, 2, 0x11, 0}, "00011100"}, {{0, 0x12, 0x10, 0}, "00111000"},
        {{0, 0x12, 1, 0}, "00110100"},       {{0x1A, 0, 0, 0}, "1A000000"}, {{0, 0x12, 0x11, 0}, "00121100"},
        {{0xFF, 0xAB, 0x0C, 7}, "FFAB0C07"}, {{0, 1, 0, 0}, "00010000"},
    };
    for (const auto& k : cases) {
        plat::VbArray<Byte, 0, 3> h;
        for (int i = 0; i <= 3; ++i)
            h[i] = k.kind[i];
        EXPECT_EQ(HuVoiceCode(h), k.code);
    }
}

class WinTest : public CallTest {
protected:
    plat::Color Name(int v) { return ScoreWindow(c)->ID[v].ForeColor(); }
};

TEST_F(WinTest, TheFirstWinMarksTheWinnerOnceAndLaterWinsChangeNothing) {
    OtherHand(2, 14, 40);
    Call(OpHu, 2, {0, 0, 0});
    EXPECT_EQ(c.table.Winner, 2);
    for (int v = 0; v <= 3; ++v)
        EXPECT_EQ(Name(v), v == 2 ? 0xFF : 0xFF00) << v;

    // A second winner in the same hand: its bubble, no mark, no tile moved.
    OwnHand(4, {0x21, 0x21, 0x22, 0x22, 0x22, 0x23, 0x23, 0x23, 0x24, 0x24, 0x24, 0x25, 0x25});
    DiscardInPlay(0x25, 100, 1);
    const Snapshot before = Take();
    Call(OpHu, 0, {0, 0, 0});
    EXPECT_EQ(c.table.Winner, 2);
    EXPECT_EQ(Name(0), 0xFF00);
    EXPECT_FLOAT_EQ(Mj(100).Left(), 494);
    // Only the meld sizes differ from before the call.
    Snapshot now = Take();
    EXPECT_EQ(now.slots, before.slots);
    EXPECT_EQ(now.places, before.places);
}

TEST_F(WinTest, TheOwnWinOnADiscardSetsTheTileBesideTheHand) {
    OwnHand(4, {0x21, 0x21, 0x22, 0x22, 0x22, 0x23, 0x23, 0x23, 0x24, 0x24, 0x24, 0x25, 0x25});
    DiscardInPlay(0x25, 100, 1);
    Call(OpHu, 0, {0, 0, 0});
    EXPECT_EQ(c.table.Winner, 0);
    EXPECT_EQ(Name(0), 0xFF);
    const plat::Image& d = Mj(100);
    EXPECT_FLOAT_EQ(d.Left(), 19 + 48 * 16 + 48) << "right after the last concealed tile";
    EXPECT_FLOAT_EQ(d.Top(), 564);
    EXPECT_FLOAT_EQ(d.Width(), 48);
    EXPECT_FLOAT_EQ(d.Height(), 78);
    EXPECT_TRUE(ShowsFace(d, PictureIndex(0, 0x25)));
    EXPECT_EQ(c.table.TileWidth[0], 48);

    // A win on the own draw (14 concealed) moves nothing.
    NewHand();
    OwnHand(4, {0x21, 0x21, 0x22, 0x22, 0x22, 0x23, 0x23, 0x23, 0x24, 0x24, 0x24, 0x25, 0x25, 0x25});
    DiscardInPlay(0x26, 100, 1);
    Call(OpHu, 0, {0, 0, 0});
    EXPECT_EQ(c.table.Winner, 0);
    EXPECT_FLOAT_EQ(Mj(100).Left(), 494);

    // Another seat's win changes no slot and no picture.
    NewHand();
    OtherHand(3, 13, 40);
    DiscardInPlay(0x26, 100, 2);
    const Snapshot before = Take();
    Call(OpHu, 3, {0, 0, 0});
    EXPECT_EQ(Take().slots, before.slots);
    EXPECT_EQ(c.table.Winner, 3);
}

} // namespace
} // namespace qm::test

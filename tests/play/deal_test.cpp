#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "play/deal.h"
#include "play/play_fixture.h"
#include "play/sorting.h"
#include "table/arrange.h"

namespace qm::test {
namespace {

class DealTest : public PlayTest {
protected:
    using PlayTest::PlayTest;
    void Give(int view, int count, std::array<Integer, 4> own = {0, 0, 0, 0}) {
        TileArgs a;
        for (int i = 0; i <= 3; ++i)
            a[i] = own[i];
        OnTilesReceived(c, SeatOfView(view), static_cast<Byte>(count), a);
    }
    long Z(int image) {
        const auto& kids = f.Pic1.Children();
        return std::find(kids.begin(), kids.end(), &f.MJ_Image[image]) - kids.begin();
    }
    plat::Image& Mj(int i) { return f.MJ_Image[i]; }
};

// The own tiles of the deal in order: three groups of four, then the single tiles.
constexpr std::array<Integer, 14> kOwn = {0x29, 0x11, 0x85, 0x43, 0x21, 0x14, 0x81,
                                          0x47, 0x22, 0x13, 0x89, 0x45, 0x26, 0x12};

TEST_F(DealTest, TheOwnDealerGetsFourteenAcrossTheWallEndThenSortsFaceUp) {
    c.table.SeatView[0].Dealer = -1;
    c.table.WallFront = 130;
    for (int pass = 0; pass < 3; ++pass)
        for (int v : {0, 3, 2, 1}) // the own seat first, then the following seats in turn order
            Give(v, 4, {kOwn[4 * pass], kOwn[4 * pass + 1], kOwn[4 * pass + 2], kOwn[4 * pass + 3]});
    const SeatViewRec& own = c.table.SeatView[0];
    // 48 tiles from 130: the own first group took 130..133, the second pass wrapped past 135.
    EXPECT_EQ(own.Slot[4].ImageIndex, 130);
    EXPECT_EQ(own.Slot[7].ImageIndex, 133);
    EXPECT_EQ(own.Slot[8].ImageIndex, (130 + 16) % 136);
    EXPECT_EQ(c.table.WallFront, (130 + 48) % 136);
    EXPECT_EQ(own.ConcealedCount, 12);
    EXPECT_EQ(c.table.WildTile, -1);
    for (int k = 4; k < 16; ++k) {
        EXPECT_FLOAT_EQ(Mj(own.Slot[k].ImageIndex).Left(), 19 + 48 * k) << k;
        EXPECT_FLOAT_EQ(Mj(own.Slot[k].ImageIndex).Top(), 564);
        EXPECT_FLOAT_EQ(Mj(own.Slot[k].ImageIndex).Width(), 48);
    }
    // Other seats: pictures and states only, their tiles unknown.
    EXPECT_EQ(c.table.SeatView[3].Slot[4].ImageIndex, 134);
    EXPECT_EQ(c.table.SeatView[3].Slot[5].ImageIndex, 135);
    EXPECT_EQ(c.table.SeatView[3].Slot[6].ImageIndex, 0);
    EXPECT_EQ(c.table.SeatView[3].Slot[6].TileCode, 0);
    EXPECT_EQ(c.table.SeatView[3].Slot[6].SlotState, SlotConcealed);

    const std::uint64_t t0 = fake.clock.NowMs();
    Give(0, 1, {0, 0, 0, kOwn[12]});
    Give(3, 1);
    Give(2, 1);
    Give(1, 1);
    EXPECT_EQ(fake.clock.NowMs(), t0); // the 13th does not end the dealer's deal
    Give(0, 1, {0, 0, 0, kOwn[13]});
    EXPECT_EQ(fake.clock.NowMs() - t0, 1000u); // face down for a second, without pumping
    EXPECT_EQ(c.table.WildTile, 1);
    EXPECT_EQ(c.table.SingleDealCount, 5);
    EXPECT_EQ(c.table.DrawFromFront, -1);
    // No wild tiles this hand: by suit and rank.
    EXPECT_EQ(Run(0), (std::vector<Integer>{0x81, 0x85, 0x89, 0x43, 0x45, 0x47, 0x21, 0x22, 0x26, 0x29, 0x11, 0x12,
                                            0x13, 0x14}));
    for (int k = 4; k < 18; ++k)
        EXPECT_TRUE(ShowsFace(Mj(own.Slot[k].ImageIndex), PictureIndex(4, own.Slot[k].TileCode)));
}

TEST_F(DealTest, ANonDealerSortsAfterTheThirteenthAndTheDealerSeatGetsItsOffset) {
    c.table.SeatView[2].Dealer = -1;
    c.table.WallFront = 0;
    for (int pass = 0; pass < 3; ++pass)
        for (int v : {0, 3, 2, 1})
            Give(v, 4, {kOwn[4 * pass], kOwn[4 * pass + 1], kOwn[4 * pass + 2], kOwn[4 * pass + 3]});
    const std::uint64_t t0 = fake.clock.NowMs();
    Give(2, 1);
    Give(1, 1);
    Give(0, 1, {0, 0, 0, kOwn[12]});
    EXPECT_EQ(fake.clock.NowMs() - t0, 1000u);
    EXPECT_EQ(c.table.SeatView[0].ConcealedCount, 13);
    Give(3, 1);
    // The top dealer's fourteenth tile stands 10 units apart, to the left.
    const int fourteenth = c.table.WallFront;
    Give(2, 1);
    const SeatViewRec& top = c.table.SeatView[2];
    EXPECT_EQ(top.ConcealedCount, 14);
    EXPECT_FLOAT_EQ(Mj(fourteenth).Left(), 842 - 36 * 17 - 10);
    EXPECT_EQ(c.table.WildTile, 1);
    // Its thirteenth (a single during the deal, not the 14th) has no offset.
    EXPECT_FLOAT_EQ(Mj(top.Slot[16].ImageIndex).Left(), 842 - 36 * 16);
}

TEST_F(DealTest, DrawsDuringPlayStandApart) {
    c.table.WildTile = 1;
    c.table.WallFront = 40;
    for (int v = 0; v <= 3; ++v)
        Hand(v, std::vector<Integer>(13, v == 0 ? 0x21 : 0), 0);
    // A raised own tile drops back to the line at the next draw.
    Mj(5).SetTop(540);
    Give(0, 1, {0, 0, 0, 0x47});
    EXPECT_FLOAT_EQ(Mj(5).Top(), 564);
    EXPECT_FLOAT_EQ(Mj(5).Left(), 19 + 48 * 5);
    EXPECT_FLOAT_EQ(Mj(40).Left(), 19 + 48 * 17 + 24); // half a tile apart
    EXPECT_EQ(c.table.SeatView[0].Slot[17].TileCode, 0x47);
    EXPECT_TRUE(ShowsFace(Mj(40), PictureIndex(4, 0x47)));

    Give(1, 1); // picture 41, slot 17
    EXPECT_FLOAT_EQ(Mj(41).Left(), 163 - 5 * 17);
    EXPECT_FLOAT_EQ(Mj(41).Top(), 192 + 0.5f * 35 * 17 + 10);
    Give(2, 1);
    EXPECT_FLOAT_EQ(Mj(42).Left(), 842 - 36 * 17 - 10);
    EXPECT_FLOAT_EQ(Mj(42).Top(), 122);
    Give(3, 1);
    EXPECT_FLOAT_EQ(Mj(43).Left(), 942 - 5 * 18);
    EXPECT_FLOAT_EQ(Mj(43).Top(), 560 - 0.5f * 35 * 18 - 10);
    for (int v = 1; v <= 3; ++v)
        EXPECT_TRUE(ShowsFace(Mj(40 + v), 36 * v + 7)) << v;
    EXPECT_EQ(Z(43), 0); // the right hand's new tile goes to the back
}

TEST_F(DealTest, AReplacementDrawSortsFirstSkipsTheIndicatorAndCarriesItAlong) {
    c.table.WildTile = 1;
    c.table.IndicatorPos = 120;
    c.table.IndicatorTile = 0x25;
    c.table.WallBack = 123;
    Hand(0, {0x29, 0x21, 0x25}, 0);
    // The discard in the centre was claimed by the kong: it stays out of every pool.
    c.table.LastTileImage = 77;
    c.table.LastDiscarderView = 1;
    c.table.DiscardClaimed = -1;
    const float before = Mj(77).Left();
    c.table.DrawFromFront = 0;
    Give(0, 1, {0, 0, 0, 0x11});
    EXPECT_FLOAT_EQ(Mj(77).Left(), before);
    EXPECT_EQ(c.table.DiscardClaimed, 0);
    EXPECT_EQ(Run(0), (std::vector<Integer>{0x21, 0x25, 0x29, 0x11}));
    EXPECT_EQ(c.table.SeatView[0].Slot[7].ImageIndex, 123);
    EXPECT_FLOAT_EQ(Mj(123).Left(), 19 + 48 * 7 + 24);
    // 123 taken; the next would be the indicator at 120: the tile beneath it instead.
    EXPECT_EQ(c.table.WallBack, 121);
    EXPECT_EQ(c.table.IndicatorShown, -1);
    EXPECT_FLOAT_EQ(Mj(120).Top(), Mj(121).Top() - 20);
    EXPECT_FLOAT_EQ(Mj(120).Left(), Mj(121).Left());
    EXPECT_TRUE(ShowsFace(Mj(120), 36 * 3 + 9 * 1 + 4)); // 5条 lying on the right side
    EXPECT_EQ(c.table.DrawFromFront, -1);

    // Another seat's replacement draw: the offset always, and the indicator moves on with the back end.
    c.table.DrawFromFront = 0;
    Hand(2, std::vector<Integer>(13, 0), 0);
    Give(2, 1);
    EXPECT_EQ(c.table.SeatView[2].Slot[17].ImageIndex, 121);
    EXPECT_FLOAT_EQ(Mj(121).Left(), 842 - 36 * 17 - 10);
    EXPECT_EQ(c.table.WallBack, 118);
    EXPECT_FLOAT_EQ(Mj(120).Top(), Mj(118).Top() - 20);
    EXPECT_EQ(Z(120), static_cast<long>(f.Pic1.Children().size()) - 1);
}

struct PoolCase {
    int view;
    float scale;
    float second[2]; // where the second discard lies
    float ninth[2];  // the first of the next line
};

class PoolTest : public DealTest, public ::testing::WithParamInterface<PoolCase> {
protected:
    PoolTest() : DealTest(GetParam().scale) {}
    void SetUp() override { SetUpTable(GetParam().scale); }
};

TEST_P(PoolTest, DiscardsFillLinesOfEight) {
    const PoolCase& k = GetParam();
    std::vector<std::array<float, 2>> placed;
    for (int i = 0; i < 9; ++i) {
        c.table.LastTileImage = static_cast<Integer>(100 + i);
        c.table.LastDiscarderView = static_cast<Byte>(k.view);
        c.table.DiscardClaimed = 0;
        const SeatViewRec& sv = c.table.SeatView[k.view];
        const Integer left = sv.PoolLeft, top = sv.PoolTop;
        ASSERT_TRUE(LayDiscardIntoPool(c));
        EXPECT_EQ(c.table.LastDiscardLeft, left);
        EXPECT_EQ(c.table.LastDiscardTop, top);
        EXPECT_EQ(c.table.BlinkCount, 3);
        placed.push_back({Mj(100 + i).Left(), Mj(100 + i).Top()});
    }
    EXPECT_FLOAT_EQ(placed[1][0], k.second[0]);
    EXPECT_FLOAT_EQ(placed[1][1], k.second[1]);
    EXPECT_FLOAT_EQ(placed[8][0], k.ninth[0]);
    EXPECT_FLOAT_EQ(placed[8][1], k.ninth[1]);
    const int w[4] = {36, 48, 30, 48}, h[4] = {50, 35, 36, 35};
    EXPECT_FLOAT_EQ(Mj(100).Width(), plat::CInt(w[k.view] * k.scale));
    EXPECT_FLOAT_EQ(Mj(100).Height(), plat::CInt(h[k.view] * k.scale));
    EXPECT_EQ(c.table.RightPoolCount, k.view == 3 ? 9 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    ViewsAndScales, PoolTest,
    ::testing::Values(PoolCase{0, 1.0f, {394, 438}, {358, 406}}, PoolCase{1, 1.0f, {282, 256}, {330, 238}},
                      PoolCase{2, 1.0f, {605, 238}, {635, 260}}, PoolCase{3, 1.0f, {753, 420}, {715, 438}},
                      PoolCase{0, 0.78125f, {308, 342}, {280, 317}}, PoolCase{1, 0.78125f, {219, 200}, {258, 186}},
                      PoolCase{2, 0.78125f, {473, 186}, {496, 203}}, PoolCase{3, 0.78125f, {587, 328}, {558, 342}}),
    [](const auto& info) {
        return "View" + std::to_string(info.param.view) + (info.param.scale < 1.0f ? "Small" : "Full");
    });

TEST_F(DealTest, TheRightPoolKeepsTheOldestTileOfAColumnInFront) {
    auto discard = [&](int image) {
        c.table.LastTileImage = static_cast<Integer>(image);
        c.table.LastDiscarderView = 3;
        c.table.DiscardClaimed = 0;
        LayDiscardIntoPool(c);
    };
    for (int i = 0; i < 3; ++i)
        discard(60 + i);
    EXPECT_GT(Z(60), Z(61));
    EXPECT_GT(Z(61), Z(62));
    for (int i = 3; i < 10; ++i)
        discard(60 + i);
    EXPECT_GT(Z(68), Z(69)); // the second column restacked on its own
    for (int i = 10; i < 18; ++i)
        discard(60 + i);
    // Past 16: the second column first, then the third, so the third ends in front.
    EXPECT_GT(Z(76), Z(77));
    EXPECT_GT(Z(77), Z(68));
    for (int i = 68; i < 75; ++i)
        EXPECT_GT(Z(i), Z(i + 1)) << i;
    EXPECT_EQ(c.table.RightPoolCount, 18);
}

TEST_F(DealTest, OverflowsAreRefusedBeforeAnythingChanges) {
    c.table.WildTile = 1;
    c.table.WallFront = 50;
    // A full own hand: slots 4..17.
    Hand(0, std::vector<Integer>(14, 0x21), 0);
    c.table.LastTileImage = 90;
    c.table.LastDiscarderView = 2;
    const Integer poolLeft2 = c.table.SeatView[2].PoolLeft, poolTop3 = c.table.SeatView[3].PoolTop;
    const Integer singles = c.table.SingleDealCount;
    const float left90 = Mj(90).Left();
    Give(0, 1, {0, 0, 0, 0x22});
    EXPECT_EQ(c.table.WallFront, 50);
    EXPECT_EQ(c.table.SeatView[0].ConcealedCount, 14);
    EXPECT_FLOAT_EQ(Mj(90).Left(), left90);
    EXPECT_EQ(c.table.SeatView[2].PoolLeft, poolLeft2);
    EXPECT_EQ(c.table.SingleDealCount, singles);

    // A deal group that would pass slot 17 of another seat.
    Hand(1, std::vector<Integer>(11, 0), 0);
    Give(1, 4);
    EXPECT_EQ(c.table.SeatView[1].ConcealedCount, 11);
    EXPECT_EQ(c.table.WallFront, 50);

    // Own tiles that are no tiles, and a delivery of neither one tile nor a group of four.
    Hand(0, std::vector<Integer>(5, 0x21), 0);
    c.table.LastDiscarderView = 3;
    c.table.RightPoolCount = 0;
    const Integer poolLeft3 = c.table.SeatView[3].PoolLeft;
    EXPECT_EQ(c.table.SeatView[3].PoolTop, poolTop3);
    struct Bad {
        int count;
        std::array<Integer, 4> own;
    };
    for (const Bad& bad :
         {Bad{1, {0x18, 0x11, 0x11, 0}}, Bad{1, {0, 0, 0, 0x18}}, Bad{1, {0, 0, 0, 0x2A}}, Bad{1, {0, 0, 0, 0x35}},
          Bad{4, {0x21, 0x22, 0x90, 0x23}}, Bad{2, {0x21, 0x21, 0x21, 0x21}}}) {
        Give(0, bad.count, bad.own);
        EXPECT_EQ(c.table.SeatView[0].ConcealedCount, 5);
        EXPECT_EQ(c.table.WallFront, 50);
        EXPECT_EQ(c.table.RightPoolCount, 0);
        EXPECT_EQ(c.table.SeatView[3].PoolLeft, poolLeft3);
    }
    // The low byte names the tile: flag bits above it do not refuse the delivery.
    Give(0, 1, {0, 0, 0, 0x2000 | 0x22});
    EXPECT_EQ(c.table.SeatView[0].ConcealedCount, 6);
    EXPECT_EQ(c.table.SeatView[0].Slot[9].TileCode, 0x22);
}

TEST_F(DealTest, SortTilesPutsThePlainListInTableOrder) {
    std::array<Integer, 8> list = {0x11, 0x83, 0x42, 0x29, 0x81, 0x47, 0x55, 0x66};
    SortTiles(c, list, 6);
    EXPECT_EQ(list, (std::array<Integer, 8>{0x81, 0x83, 0x42, 0x47, 0x29, 0x11, 0x55, 0x66}));
    std::array<Integer, 3> one = {0x29, 0x11, 0};
    SortTiles(c, one, 1);
    EXPECT_EQ(one, (std::array<Integer, 3>{0x29, 0x11, 0}));
    std::array<Integer, 3> zero = {0, 0x11, 0x29};
    SortTiles(c, zero, 3);
    EXPECT_EQ(zero, (std::array<Integer, 3>{0x29, 0x11, 0}));
    EXPECT_THROW(SortTiles(c, one, 4), plat::ProcessEnded);
}

TEST_F(DealTest, IndicatorRidesOnTheBackEndOfEachSide) {
    c.table.IndicatorTile = 0x47;
    Integer pos = 40;
    const struct {
        Integer back;
        float w, h, raise;
        int side;
    } cases[] = {{101, 30, 36, 16, 2}, {102, 48, 35, 20, 3}, {20, 36, 50, 22, 0}, {50, 48, 35, 20, 1}};
    for (const auto& k : cases) {
        c.table.WallBack = k.back;
        DrawIndicatorTile(c, pos);
        EXPECT_FLOAT_EQ(Mj(40).Width(), k.w);
        EXPECT_FLOAT_EQ(Mj(40).Height(), k.h);
        EXPECT_FLOAT_EQ(Mj(40).Top(), Mj(k.back).Top() - k.raise);
        EXPECT_FLOAT_EQ(Mj(40).Left(), Mj(k.back).Left());
        EXPECT_TRUE(ShowsFace(Mj(40), 36 * k.side + 18 + 6)) << k.back;
        EXPECT_TRUE(Mj(40).Visible());
    }
}

} // namespace
} // namespace qm::test

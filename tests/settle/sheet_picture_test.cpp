#include <gtest/gtest.h>

#include <string>

#include "platform/ui/compositor.h"
#include "settle_fixture.h"

namespace qm::test {
namespace {

// A whole hand drawn into the settlement window: the sheet as a player sees it, written next to the build for
// people to look at, and probed at a few pixels.
TEST_F(SettleTest, SheetOfARealisticHandRendersToAPicture) {
    LinkState& L = c.link;
    TableState& t = c.table;
    // The top seat deals and sat as dealer; left pulled twice; the own seat wins a self-drawn 杠开素的 and has
    // a concealed kong of the wild 5万, the right seat an added kong of 北风.
    t.SeatView[2].Dealer = -1;
    const Integer pulls[] = {1, 2, 3, 0};
    for (int v = 0; v <= 3; ++v)
        L.LaZhuang[v] = pulls[v];
    L.ChanFlag = 1;
    L.RoomBase = 20;
    t.WildTiles[0] = 4 * 16 + 5;
    t.KongTable(0, 18) = 1;
    t.KongTable(0, 19) = 5;
    t.KongTable(0, 20) = 4;
    t.KongTable(3, 9) = 1;
    t.KongTable(3, 10) = 4;
    t.KongTable(3, 11) = 1;
    const Integer stake[] = {24, -8, -8, -8};
    const std::int64_t round[] = {2080, -1040, -600, -440};
    for (int v = 0; v <= 3; ++v) {
        L.SeatScore(v, 1) = stake[v];
        L.RoundScore[v] = round[v];
        t.SeatView[v].ScoreTotal = round[v] / 20;
        L.Subtotal[v] = round[v] / 2;
    }
    L.HuFlags(0, 0) = 0x01;
    L.HuFlags(0, 1) = 0x10;
    L.DiceDouble = 1;
    f.lblDifen.SetCaption("2");
    L.Capped[1] = 1;
    L.WinnerLine = "我自己 杠上开花";
    L.JuNum = 3;
    for (int v = 0; v <= 3; ++v)
        Score().ID[v].SetForeColor(v == 0 ? 0xFF : 0xFF00);

    BuildSettlementText(c);
    ShowSettlement(c);
    ASSERT_TRUE(Score().Visible());

    const std::string path = std::string(QM_BINARY_DIR) + "/settle_sheet.png";
    ASSERT_TRUE(plat::SaveFramePng(Score(), path));
    plat::Frame frame;
    plat::ComposeForm(Score(), frame);
    ASSERT_EQ(frame.Width(), ScoreWidthPx);
    ASSERT_EQ(frame.Height(), ScoreHeightPx);
    // The window's green, a column's paper, and the avatar drawn over the green.
    const plat::Rgba green = frame.Pixel(5, 300);
    EXPECT_EQ((std::array<int, 3>{green.r, green.g, green.b}), (std::array<int, 3>{22, 70, 44}));
    const plat::RectI list = Score().State[1].RectOnForm();
    const plat::Rgba paper = frame.Pixel(list.Right - 20, list.Bottom - 4);
    EXPECT_EQ((std::array<int, 3>{paper.r, paper.g, paper.b}), (std::array<int, 3>{250, 246, 232}));
    const plat::RectI face = Score().Tou[0].RectOnForm();
    const plat::Rgba avatar = frame.Pixel(face.Left + face.Width() / 2, face.Top + face.Height() / 2);
    EXPECT_NE((std::array<int, 3>{avatar.r, avatar.g, avatar.b}), (std::array<int, 3>{22, 70, 44}));

    for (int v = 0; v <= 3; ++v)
        SetBoardSeat(c, v, v * 5, c.seats.PlayerInfo[v].Name, false, false);
    ShowHeroBoard(c);
    EXPECT_EQ(Hero().ID[2].Caption(), "对家");
    EXPECT_EQ(Score().Tou[2].Tag(), "10");
    ASSERT_TRUE(plat::SaveFramePng(Hero(), std::string(QM_BINARY_DIR) + "/settle_hero.png"));
}

} // namespace
} // namespace qm::test

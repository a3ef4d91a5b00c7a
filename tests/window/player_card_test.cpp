// The player card: where it stands for each seat and screen, what it shows, and that a card already up is
// neither moved nor refilled until the pointer has crossed the table.
#include "small_window_fixture.h"
#include "window/player_card.h"
#include "window/popups.h"

namespace qm::test {
namespace {

// Seats three named players around a small table window, hovers a seat through Tou_MouseMove or a
// mouse move on Nid, and reads back the card's place and captions. The card is one popup shared by
// the seats, so a test that goes from one seat to another hides it in between. The text of single
// rows is also checked without a window, through PlayerCardValue.
class PlayerCardTest : public SmallWindowTest {
protected:
    PlayerCardTest() {
        PlayerRec& p = c.table.Player[2];
        p.Nickname = "对家";
        p.Sex = 2;
        p.LocationText = "天津";
        p.Points = 1234567;
        p.Credit = 98.5;
        p.Logins = 10;
        p.Drops = 1;
        p.Wins = 7;
        p.Losses = 3;
        c.table.Player[1].Nickname = "左家";
        c.table.Player[3].Nickname = "右家";
        // Away from the origin, so a card placed without adding the window's own Left and Top
        // fails the position tests.
        f.Move(3000, 1500);
    }
    InformationForm& Card() { return InformationWindow(c); }
};

TEST_F(PlayerCardTest, EmptySeatShowsNoCard) {
    // An empty nickname is what marks the seat as empty.
    c.table.Player[0].Nickname = "";
    Tou_MouseMove(c, 0);
    EXPECT_FALSE(PopupVisible(c, Popup::Information));
}

TEST_F(PlayerCardTest, ValuesInRowOrder) {
    Tou_MouseMove(c, 2);
    ASSERT_TRUE(Card().Visible());
    // The numbers all differ, so two swapped rows cannot pass.
    const char* want[9] = {"对家", "男", "天津", "1234567", "98.5", "10", "1", "7", "3"};
    for (int row = 0; row <= 8; ++row)
        EXPECT_EQ(Card().Inf[row].Caption(), want[row]) << row;
    EXPECT_EQ(Card().Label2.Caption(), "性    别");
    EXPECT_EQ(Card().Opacity(), 200);
    EXPECT_TRUE(Card().Inf[0].AutoSize());
}

// The second argument is the card's row, counted as in Inf: 1 is the sex, 3 the points, 4 the
// credit.
TEST(PlayerCardText, SexAndDoubles) {
    PlayerRec p;
    p.Sex = 0;
    EXPECT_EQ(PlayerCardValue(p, 1), "女");
    p.Sex = 1;
    EXPECT_EQ(PlayerCardValue(p, 1), "男");
    p.Points = -12.25;
    EXPECT_EQ(PlayerCardValue(p, 3), "-12.25");
    // Fifteen digits must still print in full, without an exponent.
    p.Credit = 999999999999999.0;
    EXPECT_EQ(PlayerCardValue(p, 4), "999999999999999");
}

TEST_F(PlayerCardTest, SideSeatsStandAtThirdsOfTheTable) {
    // A third of 12000 is 4000, hence the offsets 0, 4000 and 8000 for views 1 to 3.
    f.Pic1.SetWidth(12000);
    struct Case {
        int view;
        float offset;
    };
    for (const Case& k : {Case{1, 0}, Case{2, 4000}, Case{3, 8000}}) {
        SCOPED_TRACE(k.view);
        // A card still up would keep the previous case's position.
        HidePopup(c, Popup::Information);
        Tou_MouseMove(c, k.view);
        EXPECT_FLOAT_EQ(Card().Left(), f.Left() + f.Pic1.Left() + k.offset);
        EXPECT_FLOAT_EQ(Card().Top(), float(f.Top() + f.Pic1.Top() + 0.11 * f.Pic1.Height()));
    }
}

TEST_F(PlayerCardTest, OwnSeatHeightByScreenScale) {
    for (float scale : {1.0f, 0.78125f}) {
        SCOPED_TRACE(scale);
        c.window.ScaleX = scale;
        HidePopup(c, Popup::Information);
        Tou_MouseMove(c, 0);
        // Below scale 1 the card stands higher, at 0.3 of the table's height.
        const double share = scale < 1 ? 0.3 : 0.42;
        EXPECT_FLOAT_EQ(Card().Top(), float(f.Top() + f.Pic1.Top() + share * f.Pic1.Height()));
        EXPECT_FLOAT_EQ(Card().Left(), f.Left() + f.Pic1.Left());
    }
}

TEST_F(PlayerCardTest, CardUpStaysUntilTheTableHidesIt) {
    Tou_MouseMove(c, 2);
    const float left = Card().Left();
    f.Nid[3].FireMouseMove(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(Card().Left(), left);
    EXPECT_EQ(Card().Inf[0].Caption(), "对家");
    HidePopup(c, Popup::Information);
    f.Nid[3].FireMouseMove(0, 0, 1, 1);
    EXPECT_EQ(Card().Inf[0].Caption(), "右家");
}

TEST_F(PlayerCardTest, BossKeyUnloadsAndTheNextHoverLoadsAgain) {
    Tou_MouseMove(c, 1);
    UnloadPopup(c, Popup::Information);
    // Asking for the form after the unload must not load it again.
    EXPECT_FALSE(Card().Loaded());
    EXPECT_FALSE(PopupVisible(c, Popup::Information));
    Tou_MouseMove(c, 1);
    EXPECT_TRUE(Card().Visible());
    EXPECT_EQ(Card().Inf[0].Caption(), "左家");
}

TEST_F(PlayerCardTest, SchedulerHoverReachesTheCard) {
    Tou_MouseMove(c, 3);
    EXPECT_TRUE(Card().Visible());
    EXPECT_EQ(Card().Inf[0].Caption(), "右家");
}

} // namespace
} // namespace qm::test

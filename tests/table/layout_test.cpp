/*
 * Checks how the table window is laid out at full size and at the small scale, and then draws a
 * new hand with it. The parameterised fixtures run each test once per scale on a loaded client c
 * and its form f. Expected computes positions from the reference numbers, while the spot tests
 * compare against written-out results, so a mistake in the shared arithmetic shows up there.
 * Further tests cover element counts, visibility, drawing order, pictures and start values. The
 * render test at the end composes a whole frame and measures how much of the dice, indicator and
 * wall can be seen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "frame_probe.h"
#include "table/dice.h"
#include "table/resets.h"
#include "table/table_fixture.h"
#include "table/wall.h"

namespace qm::test {
namespace {

// The ratio 800 / 1024, which is also 600 / 768. It is 25/32, a value float holds exactly, so the
// scaled numbers below carry no rounding of the factor itself.
constexpr float kSmall = 0.78125f;
constexpr float kNone = NAN; // not checked

// One expected rectangle. Rows are filled by position, so the order left, top, width, height must
// stay. The control pointer is borrowed from the form, which has to outlive the row.
struct Geo {
    std::string name;
    plat::Control* ctl;
    float left, top, width, height;
};

// Adds nothing to the base, but gives these tests a suite name of their own, to which the scales
// are bound by INSTANTIATE_TEST_SUITE_P below.
class LayoutTest : public ScaledTableTest {};

// Compares the sides that are given and skips those set to kNone. The test has to be isnan,
// because NaN compares unequal even to itself. The trace adds the control's name to each failure.
void ExpectGeo(const std::vector<Geo>& rows) {
    for (const Geo& g : rows) {
        SCOPED_TRACE(g.name);
        if (!std::isnan(g.left)) {
            EXPECT_FLOAT_EQ(g.ctl->Left(), g.left);
        }
        if (!std::isnan(g.top)) {
            EXPECT_FLOAT_EQ(g.ctl->Top(), g.top);
        }
        if (!std::isnan(g.width)) {
            EXPECT_FLOAT_EQ(g.ctl->Width(), g.width);
        }
        if (!std::isnan(g.height)) {
            EXPECT_FLOAT_EQ(g.ctl->Height(), g.height);
        }
    }
}

// Every placed control at the scale, from the reference values (x and y scale the reference number).
std::vector<Geo> Expected(MainForm& f, float s) {
    // Marks the places where the small layout uses another reference number or a correction, not
    // just the factor. OK(1), for example, has top 310 at full size but 260 * 0.78125 = 203.125
    // when small.
    const bool sm = s < 1.0f;
    auto x = [s](float v) { return v * s; };
    // Both axes share one factor, so y is a second name for the same function. It only shows which
    // direction a number belongs to. Numbers passed through neither, such as the 161 by 25 of
    // Location, keep their size at both scales.
    auto& y = x;
    const float qvpLeft = x(840) + x(24);
    std::vector<Geo> g = {
        {"Ombrel", &f.Ombrel, x(840), y(96), x(165), y(129)},
        {"QVP_Image", &f.QVP_Image, qvpLeft, y(96) + y(60), x(41), y(53)},
        {"QV_Image(0)", &f.QV_Image[0], qvpLeft + x(41), y(96) + y(60), x(41), y(53)},
        {"QV_Image(1)", &f.QV_Image[1], qvpLeft + x(41) + x(41), y(96) + y(60), x(41), y(53)},
        {"imgTol", &f.imgTol, qvpLeft, y(96) + y(28), x(121), y(89)},
        {"Tou(0)", &f.Tou[0], x(10), y(668), x(85), y(90)},
        {"Tou(1)", &f.Tou[1], x(7), y(15), x(70), y(62)},
        {"Tou(2)", &f.Tou[2], x(350), y(15), x(70), y(62)},
        {"Tou(3)", &f.Tou[3], x(693), y(15), x(70), y(62)},
        {"AnNiu(0)", &f.AnNiu[0], x(573), y(730), x(50), y(30)},
        {"Location", &f.Location, x(760), y(668), 161, 25},
        {"imgword1", &f.imgword1, x(640), y(659), x(57), y(13)},
        {"imgword2", &f.imgword2, x(640), y(675), x(57), y(13)},
        {"imgLocation", &f.imgLocation, x(632), y(654), x(394), y(39)},
        {"OK(0)", &f.OK[0], x(460), y(630), 41, 49},
        {"OK(1)", &f.OK[1], x(60), sm ? y(260) : y(310), 41, 49},
        {"OK(2)", &f.OK[2], x(460), y(88), 41, 49},
        {"OK(3)", &f.OK[3], x(900), y(280), 41, 49},
        {"Speak(3)", &f.Speak[3], x(8), y(310), x(81), x(81)},
        {"Speak(4)", &f.Speak[4], x(350), y(15) + y(62), x(81), x(81)},
        {"Speak(5)", &f.Speak[5], x(936), y(280), x(81), x(81)},
        {"operZ(0)", &f.operZ[0], x(430), y(461), x(66), y(38)},
        {"operZ(1)", &f.operZ[1], x(430), y(461), x(66), y(38)},
        {"operZ(2)", &f.operZ[2], x(430) + x(66) + x(5), y(461), x(66), y(38)},
        {"Bank", &f.Bank, x(699), y(658), sm ? 54 * s : 54, sm ? 31 * s : 31},
        {"Operation(0)", &f.Operation[0], x(358), y(461), x(50), y(71)},
        {"Sysmsg(0)", &f.Sysmsg[0], x(312), sm ? y(696) - 2 : 696, x(281), sm ? (y(26) + 4) / 2 : 13},
        {"Lbchat", &f.Lbchat, sm ? x(594) : 594, sm ? y(694) : 694, 25, sm ? y(33) : 33},
        {"Chat", &f.Chat, x(312), y(732), x(250), y(33)},
        {"Bird", &f.Bird, x(936), y(680), x(82), y(80)},
        {"WebBrowser1", &f.WebBrowser1, x(936) + 2, y(680) + 2, x(82), y(80)},
        {"imgBeishu", &f.imgBeishu, x(10), sm ? y(400) : y(334), kNone, kNone},
        {"lblDifen", &f.lblDifen, sm ? x(74) : x(62), sm ? y(403) : y(335), kNone, kNone},
        {"Imgwealth", &f.Imgwealth, x(10), sm ? y(330) : y(280), kNone, kNone},
        {"lbwealth", &f.lbwealth, sm ? x(56) : x(62), y(282), kNone, kNone},
        {"imgsezi(0)", &f.imgsezi[0], x(25), sm ? y(370) : y(310), kNone, kNone},
        {"imgsezi(1)", &f.imgsezi[1], x(55), sm ? y(370) : y(310), kNone, kNone},
    };
    // Toolbar rows: two rows of four after the send button, 70 apart, the second row 32 lower.
    for (int i = 1; i <= 8; ++i) {
        // Buttons 1 to 4 get columns 0 to 3, and 5 to 8 get them again in the second row. Button 8
        // has column 3, so its reference left is 648 + 3 * 70 = 858 and its top 699 + 32 = 731.
        const int col = (i - 1) % 4;
        float left = x(648);
        for (int k = 0; k < col; ++k)
            left += x(70);
        g.push_back(
            {"AnNiu(" + std::to_string(i) + ")", &f.AnNiu[i], left, i <= 4 ? y(699) : y(699) + y(32), x(60), y(30)});
    }
    // Both tables are indexed by seat. The three tops of a seat belong to Nid, Cash and Level in
    // that order. Positions scale but label sizes do not: Nid(2) moves from left 509 to 397.65625
    // and stays 161 wide.
    const float labelLeft[4] = {181, 165, 509, 852};
    const float labelTop[4][3] = {{700, 724, 744}, {15, 40, 64}, {15, 40, 64}, {15, 40, 64}};
    for (int v = 0; v <= 3; ++v) {
        const std::string n = "(" + std::to_string(v) + ")";
        g.push_back({"Nid" + n, &f.Nid[v], x(labelLeft[v]), y(labelTop[v][0]), 161, 25});
        g.push_back({"Cash" + n, &f.Cash[v], x(labelLeft[v]), y(labelTop[v][1]), 161, 17});
        g.push_back({"Level" + n, &f.Level[v], x(labelLeft[v]), y(labelTop[v][2]), 161, 17});
    }
    // Operation(0) already has its row above at 358. The step is added before each row, so buttons
    // 1 to 4 stand at 408, 458, 508 and 558 at full size.
    float opLeft = x(358);
    for (int i = 1; i <= 4; ++i) {
        opLeft += x(50);
        g.push_back({"Operation(" + std::to_string(i) + ")", &f.Operation[i], opLeft, y(461), x(50), y(71)});
    }
    // The same top and height as the Sysmsg(0) row, because the second line starts where the first
    // ends: 696 + 13 = 709 at full size, 541.75 + 12.15625 = 553.90625 when small. A change to one
    // place must be made in the other.
    const float m0Top = sm ? y(696) - 2 : 696;
    const float m0Height = sm ? (y(26) + 4) / 2 : 13;
    g.push_back({"Sysmsg(1)", &f.Sysmsg[1], x(312), m0Top + m0Height, x(281), m0Height});
    // The reference tops are 280, 312 and 344. The small layout moves the left edge a further 10
    // after scaling: 331.25 - 10 = 321.25.
    for (int i = 0; i <= 2; ++i)
        g.push_back({"lbfont(" + std::to_string(i) + ")", &f.lbfont[i], sm ? x(424) - 10 : x(424), y(280 + 32 * i),
                     kNone, kNone});
    return g;
}

TEST_P(LayoutTest, PlacesEveryControlFromTheReferenceValues) {
    ExpectGeo(Expected(f, GetParam()));
}

// These two controls are not simply the full-size values times the factor: 227 * 0.78125 would be
// about 177, but the small top is 224.8125. That is why both sets are written out. Number keeps
// its place on Time_Img, 5 reference units below its top: 227 + 5 = 232, and 224.8125 + 3.90625 =
// 228.71875.
TEST_P(LayoutTest, CountdownFollowsTheDealerPlate) {
    if (!Small()) {
        ExpectGeo({{"Time_Img", &f.Time_Img, 6, 227, 81, 38}, {"Number", &f.Number, 54, 232, 24, 24}});
    } else {
        ExpectGeo({{"Time_Img", &f.Time_Img, 8, 224.8125f, 63.28125f, 29.6875f},
                   {"Number", &f.Number, 47.5f, 228.71875f, 25, 18.75f}});
        EXPECT_FLOAT_EQ(f.Number.FontSize(), 12);
    }
}

// The values the small layout keeps with their fractions.
TEST(SmallLayoutTest, KeepsFractions) {
    // Declared before the client, so it is destroyed after it; the client is built on
    // fake.platform and must not outlive it.
    TestPlatform fake;
    auto client = std::make_unique<Client>(fake.platform);
    LoadLikeTheProgram(*client, fake, 800, 600);
    LayOut(*client, kSmall);
    MainForm& f = *client->mainForm;
    // Written-out results with their fractions, which rounding to whole pixels would lose: 840 *
    // 0.78125 = 656.25 and 129 * 0.78125 = 100.78125.
    ExpectGeo({
        {"Ombrel", &f.Ombrel, 656.25f, 75, 128.90625f, 100.78125f},
        {"AnNiu(1)", &f.AnNiu[1], 506.25f, 546.09375f, kNone, kNone},
        {"Sysmsg(0)", &f.Sysmsg[0], kNone, 541.75f, kNone, 12.15625f},
        {"OK(1)", &f.OK[1], kNone, 203.125f, kNone, kNone},
        {"Speak(4)", &f.Speak[4], kNone, kNone, 63.28125f, 63.28125f},
        {"lbfont(0)", &f.lbfont[0], 321.25f, kNone, kNone, kNone},
        {"Bank", &f.Bank, 546.09375f, 514.0625f, 42.1875f, 24.21875f},
        {"lbwealth", &f.lbwealth, kNone, 220.3125f, kNone, kNone},
        {"Imgwealth", &f.Imgwealth, kNone, 257.8125f, kNone, kNone},
    });
    // Fonts: money and level labels shrink, except the own money.
    EXPECT_FLOAT_EQ(f.Level[0].FontSize(), 8);
    EXPECT_FLOAT_EQ(f.Cash[3].FontSize(), 8);
    EXPECT_FLOAT_EQ(f.Level[2].FontSize(), 8);
    EXPECT_FLOAT_EQ(f.Cash[0].FontSize(), 9);
    EXPECT_FLOAT_EQ(f.Nid[1].FontSize(), f.Nid[0].FontSize());
}

// The written-out counterpart at full size, chosen where a position is built up from others:
// operZ(2) is 430 + 66 + 5 = 501, and Speak(4) starts below Tou(2) at 15 + 62 = 77.
TEST(FullLayoutTest, SpotValues) {
    TestPlatform fake;
    auto client = std::make_unique<Client>(fake.platform);
    LoadLikeTheProgram(*client, fake);
    LayOut(*client, 1.0f);
    MainForm& f = *client->mainForm;
    ExpectGeo({
        {"AnNiu(4)", &f.AnNiu[4], 858, 699, kNone, kNone},
        {"AnNiu(8)", &f.AnNiu[8], 858, 731, kNone, kNone},
        {"operZ(2)", &f.operZ[2], 501, kNone, kNone, kNone},
        {"Speak(4)", &f.Speak[4], 350, 77, kNone, kNone},
        {"Sysmsg(1)", &f.Sysmsg[1], kNone, 709, kNone, kNone},
        {"Operation(4)", &f.Operation[4], 558, kNone, kNone, kNone},
    });
    EXPECT_FLOAT_EQ(f.Level[0].FontSize(), 9);
    EXPECT_FLOAT_EQ(f.Number.FontSize(), 14);
}

TEST_P(LayoutTest, CreatesOnlyTheListedElements) {
    struct Count {
        const char* name;
        int count;
        int actual;
    } counts[] = {
        {"Tou", 4, f.Tou.Count()},
        {"AnNiu", 9, f.AnNiu.Count()},
        {"Nid", 4, f.Nid.Count()},
        {"Cash", 4, f.Cash.Count()},
        {"Level", 4, f.Level.Count()},
        {"OK", 4, f.OK.Count()},
        {"Speak", 6, f.Speak.Count()},
        {"operZ", 3, f.operZ.Count()},
        {"QV_Image", 2, f.QV_Image.Count()},
        {"Operation", 5, f.Operation.Count()},
        {"MJ_Image", 136, f.MJ_Image.Count()},
        {"SZ_Image", 16, f.SZ_Image.Count()},
        {"Sysmsg", 2, f.Sysmsg.Count()},
        {"imgsezi", 2, f.imgsezi.Count()},
        {"lbfont", 3, f.lbfont.Count()},
    };
    for (const Count& k : counts)
        EXPECT_EQ(k.actual, k.count) << k.name;
    // Together with the counts, the highest index shows that numbering from 0 has no holes, which
    // the loops over 0 to 135 and 0 to 15 in other tests rely on.
    EXPECT_EQ(f.MJ_Image.UBound(), 135);
    EXPECT_EQ(f.SZ_Image.UBound(), 15);
}

// Controls in neither list, such as AnNiu(0), OK(0) and SZ_Image(0), are left unchecked here,
// which is why some loops start at 1.
TEST_P(LayoutTest, ShowsAndHidesTheListedControls) {
    std::vector<std::pair<std::string, plat::Control*>> shown = {
        {"Bank", &f.Bank}, {"Sysmsg(0)", &f.Sysmsg[0]}, {"Sysmsg(1)", &f.Sysmsg[1]},
        {"Chat", &f.Chat}, {"Bird", &f.Bird},
    };
    for (int i = 1; i <= 3; ++i) {
        shown.push_back({"Tou", &f.Tou[i]});
        shown.push_back({"Nid", &f.Nid[i]});
        shown.push_back({"Cash", &f.Cash[i]});
        shown.push_back({"Level", &f.Level[i]});
    }
    for (int i = 1; i <= 8; ++i)
        shown.push_back({"AnNiu(" + std::to_string(i) + ")", &f.AnNiu[i]});
    std::vector<std::pair<std::string, plat::Control*>> hidden = {
        {"QVP_Image", &f.QVP_Image},
        {"QV_Image(0)", &f.QV_Image[0]},
        {"QV_Image(1)", &f.QV_Image[1]},
        {"imgTol", &f.imgTol},
        {"Words", &f.Words},
        {"ZhiNan", &f.ZhiNan},
        {"WebBrowser1", &f.WebBrowser1},
        {"imgBeishu", &f.imgBeishu},
        {"lblDifen", &f.lblDifen},
        {"Imgwealth", &f.Imgwealth},
        {"lbwealth", &f.lbwealth},
        {"imgsezi(0)", &f.imgsezi[0]},
        {"imgsezi(1)", &f.imgsezi[1]},
    };
    for (int i = 1; i <= 3; ++i)
        hidden.push_back({"OK(" + std::to_string(i) + ")", &f.OK[i]});
    for (int i = 3; i <= 5; ++i)
        hidden.push_back({"Speak(" + std::to_string(i) + ")", &f.Speak[i]});
    for (int i = 0; i <= 2; ++i)
        hidden.push_back({"operZ(" + std::to_string(i) + ")", &f.operZ[i]});
    for (int i = 0; i <= 4; ++i)
        hidden.push_back({"Operation(" + std::to_string(i) + ")", &f.Operation[i]});
    for (int i = 0; i <= 2; ++i)
        hidden.push_back({"lbfont(" + std::to_string(i) + ")", &f.lbfont[i]});
    for (int i = 0; i <= 135; ++i)
        hidden.push_back({"MJ_Image(" + std::to_string(i) + ")", &f.MJ_Image[i]});
    for (int i = 1; i <= 15; ++i)
        hidden.push_back({"SZ_Image(" + std::to_string(i) + ")", &f.SZ_Image[i]});
    for (auto& [n, ctl] : shown)
        EXPECT_TRUE(ctl->Visible()) << n;
    for (auto& [n, ctl] : hidden)
        EXPECT_FALSE(ctl->Visible()) << n;
    // Disabled until the table offers them.
    for (int i = 0; i <= 4; ++i)
        EXPECT_FALSE(f.Operation[i].Enabled());
    for (int i = 0; i <= 2; ++i)
        EXPECT_FALSE(f.operZ[i].Enabled());
}

TEST_P(LayoutTest, LeavesTheDrawingOrderOfTheBroughtForwardControls) {
    // Listed from back to front, in the order the layout must leave them. MJ_Image(0) comes after
    // the other 135 tiles, not before them, so the tile loop starts at 1.
    std::vector<const plat::Control*> expected = {&f.QVP_Image, &f.QV_Image[0], &f.QV_Image[1], &f.imgTol};
    for (int i = 1; i <= 8; ++i)
        expected.push_back(&f.AnNiu[i]);
    expected.insert(expected.end(), {&f.Bank, &f.imgword1, &f.imgword2});
    for (int i = 1; i <= 135; ++i)
        expected.push_back(&f.MJ_Image[i]);
    expected.insert(expected.end(), {&f.MJ_Image[0], &f.Bird, &f.imgBeishu, &f.lblDifen, &f.Imgwealth, &f.lbwealth,
                                     &f.imgsezi[0], &f.imgsezi[1]});
    // The listed controls, as they stand among the table area's children from back to front.
    std::vector<const plat::Control*> actual;
    for (const plat::Control* ch : f.Pic1.Children())
        if (std::find(expected.begin(), expected.end(), ch) != expected.end()) actual.push_back(ch);
    // Stops at a listed control that is not a child of Pic1 before the order is compared. Other
    // children may stand between the listed ones, as the filter above drops them.
    ASSERT_EQ(actual.size(), expected.size());
    EXPECT_TRUE(actual == expected);
    // And they are the front of the windowless layer: nothing else was brought forward after them.
    std::vector<const plat::Control*> windowless;
    for (const plat::Control* ch : f.Pic1.Children())
        if (!ch->Windowed()) windowless.push_back(ch);
    EXPECT_EQ(windowless.back(), &f.imgsezi[1]);
}

TEST_P(LayoutTest, GivesPicturesAndStartValues) {
    // Toolbar pictures: entries 0, 2, 4 for the first three buttons, then 8, 10, ... (start, not continue).
    const int entries[9] = {0, 2, 4, 8, 10, 12, 14, 16, 18};
    // The table skips entry 6: button 2 uses entry 4 and button 3 uses entry 8. The check after
    // the loop pins button 3 to a resource number for each scale, so a wrong picture table is
    // noticed too.
    for (int i = 0; i <= 8; ++i)
        EXPECT_TRUE(SamePicture(f.AnNiu[i].Picture(), PictureId(c.pictures.ButtonPictures[entries[i]]))) << i;
    EXPECT_TRUE(SamePicture(f.AnNiu[3].Picture(), Small() ? 387 : 109));
    // Claim buttons 1..4 show their idle pictures; the chi button keeps its design picture.
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(SamePicture(f.Operation[i].Picture(), 141 + 3 * i)) << i;
    EXPECT_FALSE(SamePicture(f.Operation[0].Picture(), 141));
    for (int i = 0; i <= 15; ++i)
        EXPECT_TRUE(SamePicture(f.SZ_Image[i].Picture(), 161 + i)) << i;

    EXPECT_EQ(c.link.JoinPending, -1);
    EXPECT_EQ(c.link.SeatDrawPending, 0);
    EXPECT_EQ(c.link.HandInProgress, 0);
    // Button 2 is the one that starts locked.
    for (int i = 0; i <= 8; ++i) {
        EXPECT_EQ(c.window.AnNiuLocked[i], i == 2) << i;
        EXPECT_FALSE(c.window.AnNiuHover[i]) << i;
    }
    for (int v = 0; v <= 3; ++v)
        EXPECT_EQ(c.link.SeatWealthFactor[v], 0);
    EXPECT_FLOAT_EQ(f.FontSize(), 10);
    EXPECT_FLOAT_EQ(f.lblDifen.FontSize(), 18);
    EXPECT_FLOAT_EQ(f.lbwealth.FontSize(), 18);
}

// Sets each field to something other than its expected start value before loading. A fresh client
// might already hold the right values, and the test would then pass even if loading never wrote
// them. Loading alone has to set them, as LayOut is not called here.
TEST(LayoutStartValuesTest, ClearsTheFlagsItOwns) {
    TestPlatform fake;
    auto client = std::make_unique<Client>(fake.platform);
    Client& c = *client;
    c.link.JoinPending = 0;
    c.link.SeatDrawPending = -1;
    c.link.HandInProgress = -1;
    c.link.ClosePropAfterSettle = 1;
    c.link.PropSettlePhase = 2;
    for (int v = 0; v <= 3; ++v)
        c.link.SeatWealthFactor[v] = 5;
    c.window.AnNiuHover[4] = true;
    c.window.AnNiuLocked[7] = true;
    LoadLikeTheProgram(c, fake);
    EXPECT_EQ(c.link.JoinPending, -1);
    EXPECT_EQ(c.link.SeatDrawPending, 0);
    EXPECT_EQ(c.link.HandInProgress, 0);
    EXPECT_EQ(c.link.ClosePropAfterSettle, 0);
    EXPECT_EQ(c.link.PropSettlePhase, 0);
    for (int v = 0; v <= 3; ++v)
        EXPECT_EQ(c.link.SeatWealthFactor[v], 0);
    EXPECT_FALSE(c.window.AnNiuHover[4]);
    EXPECT_FALSE(c.window.AnNiuLocked[7]);
}

// Runs each LayoutTest once per scale. The function names the runs Full and Small in place of the
// default index; names within one instantiation must be unique, so a third scale needs a name of
// its own.
INSTANTIATE_TEST_SUITE_P(BothScales, LayoutTest, ::testing::Values(1.0f, kSmall),
                         [](const auto& info) { return info.param < 1.0f ? "Small" : "Full"; });

} // namespace
} // namespace qm::test

namespace qm::test {
namespace {

// A new hand as the dispatcher starts it, drawn through the compositor: the laid-out table with the wall built,
// the dice rolled, the wild tiles announced, the indicator turned and the wall gap opened.
class RenderTest : public ScaledTableTest {};

TEST_P(RenderTest, DrawsTheTableOfANewHand) {
    ClearTable(c);
    ResetTableView(c);
    ResetGameState(c);
    ResetTableView(c);
    // The wall has to stand before the later steps turn its indicator tile and open the gap in it.
    BuildWall(c);
    DiceArray dice;
    dice[0] = 3, dice[1] = 5, dice[2] = 2, dice[3] = 4;
    RollDice(c, dice, 2);
    c.table.WallFront = 62; // dealer at the bottom with these dice
    c.table.WallBack = 60;
    for (int i = 0; i <= 1; ++i) {
        // Picture entries count from 0 and dice from 1, so the dice 3 and 5 use entries 2 and 4.
        // This has to happen before dice[0] and dice[1] are overwritten for the second roll, or
        // the frame would show 2 and 3.
        LoadGifResource(c.pictures.DiceResultPictures[dice[i] - 1], "GIF", f.imgsezi[i]);
        f.imgsezi[i].SetVisible(true);
    }
    dice[0] = 2, dice[1] = 3;
    RollDice(c, dice, 1);
    c.table.IndicatorPos = 52;
    c.table.IndicatorTile = 0x25;
    ShowIndicatorFace(c, c.table.IndicatorPos);
    LoadGifResource(c.pictures.TilePictures[PictureIndex(4, 0x25)], "GIF", f.QVP_Image);
    f.QVP_Image.SetVisible(true);
    // The neighbours are the tile codes one below and one above the indicator's 0x25, so these
    // three codes have to change together.
    LoadGifResource(c.pictures.TilePictures[PictureIndex(4, 0x24)], "GIF", f.QV_Image[0]);
    LoadGifResource(c.pictures.TilePictures[PictureIndex(4, 0x26)], "GIF", f.QV_Image[1]);
    f.QV_Image[0].SetVisible(true);
    f.QV_Image[1].SetVisible(true);
    OpenWallGap(c, 1, 10, 61);

    f.Show();
    // The scale is part of the name, so the two runs do not overwrite each other's picture.
    const std::string path = std::string(QM_BINARY_DIR) + "/table_new_hand_" + (Small() ? "small" : "full") + ".png";
    ASSERT_TRUE(f.SaveFramePng(path));
    const plat::Frame& frame = f.ComposedFrame();
    EXPECT_EQ(frame.Width(), Small() ? 800 : 1024);
    EXPECT_EQ(frame.Height(), Small() ? 600 : 768);
    // What the player sees: both dice, the indicator and its two neighbours whole, and the wall of 136 tiles, every
    // tile drawn at least in part and the top tile of each stack of two (half of them) mostly in view.
    for (int i = 0; i <= 1; ++i)
        EXPECT_GT(qmtest::ShownShare(frame, f.imgsezi[i]), 0.99) << "die " << i;
    EXPECT_GT(qmtest::ShownShare(frame, f.QVP_Image), 0.99) << "the indicator";
    for (int i = 0; i <= 1; ++i)
        EXPECT_GT(qmtest::ShownShare(frame, f.QV_Image[i]), 0.99) << "beside the indicator " << i;
    int wall = 0, inView = 0;
    for (int i = f.MJ_Image.LBound(); i <= f.MJ_Image.UBound(); ++i) {
        // Exists has to be asked first: the || stops there for an index without an element, so the
        // element is not accessed.
        if (!f.MJ_Image.Exists(i) || !f.MJ_Image[i].EffectivelyVisible()) continue;
        ++wall;
        const double shown = qmtest::ShownShare(frame, f.MJ_Image[i]);
        EXPECT_GT(shown, 0) << "wall tile " << i << " is hidden";
        // Counts a tile as in view from 40 percent shown. With 136 tiles at least 68 must reach
        // that, while a tile lying under another needs only some part visible.
        if (shown >= 0.4) ++inView;
    }
    EXPECT_EQ(wall, 136);
    EXPECT_GE(inView, wall / 2);
}

// The instantiation above covers LayoutTest only. RenderTest is a separate suite, and without this
// its test would not run at either scale.
INSTANTIATE_TEST_SUITE_P(BothScales, RenderTest, ::testing::Values(1.0f, kSmall),
                         [](const auto& info) { return info.param < 1.0f ? "Small" : "Full"; });

} // namespace
} // namespace qm::test

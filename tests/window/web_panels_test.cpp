// The web panels: the advertisement panel placed and shown when its page has loaded, kept hidden after a failed
// navigation, no context menu in either page; and the doubling pictures' tooltips.
#include "small_window_fixture.h"
#include "window/web_panels.h"

namespace qm::test {
namespace {

class WebPanelsTest : public SmallWindowTest {};

TEST_F(WebPanelsTest, AdvertisementShowsOnTheBirdWhenItsPageLoaded) {
    f.WebBrowser1.SetScript([](const std::string&) { return 0; }); // the page is there
    // Moved away first, so the position checked below can only come from the page's load.
    f.WebBrowser1.Move(0, 0);
    ShowAdvertisement(c, "http://ads.example.com/a");
    fake.loop.Delay(10);
    EXPECT_TRUE(f.WebBrowser1.Visible());
    EXPECT_FLOAT_EQ(f.WebBrowser1.Left(), f.Bird.Left() + 2);
    EXPECT_FLOAT_EQ(f.WebBrowser1.Top(), f.Bird.Top() + 2);
    // Asserted first because the next line calls the handler; its false answer refuses the menu.
    ASSERT_TRUE(f.WebBrowser1.Document().OnContextMenu);
    EXPECT_FALSE(f.WebBrowser1.Document().OnContextMenu());
}

TEST_F(WebPanelsTest, FailedNavigationKeepsThePanelHiddenForGood) {
    // A script result of 0 means that the page loads, and any other number used here is an error
    // status. Only addresses containing "bad" fail.
    f.WebBrowser1.SetScript([](const std::string& url) { return url.find("bad") != std::string::npos ? 404 : 0; });
    ShowAdvertisement(c, "http://ads.example.com/bad");
    fake.loop.Delay(10);
    EXPECT_FALSE(f.WebBrowser1.Visible());
    EXPECT_EQ(c.window.AdNavigateFailed, -1);
    f.WebBrowser1.Move(0, 0);
    // Navigates the control directly instead of through ShowAdvertisement, so the earlier failure
    // still holds: the page loads, yet the panel is neither shown nor moved from 0.
    f.WebBrowser1.Navigate("http://ads.example.com/good");
    fake.loop.Delay(10);
    EXPECT_FALSE(f.WebBrowser1.Visible());
    EXPECT_FLOAT_EQ(f.WebBrowser1.Left(), 0);
    // A new login result still shows it.
    ShowAdvertisement(c, "http://ads.example.com/good");
    // Checked without a Delay: the panel is already visible when the call returns.
    EXPECT_TRUE(f.WebBrowser1.Visible());
}

TEST_F(WebPanelsTest, OnlyWebAddressesReachThePanel) {
    ShowAdvertisement(c, "file:///etc/passwd");
    fake.loop.Delay(10);
    EXPECT_FALSE(f.WebBrowser1.Visible());
    // The empty address shows that the control was never told to navigate, which a hidden panel
    // alone would not prove.
    EXPECT_EQ(f.WebBrowser1.LocationURL(), "");
}

TEST_F(WebPanelsTest, ShufflePanelHidesOnErrorAndRefusesItsMenu) {
    f.WebBrowser2.SetScript([](const std::string&) { return 0; });
    f.WebBrowser2.Navigate("https://ads.example.com/x.gamead");
    // The test shows the panel itself, so that the error has something to hide.
    f.WebBrowser2.SetVisible(true);
    fake.loop.Delay(10);
    ASSERT_TRUE(f.WebBrowser2.Document().OnContextMenu);
    EXPECT_FALSE(f.WebBrowser2.Document().OnContextMenu());
    f.WebBrowser2.SetScript([](const std::string&) { return 500; });
    f.WebBrowser2.Navigate("https://ads.example.com/y.gamead");
    fake.loop.Delay(10);
    EXPECT_FALSE(f.WebBrowser2.Visible());
    // The failure mark belongs to the advertisement panel; an error in this one leaves it at 0.
    EXPECT_EQ(c.window.AdNavigateFailed, 0);
}

TEST_F(WebPanelsTest, DoublingTooltipsOnlyWhileTheFactorIsSet) {
    f.imgBeishu.SetToolTipText("old");
    f.lblDifen.SetCaption("2");
    // With no dice factor set the handler leaves the old tooltip alone, although the label already
    // reads 2.
    imgBeishu_MouseMove(c);
    EXPECT_EQ(f.imgBeishu.ToolTipText(), "old");
    // The factor only switches the tooltip on. Its number comes from the label's caption, so a
    // factor of 1 with the caption "2" gives ×2.
    c.link.DiceDouble = 1;
    // Fired through the control rather than called directly, which also checks that the picture is
    // connected to the handler.
    f.imgBeishu.FireMouseMove(0, 0, 1, 1);
    EXPECT_EQ(f.imgBeishu.ToolTipText(), "骰子加倍 ×2");
    EXPECT_EQ(f.lblDifen.ToolTipText(), "骰子加倍 ×2");

    f.lbwealth.SetCaption("3");
    Imgwealth_MouseMove(c);
    EXPECT_EQ(f.Imgwealth.ToolTipText(), "");
    c.link.WealthFactor = 3;
    Imgwealth_MouseMove(c);
    EXPECT_EQ(f.Imgwealth.ToolTipText(), "财富加倍 ×3");
    EXPECT_EQ(f.lbwealth.ToolTipText(), "财富加倍 ×3");
}

} // namespace
} // namespace qm::test

// The web panel: which addresses it navigates, and the events a navigation raises through the loop.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/loop.h"
#include "platform/core/process.h"
#include "platform/io/web_browser.h"
#include "platform/ui/ui.h"

namespace {

using plat::WebBrowser;

// A form with one panel, hidden at first. Positions are in units of 1/15 pixel, so 300 puts the
// panel's corner at pixel 20. FinishDesign comes last, once the panel has its place.
struct PanelForm : plat::Form {
    WebBrowser web{*this, "WebBrowser1"};
    explicit PanelForm(plat::Desktop& d) : plat::Form(d, "PanelForm") {
        web.Move(300, 300, 1230, 1200);
        web.SetVisible(false);
        FinishDesign();
    }
};

// The member order matters: the loop needs the clock, the desktop needs the loop and the process,
// and the form needs the desktop. Destruction runs the other way, so the form goes first.
struct WebTest : ::testing::Test {
    plat::ManualClock clock;
    plat::Loop loop{clock};
    plat::Process process;
    plat::Desktop desktop{loop, &process};
    PanelForm form{desktop};
    WebBrowser& web = form.web;
    std::vector<std::string> events;

    // Records the panel's events as text, in the order they arrive, so a test can compare the
    // whole sequence. A script result of 0 lets the page load; another value becomes the code of
    // NavigateError.
    WebTest() {
        // The network's part: every page is there (tests of failures script their own answer).
        web.SetScript([](const std::string&) { return 0; });
        web.OnDownloadComplete = [this] { events.push_back("DownloadComplete"); };
        web.OnDocumentComplete = [this](const std::string& url) { events.push_back("DocumentComplete " + url); };
        web.OnNavigateError = [this](const std::string& url, std::int32_t code) {
            events.push_back("NavigateError " + url + " " + std::to_string(code));
        };
    }
};

// The accepted rows show what the host leaves out, user name, password, port, path and query, and
// what it keeps: letter case and the brackets of an IPv6 address. Blanks, quotes and control
// characters refuse the whole address, even when they come after the host.
TEST(WebAddress, OnlyHttpAndHttpsAreNavigated) {
    struct Case {
        const char* url;
        const char* host; // "" when refused
    };
    const Case cases[] = {
        {"http://ad.example.com/a.htm", "ad.example.com"},
        {"https://ad.example.com:8443/p?q=1#f", "ad.example.com"},
        {"HTTP://Ad.Example.com", "Ad.Example.com"},
        {"http://user:pw@10.0.0.1/x", "10.0.0.1"},
        {"http://[::1]:8080/", "[::1]"},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"JavaScript:alert(1)", ""},
        {"data:text/html,<b>x</b>", ""},
        {"", ""},
        {"ad.example.com/a.htm", ""},
        {"ftp://ad.example.com/", ""},
        {"http://", ""},
        {"http:///path", ""},
        {"http://bad host/", ""},
        {"http://a.com/\x01", ""},
        {"http://a.com\"onload=x/", ""},
        {" http://a.com/", ""},
        {"https://ad.example.com.gamead", "ad.example.com.gamead"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The expected host decides both checks: an address is accepted exactly when its row names
        // a host, and HostOf returns an empty string for the others.
        EXPECT_EQ(WebBrowser::AcceptedAddress(c.url), *c.host != '\0');
        EXPECT_EQ(WebBrowser::HostOf(c.url), c.host);
    }
}

TEST_F(WebTest, ASuccessfulNavigationRaisesItsEventsFromTheLoop) {
    web.Navigate("http://ad.example.com/ad.htm");
    EXPECT_TRUE(events.empty()) << "nothing runs inside Navigate";
    web.SetVisible(true);
    // Navigate only queued the work; this is where the handlers run.
    loop.Pump();
    EXPECT_EQ(events, (std::vector<std::string>{"DownloadComplete", "DocumentComplete http://ad.example.com/ad.htm"}));
    EXPECT_EQ(web.LocationURL(), "http://ad.example.com/ad.htm");
    EXPECT_EQ(web.ShownHost(), "ad.example.com");
    EXPECT_TRUE(web.Visible());
    // A second pump would show an event that was left in the queue or queued twice.
    loop.Pump();
    EXPECT_EQ(events.size(), 2u) << "each event once";

    // The placeholder: a plain white panel with a grey edge where the page would be.
    form.Show();
    const plat::Frame& frame = form.ComposedFrame();
    // The panel begins at 300 / 15 = 20, so pixel (20, 20) is on its edge and (22, 22) is past it,
    // on the white.
    const plat::Rgba edge = frame.Pixel(20, 20), inside = frame.Pixel(22, 22);
    EXPECT_EQ((std::array<int, 3>{edge.r, edge.g, edge.b}), (std::array<int, 3>{160, 160, 160}));
    EXPECT_EQ((std::array<int, 3>{inside.r, inside.g, inside.b}), (std::array<int, 3>{255, 255, 255}));
}

// Hiding the panel and clearing the address happen inside Navigate, so they are checked before the
// pump. The event still waits for the loop.
TEST_F(WebTest, ARefusedAddressHidesThePanelAndRaisesNavigateError) {
    const char* refused[] = {"file:///etc/passwd", "javascript:alert(1)", "data:text/html,x", ""};
    for (const char* url : refused) {
        SCOPED_TRACE(url);
        events.clear();
        // The refusal in the round before hid the panel, so it is shown again or the next check
        // would prove nothing.
        web.SetVisible(true);
        web.Navigate(url);
        EXPECT_FALSE(web.Visible());
        EXPECT_EQ(web.LocationURL(), "");
        EXPECT_EQ(web.ShownHost(), "");
        loop.Pump();
        // For the empty address the text has two blanks in a row, as nothing stands between them.
        EXPECT_EQ(events, std::vector<std::string>{"NavigateError " + std::string(url) + " " +
                                                   std::to_string(WebBrowser::kInvalidUrl)});
    }
}

TEST_F(WebTest, AScriptedFailureRaisesNavigateErrorOnly) {
    // Replaces the fixture's script: addresses containing ".gamead" fail with 404 and the others
    // load.
    web.SetScript([](const std::string& url) { return url.find(".gamead") != std::string::npos ? 404 : 0; });
    web.Navigate("http://ad.example.com/x.gamead");
    loop.Pump();
    // The exact list shows that a failed page raises no DownloadComplete either.
    EXPECT_EQ(events, std::vector<std::string>{"NavigateError http://ad.example.com/x.gamead 404"});
    EXPECT_EQ(web.LocationURL(), "");
    web.Navigate("http://ad.example.com/x");
    loop.Pump();
    // Only the last entry is compared, because the list still holds the earlier error and this
    // page's DownloadComplete.
    EXPECT_EQ(events.back(), "DocumentComplete http://ad.example.com/x");
}

// The loop does not run between the three calls, so only the last may be heard of. The refused one
// in the middle loses its NavigateError as well.
TEST_F(WebTest, ANewNavigationDropsTheEventsOfTheOldOne) {
    web.Navigate("http://first.example.com/");
    web.Navigate("javascript:void(0)");
    web.Navigate("https://second.example.com/");
    loop.Pump();
    EXPECT_EQ(events, (std::vector<std::string>{"DownloadComplete", "DocumentComplete https://second.example.com/"}));
}

TEST_F(WebTest, HandlersMayNavigateAgainAndThePanelMayGoAway) {
    web.OnDownloadComplete = [this] {
        events.push_back("DownloadComplete");
        // Navigates from inside a handler, while the first address still has an event to come.
        web.Navigate("file:///x"); // the document-complete of the first address must not follow
    };
    web.Navigate("http://a.example.com/");
    loop.Pump();
    // The error is queued while the first pump is handling events, so a second pump makes sure it
    // has been delivered.
    loop.Pump();
    EXPECT_EQ(events, (std::vector<std::string>{"DownloadComplete",
                                                "NavigateError file:///x " + std::to_string(WebBrowser::kInvalidUrl)}));
    auto gone = std::make_unique<PanelForm>(desktop);
    bool fired = false;
    gone->web.OnDocumentComplete = [&](const std::string&) { fired = true; };
    gone->web.Navigate("http://a.example.com/");
    // The form is destroyed between Navigate and Pump, so nothing may reach its handler when the
    // loop runs.
    gone.reset();
    loop.Pump();
    EXPECT_FALSE(fired);
}

TEST_F(WebTest, TheDocumentTakesAContextMenuHandlerAndNeverCallsIt) {
    web.Navigate("http://a.example.com/");
    loop.Pump();
    int calls = 0;
    // Set after the first page has loaded, since the handler belongs to the current document and
    // the next navigation replaces that.
    web.Document().OnContextMenu = [&] {
        ++calls;
        return false;
    };
    web.Navigate("http://b.example.com/");
    loop.Pump();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(web.Document().OnContextMenu) << "a new page is a new document";
}

} // namespace

// The web panel fetching for real: a small HTTP server on loopback answers 200 (with a title), 404, a page past
// the size limit, or never; the panel raises DocumentComplete only for a 2xx answer, NavigateError with the real
// status otherwise, and the loop keeps running while a page is on its way.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "loopback.h"
#include "platform/core/clock.h"
#include "platform/core/loop.h"
#include "platform/core/process.h"
#include "platform/core/text.h"
#include "platform/core/timer.h"
#include "platform/io/http_fetch.h"
#include "platform/io/web_browser.h"
#include "platform/ui/display.h"
#include "platform/ui/ui.h"

namespace {

using plat::WebBrowser;

// Answers by path: /ok a page with a title, /missing 404, /big a page longer than any limit, /moved a redirection
// to /ok, /silent nothing at all (the connection stays open until the server stops).
class TinyHttpServer {
public:
    // The socket listens before the thread starts, and ListenOnLoopback fills in `port_`, so Url
    // works as soon as the object exists. A client that connects early waits in the queue.
    TinyHttpServer() {
        listen_ = qm::test::ListenOnLoopback(port_, 0, 8);
        thread_ = std::thread([this] { Serve(); });
    }
    ~TinyHttpServer() {
        // The order matters: the thread uses `listen_` and `held_` without a lock, so it must have
        // ended before the sockets are closed here.
        stop_ = true;
        thread_.join();
        for (int fd : held_)
            ::close(fd);
        ::close(listen_);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    // Handles one connection after another on the server's thread. A request is read, answered by
    // its path and closed; only /silent leaves its socket open.
    void Serve() {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            // Waits 20 ms at most, so the loop soon sees `stop_` even when no client connects.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            std::string request;
            char buf[1024];
            // A request may arrive in pieces, so it is collected up to the blank line that ends
            // its headers. A second of silence or a closed connection ends the wait.
            while (request.find("\r\n\r\n") == std::string::npos) {
                pollfd q{fd, POLLIN, 0};
                if (::poll(&q, 1, 1000) <= 0) break;
                const ssize_t n = ::read(fd, buf, sizeof buf);
                if (n <= 0) break;
                request.append(buf, static_cast<std::size_t>(n));
            }
            // Takes the path out of a line that begins with "GET ": in "GET /ok HTTP/1.1" the next
            // blank is at 7, so 7 - 4 = 3 characters give "/ok".
            const std::string path = request.substr(4, request.find(' ', 4) - 4);
            if (path == "/silent") {
                // The socket is kept for the destructor to close. Closing it here would end the
                // connection, and the client would see a failure at once instead of silence.
                held_.push_back(fd);
                continue;
            }
            std::string answer;
            if (path == "/ok") {
                // The line break, the double blanks, the entity and the upper-case tag are there
                // to be cleaned up; the tests expect "Spring & 广告".
                const std::string body =
                    "<html><head><TITLE>\n  Spring  &amp; 广告 </TITLE></head><body>x</body></html>";
                answer =
                    "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\nConnection: close\r\n\r\n" + body;
            } else if (path == "/moved") {
                answer = "HTTP/1.1 302 Found\r\nLocation: /ok\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            } else if (path == "/big") {
                // 4 << 20 is 4194304 bytes of filler. The title stands at the front, so it is
                // found although the rest is cut off.
                const std::string body = "<title>big</title>" + std::string(4 << 20, 'x');
                answer = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                         "\r\nConnection: close\r\n\r\n" + body;
            } else {
                answer = "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found";
            }
            // send may take only part of a long answer, so the loop goes on from where it stopped.
            // MSG_NOSIGNAL turns a connection the client closed early into an error result;
            // without it SIGPIPE could end the test program.
            for (std::size_t at = 0; at < answer.size();) {
                const ssize_t n = ::send(fd, answer.data() + at, answer.size() - at, MSG_NOSIGNAL);
                if (n <= 0) break;
                at += static_cast<std::size_t>(n);
            }
            ::close(fd);
        }
    }

    int listen_ = -1;
    int port_ = 0;
    // Atomic because the test's thread sets it while the server's thread reads it.
    std::atomic<bool> stop_{false};
    std::vector<int> held_;
    std::thread thread_;
};

// The panel is 3000 / 15 = 200 pixels wide and 80 high, from pixel 20 to 219 across and 20 to 99
// down. The drawing test scans inside these bounds.
struct PanelForm : plat::Form {
    WebBrowser web{*this, "WebBrowser1"};
    explicit PanelForm(plat::Desktop& d) : plat::Form(d, "PanelForm") {
        web.Move(300, 300, 3000, 1200);
        FinishDesign();
    }
};

// Uses the real clock, because answers come over real sockets. The server is declared first and so
// stops last. The fetcher comes before the form, so it outlives the panel that holds a pointer to
// it.
struct WebFetchTest : ::testing::Test {
    TinyHttpServer server;
    plat::RealClock clock;
    plat::Loop loop{clock};
    plat::Process process;
    plat::Desktop desktop{loop, &process};
    plat::HttpFetcher fetcher{loop, plat::HttpFetcher::Limits{1500, 1000, 64 * 1024}};
    PanelForm form{desktop};
    WebBrowser& web = form.web;
    std::vector<std::string> events;

    // DownloadComplete is not recorded, so a navigation is expected to leave exactly one entry,
    // either its completion or its error.
    WebFetchTest() {
        desktop.SetBackend(std::make_unique<plat::HeadlessDisplay>());
        web.SetFetcher(&fetcher);
        web.OnDocumentComplete = [this](const std::string& url) { events.push_back("DocumentComplete " + url); };
        web.OnNavigateError = [this](const std::string& url, std::int32_t code) {
            events.push_back("NavigateError " + url + " " + std::to_string(code));
        };
    }
    // Pumps until the navigation raised its event (at most `ms`).
    bool Settle(long long ms = 5000) {
        // The result is false when the time runs out first. Entries from an earlier navigation
        // would end the wait at once, so `events` must be empty before Navigate.
        return loop.RunUntil([&] { return !events.empty(); }, ms);
    }
};

TEST_F(WebFetchTest, OnlyATwoHundredAnswerCompletesTheDocument) {
    struct Case {
        const char* path;
        std::int32_t status; // 0: DocumentComplete
        const char* title;
    };
    const Case cases[] = {
        {"/ok", 0, "Spring & 广告"},
        {"/moved", 0, "Spring & 广告"},
        {"/big", 0, "big"}, // read up to the limit only
        {"/missing", 404, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        events.clear();
        web.Navigate(server.Url(k.path));
        ASSERT_TRUE(Settle());
        // A redirected page is reported under the address that was asked for: /moved yields
        // "DocumentComplete" with /moved, not /ok, though the title comes from /ok.
        const std::string want = k.status == 0 ? "DocumentComplete " + server.Url(k.path)
                                               : "NavigateError " + server.Url(k.path) + " " + std::to_string(k.status);
        EXPECT_EQ(events, std::vector<std::string>{want});
        if (k.status == 0) {
            EXPECT_EQ(web.ShownTitle(), k.title);
            EXPECT_EQ(web.ShownHost(), "127.0.0.1");
            EXPECT_EQ(web.LocationURL(), server.Url(k.path));
        }
    }
}

TEST_F(WebFetchTest, ThePanelShowsThePagesTitleAboveItsHost) {
    web.Navigate(server.Url("/ok"));
    ASSERT_TRUE(Settle());
    form.Show();
    const plat::Frame& frame = form.ComposedFrame();
    // Saves the picture only when the variable names a file; a normal run writes nothing.
    if (const char* out = std::getenv("QM_WEB_PANEL_PNG")) frame.SavePng(out);
    // Dark text on the white panel in two lines, the title's and the host's: two bands of rows with ink.
    int bands = 0;
    bool inBand = false;
    // Rows 22 to 97 leave out the panel's border, so only text can count as ink. A row has ink as
    // soon as one pixel is darker than 128.
    for (int y = 22; y < 98; ++y) {
        bool ink = false;
        for (int x = 22; x < 218 && !ink; ++x)
            ink = frame.Pixel(x, y).r < 128;
        // Counts the step from an empty row to an inked one: rows of ink 0 1 1 0 0 1 1 make two
        // bands. The two lines of text therefore need an empty row between them.
        if (ink && !inBand) ++bands;
        inBand = ink;
    }
    EXPECT_EQ(bands, 2);
    EXPECT_EQ(web.ShownTitle(), "Spring & 广告");
}

TEST_F(WebFetchTest, AServerThatNeverAnswersFailsInTimeWhileTheLoopRuns) {
    // Taken before Navigate and used twice: for the call itself, which must return within 100 ms,
    // and at the end for the whole wait.
    const auto start = std::chrono::steady_clock::now();
    web.Navigate(server.Url("/silent"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100)) << "Navigate waited";
    // The loop goes on while the page is on its way: a timer of the program ticks meanwhile.
    int ticks = 0;
    // Declared after `ticks`, which its handler changes, so the timer is destroyed first.
    plat::Timer timer(loop);
    timer.SetInterval(50);
    timer.OnTimer = [&] { ++ticks; };
    timer.SetEnabled(true);
    // Waits longer than the 4 seconds allowed below, so a fetch that is merely too slow is
    // reported by the time check and not as a missing event.
    ASSERT_TRUE(Settle(6000));
    EXPECT_EQ(events, std::vector<std::string>{"NavigateError " + server.Url("/silent") + " " +
                                               std::to_string(WebBrowser::kCannotConnect)});
    // Ten ticks of 50 ms need about half a second of running loop, well within the time the fetch
    // takes to give up.
    EXPECT_GE(ticks, 10) << "the loop stood still while the page was fetched";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)) << "the time limit did not hold";
}

TEST_F(WebFetchTest, WithoutAFetcherNothingLoadsAndALaterNavigationWins) {
    web.SetFetcher(nullptr);
    web.Navigate(server.Url("/ok"));
    // Without a fetcher the failure still arrives as an event, so the caller needs no special
    // case.
    ASSERT_TRUE(Settle());
    EXPECT_EQ(events, std::vector<std::string>{"NavigateError " + server.Url("/ok") + " " +
                                               std::to_string(WebBrowser::kCannotConnect)});
    // A page still on its way when the next navigation starts raises nothing.
    web.SetFetcher(&fetcher);
    // The error from the first part would make Settle return at once, before the new page has
    // arrived.
    events.clear();
    // The server keeps this connection open and goes on to the next, so /ok is answered while
    // /silent is still waiting.
    web.Navigate(server.Url("/silent"));
    web.Navigate(server.Url("/ok"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(events, std::vector<std::string>{"DocumentComplete " + server.Url("/ok")});
    // Lets the dropped fetch run to its end, so that a late event from it would show in the count
    // below.
    loop.RunUntil([&] { return fetcher.Pending() == 0; }, 5000);
    EXPECT_EQ(events.size(), 1u);
}

// The rows cover a tag with attributes, runs of blanks folded to one, and a title without an end
// tag, which runs to the end of the text. Entities are decoded once: "&amp;amp;" becomes "&amp;",
// not "&". GBK bytes come out as UTF-8.
TEST(WebTitle, IsTheTitleTextFoldedAndDecoded) {
    struct Case {
        std::string html, title;
    };
    const Case cases[] = {
        {"<html><title>Ads</title></html>", "Ads"},
        {"<TITLE lang=\"zh\">  a\t\n b  </TITLE>", "a b"},
        {"<title>&lt;x&gt; &quot;q&quot; &amp;amp;</title>", "<x> \"q\" &amp;"},
        {"<title>" + plat::Utf8ToGbk("麻将大厅") + "</title>", "麻将大厅"}, // a GBK page
        {"<html><body>no title</body></html>", ""},
        {"<title>unclosed", "unclosed"},
        {"", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.html);
        EXPECT_EQ(WebBrowser::TitleOf(k.html), k.title);
    }
    // A title is cut to 200 characters, so a page cannot hand the panel a text of any length.
    EXPECT_EQ(plat::Len(WebBrowser::TitleOf("<title>" + std::string(500, 'x') + "</title>")), 200u);
}

} // namespace

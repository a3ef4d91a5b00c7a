/*
 * Navigates a panel to an http or https address and keeps the page's address, host and title,
 * which it paints as text. Navigate either refuses the address, asks the script or hands the fetch
 * to the fetcher; the last two end in Finish, which stores the page and raises the events. Each
 * callback carries the generation number of its navigation and a weak pointer to the panel, so a
 * result that arrives after a newer Navigate or after the panel's end is dropped.
 */
#include "platform/io/web_browser.h"

#include "platform/core/loop.h"
#include "platform/core/text.h"
#include "platform/io/http_fetch.h"
#include "platform/ui/desktop.h"
#include "platform/ui/form.h"

namespace plat {

namespace {

// The part after "scheme://" up to the first '/', '?' or '#', without user information and port.
std::string_view Authority(std::string_view url) {
    std::size_t start;
    if (StartsWithNoCase(url, "http://"))
        start = 7;
    else if (StartsWithNoCase(url, "https://"))
        start = 8;
    else
        return {};
    std::string_view rest = url.substr(start);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
    if (!rest.empty() && rest.front() == '[') { // an IPv6 literal keeps its colons
        std::size_t close = rest.find(']');
        return close == std::string_view::npos ? std::string_view{} : rest.substr(0, close + 1);
    }
    return rest.substr(0, rest.find(':'));
}

// Well-formed UTF-8 (no overlong forms or surrogates checked beyond the lead byte's range): what a page that
// declares no charset usually is.
bool ValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length of the sequence; 0 marks a stray continuation byte or a
        // value from 0xF8 up. 0xE4 is 1110 0100 in binary, so n is 3 and two continuation bytes
        // must follow.
        const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || (n == 2 && b < 0xC2) || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

} // namespace

WebBrowser::WebBrowser(ControlContainer& container, std::string name, int index)
    : WebPanel(container, std::move(name), index) {}

bool WebBrowser::AcceptedAddress(std::string_view url) {
    // The cast matters where char is signed: a byte from 0x80 up would be negative there and be
    // refused as a control.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false; // no spaces or controls anywhere
    const std::string_view host = Authority(url);
    if (host.empty()) return false;
    for (char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '-' || c == '_' || c == '[' || c == ']' || c == ':' ||
                        static_cast<unsigned char>(c) >= 0x80;
        if (!ok) return false;
    }
    return true;
}

std::string WebBrowser::HostOf(std::string_view url) {
    return AcceptedAddress(url) ? std::string(Authority(url)) : std::string();
}

void WebBrowser::Navigate(std::string_view url) {
    const std::uint64_t gen = ++generation_;
    // Copied before any member changes, as the view may point into location_, and the callbacks
    // need the text after this call has returned.
    const std::string address(url);
    // A handler set on the old document goes with it, so OnContextMenu has to be set again after
    // each Navigate.
    document_ = HtmlDocument{};
    Loop& loop = Parent().GetDesktop().GetLoop();
    std::weak_ptr<int> alive = alive_;
    if (!AcceptedAddress(address)) {
        location_.clear();
        host_.clear();
        title_.clear();
        SetVisible(false);
        ContentChanged();
        loop.Post([this, alive, gen, address] {
            if (alive.expired() || gen != generation_) return;
            if (OnNavigateError) OnNavigateError(address, kInvalidUrl);
        });
        return;
    }
    if (script_ || !fetcher_) {
        // The script runs inside the posted call, not here, and may itself navigate; Finish
        // therefore compares the generation once more.
        loop.Post([this, alive, gen, address] {
            if (alive.expired() || gen != generation_) return;
            const std::int32_t status = script_ ? script_(address) : kCannotConnect;
            Finish(gen, address, status, {});
        });
        return;
    }
    fetcher_->Fetch(address, [this, alive, gen, address](HttpAnswer answer) {
        if (alive.expired() || gen != generation_) return;
        // 204 gives status 0, 404 stays 404, and an answer with status 0 becomes kCannotConnect.
        const bool ok = answer.Status >= 200 && answer.Status <= 299;
        const std::int32_t status = ok                   ? 0
                                    : answer.Status != 0 ? static_cast<std::int32_t>(answer.Status)
                                                         : kCannotConnect;
        Finish(gen, address, status, ok ? TitleOf(answer.Body) : std::string());
    });
}

void WebBrowser::Finish(std::uint64_t gen, std::string url, std::int32_t status, std::string title) {
    if (gen != generation_) return; // the script navigated again
    // A failure leaves location_, host_ and title_ as they were, so the panel goes on showing the
    // page before it.
    if (status != 0) {
        if (OnNavigateError) OnNavigateError(url, status);
        return;
    }
    location_ = url;
    host_ = HostOf(url);
    title_ = std::move(title);
    ContentChanged();
    // The handler below may destroy the panel or navigate again. alive is tested first because
    // reading generation_ needs a living panel.
    std::weak_ptr<int> alive = alive_;
    if (OnDownloadComplete) OnDownloadComplete();
    if (alive.expired() || gen != generation_) return;
    if (OnDocumentComplete) OnDocumentComplete(url);
}

std::string WebBrowser::TitleOf(std::string_view html) {
    constexpr std::size_t kMaxTitle = 200;
    // Offsets found in the lowered copy are applied to html, which works only while LowerAscii
    // keeps every byte in its place.
    const std::string lower = LowerAscii(html);
    std::size_t open = lower.find("<title");
    if (open == std::string::npos) return {};
    open = lower.find('>', open);
    if (open == std::string::npos) return {};
    const std::size_t close = lower.find("</title", open + 1);
    // Without a closing tag the title runs to the end of the page.
    std::string_view raw = html.substr(open + 1, (close == std::string::npos ? html.size() : close) - open - 1);
    std::string text = ValidUtf8(raw) ? std::string(raw) : GbkToUtf8(raw);
    // The few entities a title needs, then blanks folded to one.
    const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"},  {"&gt;", ">"},   {"&quot;", "\""},
                                                            {"&#39;", "'"}, {"&nbsp;", " "}, {"&amp;", "&"}};
    // "&amp;" comes last so that nothing is decoded twice: "&amp;lt;" ends as "&lt;", not as "<".
    for (const auto& [from, to] : entities)
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
            text.replace(at, std::char_traits<char>::length(from), to);
    std::string out;
    for (char ch : text) {
        const bool blank = ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
        if (blank) {
            // Blanks at the start add nothing and a run adds one space; the loop further down
            // removes the one left at the end.
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else if (static_cast<unsigned char>(ch) >= 0x20) {
            out += ch;
        }
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    if (plat::Len(out) > kMaxTitle) out = plat::Left(out, kMaxTitle);
    return out;
}

void WebBrowser::Paint(Canvas& canvas, const RectI& bounds) {
    canvas.Fill(bounds, kWindowBack);
    canvas.Outline(bounds, RGB(160, 160, 160));
    if (host_.empty()) return;
    Font font;
    const std::string shown = title_.empty() ? host_ : title_ + "\n" + host_;
    canvas.DrawText(shown, font, RGB(64, 64, 64), bounds, TextAlign::Center, true);
}

} // namespace plat

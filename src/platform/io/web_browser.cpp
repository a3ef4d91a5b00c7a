#include "platform/io/web_browser.h"

#include "platform/core/loop.h"
#include "platform/core/text.h"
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

} // namespace

WebBrowser::WebBrowser(ControlContainer& container, std::string name, int index)
    : WebPanel(container, std::move(name), index) {}

bool WebBrowser::AcceptedAddress(std::string_view url) {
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
    const std::string address(url);
    document_ = HtmlDocument{};
    Loop& loop = Parent().GetDesktop().GetLoop();
    std::weak_ptr<int> alive = alive_;
    if (!AcceptedAddress(address)) {
        location_.clear();
        host_.clear();
        SetVisible(false);
        ContentChanged();
        loop.Post([this, alive, gen, address] {
            if (alive.expired() || gen != generation_) return;
            if (OnNavigateError) OnNavigateError(address, kInvalidUrl);
        });
        return;
    }
    loop.Post([this, alive, gen, address] {
        if (alive.expired() || gen != generation_) return;
        Finish(gen, address);
    });
}

void WebBrowser::Finish(std::uint64_t gen, std::string url) {
    const std::int32_t status = script_ ? script_(url) : 0;
    if (gen != generation_) return; // the script navigated again
    if (status != 0) {
        if (OnNavigateError) OnNavigateError(url, status);
        return;
    }
    location_ = url;
    host_ = HostOf(url);
    ContentChanged();
    std::weak_ptr<int> alive = alive_;
    if (OnDownloadComplete) OnDownloadComplete();
    if (alive.expired() || gen != generation_) return;
    if (OnDocumentComplete) OnDocumentComplete(url);
}

void WebBrowser::Paint(Canvas& canvas, const RectI& bounds) {
    canvas.Fill(bounds, kWindowBack);
    canvas.Outline(bounds, RGB(160, 160, 160));
    if (host_.empty()) return;
    Font font;
    canvas.DrawText(host_, font, RGB(64, 64, 64), bounds, TextAlign::Center, true);
}

} // namespace plat

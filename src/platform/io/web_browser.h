// Stands in for the WebBrowser control. There is no HTML engine: the page is fetched (HttpFetcher, off the loop's
// thread) and the panel shows the page's title and host; a navigation raises, from the loop, the events a real
// control raises after it: DownloadComplete then DocumentComplete(url) for a 2xx answer, NavigateError(url,
// status) otherwise (the HTTP status, or an INET_E code when no answer came).
//
// Only http: and https: addresses are navigated. Any other address (file:, javascript:, data:, empty, ...) is
// refused: the panel is hidden, shows nothing of it, and raises NavigateError.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/controls.h"

namespace plat {

class HttpFetcher;

// The panel's document (the HTML document object): only its context-menu event, which a real page raises on a
// right click. No menu is ever shown here, so setting the handler is all the client needs.
struct HtmlDocument {
    std::function<bool()> OnContextMenu;
};

class WebBrowser : public WebPanel {
public:
    // NavigateError's status code for an address that is refused before any request (INET_E_INVALID_URL).
    static constexpr std::int32_t kInvalidUrl = static_cast<std::int32_t>(0x800C0005);
    // The status code a scripted failure reports unless the script says otherwise (HTTP 404).
    static constexpr std::int32_t kNotFound = 404;
    // NavigateError's status code when no answer came: no connection, a time-out, no fetcher (INET_E_CANNOT_CONNECT).
    static constexpr std::int32_t kCannotConnect = static_cast<std::int32_t>(0x800C0004);

    WebBrowser(ControlContainer& container, std::string name, int index = -1);

    // Starts a navigation; the events follow from the loop. A later Navigate drops the events of an earlier one
    // that have not run yet.
    void Navigate(std::string_view url);
    // The address of the current page (empty before the first success and after a refused address).
    const std::string& LocationURL() const { return location_; }
    // The host and the page title shown on the panel.
    const std::string& ShownHost() const { return host_; }
    const std::string& ShownTitle() const { return title_; }
    // Where pages are fetched; none: every accepted navigation fails with kCannotConnect (unless scripted).
    void SetFetcher(HttpFetcher* fetcher) { fetcher_ = fetcher; }
    // The current document (M_Dom_1 = WebBrowser1.Document).
    HtmlDocument& Document() { return document_; }

    std::function<void()> OnDownloadComplete;
    std::function<void(const std::string& url)> OnDocumentComplete;
    std::function<void(const std::string& url, std::int32_t statusCode)> OnNavigateError;

    // Tests: decides how each accepted navigation ends, in place of the fetch; returns 0 for success, else the
    // status code of the failure.
    using Script = std::function<std::int32_t(const std::string& url)>;
    void SetScript(Script script) { script_ = std::move(script); }

    // True for an http: or https: address with a host.
    static bool AcceptedAddress(std::string_view url);
    // The host part of an accepted address ("" for anything else).
    static std::string HostOf(std::string_view url);
    // The text of the page's <title>, blanks folded, as UTF-8 (a page that is not UTF-8 is read as GBK); "" when
    // it has none.
    static std::string TitleOf(std::string_view html);

    void Paint(Canvas& canvas, const RectI& bounds) override;

private:
    void Finish(std::uint64_t generation, std::string url, std::int32_t status, std::string title);

    std::string location_;
    std::string host_;
    std::string title_;
    HttpFetcher* fetcher_ = nullptr;
    HtmlDocument document_;
    Script script_;
    std::uint64_t generation_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0); // posted events check it before touching the panel
};

} // namespace plat

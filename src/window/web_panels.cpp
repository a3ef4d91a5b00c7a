/*
 * Connects the two web panels of the main window to their events and fills the tooltips of the
 * doubling pictures. WireWebPanels has to run before a page is requested, since it supplies the
 * fetcher and the handlers. ShowAdvertisement then starts the first panel, and its completion or
 * error handler places or hides it.
 */
#include "window/web_panels.h"

#include "client/client.h"
#include "table/layout.h"

namespace qm {

void WebBrowser1_DownloadComplete(Client& c) {
    // Attached to the document at each completed download rather than once during wiring.
    MainFormOf(c).WebBrowser1.Document().OnContextMenu = M_Dom_oncontextmenu;
}

void WebBrowser2_DownloadComplete(Client& c) {
    MainFormOf(c).WebBrowser2.Document().OnContextMenu = M_Dom_oncontextmenu;
}

bool M_Dom_oncontextmenu() {
    return false;
}

void WebBrowser1_DocumentComplete(Client& c) {
    // After a failed navigation the error handler has hidden the panel, and a document completing
    // later must not show it again.
    if (c.window.AdNavigateFailed != 0) return;
    MainForm& f = MainFormOf(c);
    // Sits 2 units inside the bird picture's corner, and follows wherever the layout put that
    // picture.
    f.WebBrowser1.SetTop(f.Bird.Top() + 2);
    f.WebBrowser1.SetLeft(f.Bird.Left() + 2);
    f.WebBrowser1.ZOrder(0);
    f.WebBrowser1.SetVisible(true);
}

void WebBrowser1_NavigateError(Client& c) {
    MainFormOf(c).WebBrowser1.SetVisible(false);
    c.window.AdNavigateFailed = -1;
}

void WebBrowser2_NavigateError(Client& c) {
    MainFormOf(c).WebBrowser2.SetVisible(false);
}

void imgBeishu_MouseMove(Client& c) {
    // Without a doubling factor the tooltips stay as they are.
    if (c.link.DiceDouble == 0) return;
    MainForm& f = MainFormOf(c);
    // Built from the label at each move, so it follows the current caption: with "2" the tip ends
    // in ×2. Picture and label get the same text.
    const std::string tip = DiceDoubleTip + f.lblDifen.Caption();
    f.imgBeishu.SetToolTipText(tip);
    f.lblDifen.SetToolTipText(tip);
}

void Imgwealth_MouseMove(Client& c) {
    if (c.link.WealthFactor == 0) return;
    MainForm& f = MainFormOf(c);
    const std::string tip = WealthDoubleTip + f.lbwealth.Caption();
    f.Imgwealth.SetToolTipText(tip);
    f.lbwealth.SetToolTipText(tip);
}

void ShowAdvertisement(Client& c, const std::string& url) {
    MainForm& f = MainFormOf(c);
    // The panel itself refuses (and keeps hidden) anything but an http or https address.
    if (!plat::WebBrowser::AcceptedAddress(url)) return;
    f.WebBrowser1.Navigate(url);
    f.WebBrowser1.SetVisible(true);
}

void WireWebPanels(Client& c) {
    MainForm& f = MainFormOf(c);
    // The handlers keep this pointer, so the client must outlive the panels' events.
    Client* cp = &c;
    f.WebBrowser1.SetFetcher(c.platform.http);
    f.WebBrowser2.SetFetcher(c.platform.http);
    f.WebBrowser1.OnDownloadComplete = [cp] { WebBrowser1_DownloadComplete(*cp); };
    f.WebBrowser2.OnDownloadComplete = [cp] { WebBrowser2_DownloadComplete(*cp); };
    f.WebBrowser1.OnDocumentComplete = [cp](const std::string&) { WebBrowser1_DocumentComplete(*cp); };
    f.WebBrowser1.OnNavigateError = [cp](const std::string&, std::int32_t) { WebBrowser1_NavigateError(*cp); };
    f.WebBrowser2.OnNavigateError = [cp](const std::string&, std::int32_t) { WebBrowser2_NavigateError(*cp); };
}

} // namespace qm

// The two web panels of the main window — the advertisement panel WebBrowser1 on the bird spot and the seat-shuffle
// page WebBrowser2 — and the tooltips of the two doubling pictures.
#pragma once
#include <string>

namespace qm {

struct Client;

inline constexpr const char* DiceDoubleTip = "骰子加倍 ×";
inline constexpr const char* WealthDoubleTip = "财富加倍 ×";

void WebBrowser1_DownloadComplete(Client& c);
void WebBrowser2_DownloadComplete(Client& c);
void WebBrowser1_DocumentComplete(Client& c);
void WebBrowser1_NavigateError(Client& c);
void WebBrowser2_NavigateError(Client& c);
// M_Dom_1_oncontextmenu / M_Dom_2_oncontextmenu: false cancels the page's context menu.
bool M_Dom_oncontextmenu();
void imgBeishu_MouseMove(Client& c);
void Imgwealth_MouseMove(Client& c);
// The login result's advertisement: WebBrowser1 navigates to the address (only http and https are taken) and
// shows.
void ShowAdvertisement(Client& c, const std::string& url);
// Wires the panels' events.
void WireWebPanels(Client& c);

} // namespace qm

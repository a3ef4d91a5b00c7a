#include "window/small_windows.h"

#include "link/link_hooks.h"
#include "settle/settlement.h"
#include "table/layout.h"
#include "window/chat_input.h"
#include "window/client.h"
#include "window/huifu.h"
#include "window/player_card.h"
#include "window/popups.h"
#include "window/reconnect.h"
#include "window/talk.h"
#include "window/vos_set.h"
#include "window/web_panels.h"

namespace qm {

namespace {

// The form of a small window when it exists; `make` creates it first.
plat::Form* PopupForm(Client& c, Popup which, bool make) {
    SmallWindows& s = c.small;
    switch (which) {
    case Popup::Talk:
        return make ? &TalkWindow(c) : s.Talk.get();
    case Popup::huifu:
        return make ? &HuifuWindow(c) : s.huifu.get();
    case Popup::VosSet:
        return make ? &VosSetWindow(c) : s.VosSet.get();
    case Popup::Information:
        return make ? &InformationWindow(c) : s.Information.get();
    case Popup::Score:
        return make ? ScoreWindow(c) : c.settle.Score.get();
    case Popup::Hero:
        return make ? HeroWindow(c) : c.settle.Hero.get();
    }
    return nullptr;
}

template <typename F, typename G> void Fill(F& hook, G&& fn) {
    if (!hook) hook = std::forward<G>(fn);
}

} // namespace

SmallWindows::SmallWindows() = default;
SmallWindows::~SmallWindows() = default;

void HidePopup(Client& c, Popup which) {
    if (!c.platform.desktop) return;
    // The settlement's windows are made by their own folder; hiding one that was never made does nothing.
    const bool make = which != Popup::Score && which != Popup::Hero;
    if (plat::Form* f = PopupForm(c, which, make)) f->Hide();
}

void UnloadPopup(Client& c, Popup which) {
    plat::Form* f = PopupForm(c, which, false);
    if (f != nullptr && f->Loaded()) f->Unload();
}

bool PopupVisible(Client& c, Popup which) {
    const plat::Form* f = PopupForm(c, which, false);
    return f != nullptr && f->Loaded() && f->Visible();
}

void ShowPopupAt(Client& c, Popup which, float left, float top) {
    if (!c.platform.desktop) return;
    plat::Form* f = PopupForm(c, which, true);
    if (f == nullptr) return;
    f->Show();
    f->SetTopmost(true);
    f->SetTop(top);
    f->SetLeft(left);
}

void WireSmallWindows(Client& c) {
    if (!c.mainForm) return;
    MainForm& f = *c.mainForm;
    Client* cp = &c;
    Fill(f.Chat.OnKeyPress, [cp](int& keyAscii) { Chat_KeyPress(*cp, keyAscii); });
    Fill(f.Chat.OnChange, [cp] { Chat_Change(*cp); });
    Fill(f.Chat.OnGotFocus, [cp] { Chat_GotFocus(*cp); });
    Fill(f.Chat.OnLostFocus, [cp] { Chat_LostFocus(*cp); });
    Fill(f.Tou.OnClick, [cp](int index) { Tou_Click(*cp, index); });
    auto hover = [cp](int index, int, int, float, float) { Tou_MouseMove(*cp, index); };
    Fill(f.Tou.OnMouseMove, hover);
    Fill(f.Nid.OnMouseMove, hover);
    Fill(f.Cash.OnMouseMove, hover);
    Fill(f.Level.OnMouseMove, hover);
    Fill(f.Lbchat.OnClick, [cp] { Lbchat_Click(*cp); });
    Fill(f.imgword1.OnClick, [cp] { imgword1_Click(*cp); });
    Fill(f.imgword2.OnClick, [cp] { imgword2_Click(*cp); });
    Fill(f.imgword1.OnMouseMove, [cp](int, int, float, float) { imgword1_MouseMove(*cp); });
    Fill(f.imgword2.OnMouseMove, [cp](int, int, float, float) { imgword2_MouseMove(*cp); });
    Fill(f.imgBeishu.OnMouseMove, [cp](int, int, float, float) { imgBeishu_MouseMove(*cp); });
    Fill(f.Imgwealth.OnMouseMove, [cp](int, int, float, float) { Imgwealth_MouseMove(*cp); });
    WireWebPanels(c);

    LinkHooks& h = c.link.Hooks;
    Fill(h.AddChatHistory, [cp](const std::string& line) { AddChatHistoryLine(*cp, line); });
    Fill(h.QuickPhrase, [cp](int list, int index) { return QuickPhraseText(*cp, list, index); });
    Fill(h.SeatClick, [cp](int view) { Tou_Click(*cp, view); });
    Fill(h.SeatHover, [cp](int view) { Tou_MouseMove(*cp, view); });
    Fill(h.LoadReconnectWindow, [cp] { LoadReconnectWindow(*cp); });
    Fill(h.ShowAdvertisement, [cp](const std::string& url) { ShowAdvertisement(*cp, url); });
    // Leaving the table empties the chat history too (a history never made has nothing to empty).
    h.ClearWindowForHall = [cp, rest = h.ClearWindowForHall] {
        if (rest) rest();
        if (cp->small.Talk) cp->small.Talk->Text1.Clear();
    };
    Fill(c.settle.UnloadChatWindows, [cp] {
        UnloadPopup(*cp, Popup::Talk);
        UnloadPopup(*cp, Popup::huifu);
        UnloadPopup(*cp, Popup::Information);
    });
}

} // namespace qm

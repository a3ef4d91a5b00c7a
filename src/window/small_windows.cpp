/*
 * Gives the rest of the table one way to hide, unload, test and place its popups by a Popup value,
 * and wires the main window's events that lead to them. PopupForm turns the value into a form,
 * either making it or returning null when it was never made. The table's own popups are held in
 * c.small, while Score and Hero belong to c.settle.
 */
#include "window/small_windows.h"

#include "client/client.h"
#include "settle/settlement.h"
#include "table/layout.h"
#include "window/chat_input.h"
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

} // namespace

// Defined here because the unique_ptr members need the complete form classes, which the header
// only declares; that is also why reconnect.h is included.
SmallWindows::SmallWindows() = default;
SmallWindows::~SmallWindows() = default;

void HidePopup(Client& c, Popup which) {
    // The settlement's windows are made by their own folder; hiding one that was never made does nothing.
    const bool make = which != Popup::Score && which != Popup::Hero;
    if (plat::Form* f = PopupForm(c, which, make)) f->Hide();
}

void UnloadPopup(Client& c, Popup which) {
    plat::Form* f = PopupForm(c, which, false);
    // Uses make = false, so unloading never creates a window just to drop it.
    if (f != nullptr && f->Loaded()) f->Unload();
}

bool PopupVisible(Client& c, Popup which) {
    const plat::Form* f = PopupForm(c, which, false);
    // Loaded is asked before Visible, so a form that exists but is not loaded counts as hidden.
    return f != nullptr && f->Loaded() && f->Visible();
}

void ShowPopupAt(Client& c, Popup which, float left, float top) {
    plat::Form* f = PopupForm(c, which, true);
    f->Show();
    f->SetTopmost(true);
    // The position is written after Show, so it overrides any place the form took while being
    // shown.
    f->SetTop(top);
    f->SetLeft(left);
}

void WireSmallWindows(Client& c) {
    MainForm& f = MainFormOf(c);
    // The handlers keep this pointer, so the Client must stay at the same address for as long as
    // the form can raise events.
    Client* cp = &c;
    f.Chat.OnKeyPress = [cp](int& keyAscii) { Chat_KeyPress(*cp, keyAscii); };
    f.Chat.OnChange = [cp] { Chat_Change(*cp); };
    f.Chat.OnGotFocus = [cp] { Chat_GotFocus(*cp); };
    f.Chat.OnLostFocus = [cp] { Chat_LostFocus(*cp); };
    f.Tou.OnClick = [cp](int index) { Tou_Click(*cp, index); };
    // Picture and labels share one handler and pass their own index, so hovering any of them acts
    // like hovering Tou with that index.
    auto hover = [cp](int index, int, int, float, float) { Tou_MouseMove(*cp, index); };
    f.Tou.OnMouseMove = hover;
    f.Nid.OnMouseMove = hover;
    f.Cash.OnMouseMove = hover;
    f.Level.OnMouseMove = hover;
    f.Lbchat.OnClick = [cp] { Lbchat_Click(*cp); };
    f.imgword1.OnClick = [cp] { imgword1_Click(*cp); };
    f.imgword2.OnClick = [cp] { imgword2_Click(*cp); };
    f.imgword1.OnMouseMove = [cp](int, int, float, float) { imgword1_MouseMove(*cp); };
    f.imgword2.OnMouseMove = [cp](int, int, float, float) { imgword2_MouseMove(*cp); };
    f.imgBeishu.OnMouseMove = [cp](int, int, float, float) { imgBeishu_MouseMove(*cp); };
    f.Imgwealth.OnMouseMove = [cp](int, int, float, float) { Imgwealth_MouseMove(*cp); };
    WireWebPanels(c);
}

} // namespace qm

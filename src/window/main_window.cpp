#include "window/main_window.h"

#include "link/scheduler.h"
#include "link/window_hooks.h"
#include "platform/ui/desktop.h"
#include "platform/ui/message_box.h"
#include "settle/round_history.h"
#include "settle/score_forms.h"
#include "settle/settlement.h"
#include "table/layout.h"
#include "table/pictures.h"
#include "table/sound.h"
#include "window/client.h"
#include "window/exit_windows.h"
#include "window/input.h"
#include "window/keys.h"
#include "window/skin.h"
#include "window/small_windows.h"
#include "window/startup.h"
#include "window/toolbar.h"
#include "window/window_controls.h"

namespace qm {

namespace {
// Sets a hook only when no other folder has bound it.
template <typename F, typename G> void Fill(F& hook, G&& fn) {
    if (!hook) hook = std::forward<G>(fn);
}
} // namespace

void ClearMainWindowForHall(Client& c) {
    UnloadExitWindow(c);
    UnloadOtherExitWindow(c);
    c.window.Word1Hover = 0;
    c.window.Word2Hover = 0;
    ClearRoundBoards(c);
    if (HeroForm* h = c.settle.Hero.get()) {
        for (plat::Image* im : h->Tou.Elements())
            im->SetPicture({});
        for (plat::Label* lb : h->ID.Elements())
            lb->SetCaption("");
        h->Hide();
    }
    if (ScoreForm* s = c.settle.Score.get()) {
        for (plat::Image* im : s->Tou.Elements())
            im->SetPicture({});
        for (plat::Label* lb : s->ID.Elements())
            lb->SetCaption("");
        for (plat::ListBox* list : s->State.Elements())
            list->Clear();
        s->Hide();
    }
    if (!c.mainForm) return;
    MainForm& f = *c.mainForm;
    for (plat::Image* im : f.Tou.Elements())
        im->SetPicture({});
    for (auto* labels : {&f.Nid, &f.Cash, &f.Level})
        for (plat::Label* lb : labels->Elements())
            lb->SetCaption("");
    for (plat::Image* im : f.operZ.Elements())
        im->SetVisible(false);
    for (plat::Image* im : f.Speak.Elements())
        im->SetVisible(false);
    f.Words.SetVisible(false);
    f.QVP_Image.SetVisible(false);
    for (plat::Image* im : f.QV_Image.Elements())
        im->SetVisible(false);
    f.imgTol.SetVisible(false);
    for (plat::Image* im : f.OK.Elements())
        im->SetVisible(false);
    f.Chat.SetText("");
    f.lbwealth.SetVisible(false);
    f.Imgwealth.SetVisible(false);
    LoadGifResource(c.pictures.ButtonPictures[4], "GIF", f.AnNiu[2]);
}

void WireMainForm(Client& c) {
    MainForm& f = MainFormOf(c);
    Client* cp = &c;
    f.OnLoad = [cp] { MainForm_Form_Load(*cp); };
    f.OnResize = [cp] { MainForm_Form_Resize(*cp); };
    f.OnUnload = [cp](int& cancel) { MainForm_Form_Unload(*cp, cancel); };
    f.OnKeyDown = [cp](int& key, int shift) { MainForm_Form_KeyDown(*cp, key, shift); };
    f.OnMouseMove = [cp](int, int, float, float) { MainForm_Form_MouseMove(*cp); };

    f.Pic1.OnMouseMove = [cp](int b, int s, float x, float y) { Pic1_MouseMove(*cp, b, s, x, y); };
    f.Pic1.OnMouseDown = [cp](int b, int, float, float) { Pic1_MouseDown(*cp, b); };
    f.Pic1.OnKeyDown = [cp](int& key, int shift) { Pic1_KeyDown(*cp, key, shift); };
    f.Pic2.OnKeyDown = [cp](int& key, int shift) { Pic2_KeyDown(*cp, key, shift); };
    f.Sysmsg.OnKeyDown = [cp](int i, int& key, int shift) { Sysmsg_KeyDown(*cp, i, key, shift); };
    f.Chat.OnKeyDown = [cp](int& key, int shift) { Chat_KeyDown(*cp, key, shift); };

    f.MJ_Image.OnMouseDown = [cp](int i, int b, int, float, float) { MJ_Image_MouseDown(*cp, i, b); };
    f.MJ_Image.OnMouseMove = [cp](int i, int, int, float, float) { MJ_Image_MouseMove(*cp, i); };
    f.Operation.OnClick = [cp](int i) { Operation_Click(*cp, i); };
    f.Gang.OnClick = [cp](int i) { Gang_Click(*cp, i); };
    f.Chi.OnClick = [cp](int i) { Chi_Click(*cp, i); };
    f.operZ.OnClick = [cp](int i) { operZ_Click(*cp, i); };
    f.operZ.OnMouseMove = [cp](int i, int, int, float, float) { operZ_MouseMove(*cp, i); };
    f.AnNiu.OnClick = [cp](int i) { AnNiu_Click(*cp, i); };
    f.AnNiu.OnMouseMove = [cp](int i, int, int, float, float) { AnNiu_MouseMove(*cp, i); };
    f.imgLocation.OnMouseMove = [cp](int, int, float, float) { imgLocation_MouseMove(*cp); };
}

void WireChrome(Client& c) {
    if (!c.parts.Controls) return;
    WindowControls& k = *c.parts.Controls;
    Client* cp = &c;
    k.ImgClose.OnClick = [cp](int i) { ImgClose_Click(*cp, i); };
    k.ImgClose.OnMouseDown = [cp](int i, int b, int, float, float) { ImgClose_MouseDown(*cp, i, b); };
    k.ImgClose.OnMouseMove = [cp](int i, int, int, float, float) { ImgClose_MouseMove(*cp, i); };
    k.ImgClose.OnMouseUp = [cp](int i, int, int, float, float) { ImgClose_MouseUp(*cp, i); };
    k.ImgMin.OnClick = [cp](int i) { ImgMin_Click(*cp, i); };
    k.ImgMin.OnMouseDown = [cp](int i, int b, int, float, float) { ImgMin_MouseDown(*cp, i, b); };
    k.ImgMin.OnMouseMove = [cp](int i, int, int, float, float) { ImgMin_MouseMove(*cp, i); };
    k.ImgMin.OnMouseUp = [cp](int i, int, int, float, float) { ImgMin_MouseUp(*cp, i); };
    k.LbMove.OnMouseDown = [cp](int b, int, float, float) { LbMove_MouseDown(*cp, b); };
    k.LbMove.OnMouseMove = [cp](int, int, float, float) { LbMove_MouseMove(*cp); };
    k.TimerShuffle.OnTimer = [cp] { TimerShuffle_Timer(*cp); };
}

void InstallMainWindowHooks(Client& c) {
    Client* cp = &c;
    LinkHooks& h = c.link.Hooks;
    auto form = [cp]() -> MainForm& { return MainFormOf(*cp); };
    Fill(h.KeyDown, [cp](int key) { Pic1_KeyDown(*cp, key, 0); });
    Fill(h.StartSeatShuffle, [cp] { StartSeatShuffle(*cp); });
    Fill(h.StopSeatShuffle, [cp] { StopSeatShuffle(*cp); });
    Fill(h.MinimizeMainForm, [form] { form().SetWindowState(plat::vbMinimized); });
    Fill(h.UnloadVisibleExitWindow, [cp] {
        if (ExitWindowVisible(*cp)) UnloadExitWindow(*cp);
    });
    // Leaving the table: what the small windows clear already runs first, then the main window's part.
    h.ClearWindowForHall = [cp, rest = h.ClearWindowForHall] {
        if (rest) rest();
        ClearMainWindowForHall(*cp);
    };

    SeatCommandHooks& s = c.seats.Hooks;
    Fill(s.PlaceShuffle, [cp] { PlaceSeatShuffle(*cp); });
    Fill(s.StartShuffle, [cp] { StartSeatShuffle(*cp); });
    Fill(s.ShuffleRunning, [cp] {
        return cp->parts.Controls &&
               (cp->parts.Controls->TimerShuffle.Enabled() || cp->parts.Controls->LblShuffle.Visible());
    });
    Fill(s.StopShuffleTimer, [cp] {
        if (cp->parts.Controls) cp->parts.Controls->TimerShuffle.SetEnabled(false);
    });
    Fill(s.HideShuffle, [cp] {
        if (!cp->parts.Controls) return;
        cp->parts.Controls->LblShuffle.SetVisible(false);
        cp->parts.Controls->ImgShuffle.SetVisible(false);
    });
    Fill(s.ShowOtherExit, [cp](const std::string& caption) { ShowOtherExit(*cp, caption); });
    Fill(s.MainFormMinimized, [form] { return form().WindowState() == plat::vbMinimized; });
    Fill(s.MainFormNormal, [form] { return form().WindowState() == plat::vbNormal; });
    Fill(s.NormalizeMainForm, [form] { form().SetWindowState(plat::vbNormal); });
    Fill(s.ActivateMainForm, [form] { form().Show(); });
    Fill(s.UnloadMainForm, [form] { form().Unload(); });
    Fill(s.PropAllowed, [cp] { return cp->window.PropAllowed == 1; });
    // The link's own bindings fill every hook still empty.
    InstallWindowHooks(c);
}

} // namespace qm

/*
 * Connects the main window's controls to the procedures that handle them, and returns the window
 * to its blank state when the player leaves the table. The wiring comes in two steps, because the
 * frame's own controls are made later than the table's. The handlers are thin: they hold a pointer
 * to the one Client, drop the event arguments their procedure has no use for and pass on the rest.
 * The clearing reaches beyond the main window to the round list, the settlement sheet and the chat
 * history, as far as these have been made.
 */
#include "window/main_window.h"

#include "client/client.h"
#include "link/scheduler.h"
#include "platform/ui/desktop.h"
#include "platform/ui/message_box.h"
#include "settle/round_history.h"
#include "settle/score_forms.h"
#include "settle/settlement.h"
#include "table/layout.h"
#include "table/pictures.h"
#include "table/sound.h"
#include "window/exit_windows.h"
#include "window/input.h"
#include "window/keys.h"
#include "window/skin.h"
#include "window/small_windows.h"
#include "window/startup.h"
#include "window/talk.h"
#include "window/toolbar.h"
#include "window/window_controls.h"

namespace qm {

// Blanks contents as well as hiding windows, because the forms live on and would otherwise show
// the last table's players at the next one.
void ClearMainWindowForHall(Client& c) {
    UnloadExitWindow(c);
    UnloadOtherExitWindow(c);
    // The two hover marks go back to 0 along with the windows, so no quick phrase counts as
    // hovered at the next table.
    c.window.Word1Hover = 0;
    c.window.Word2Hover = 0;
    ClearRoundBoards(c);
    // The round list is made on demand. Reading the pointer directly leaves a list that was never
    // made unmade; one that exists is emptied first and then hidden, not unloaded.
    if (HeroForm* h = c.settle.Hero.get()) {
        for (plat::Image* im : h->Tou.Elements())
            im->SetPicture({});
        for (plat::Label* lb : h->ID.Elements())
            lb->SetCaption("");
        h->Hide();
    }
    // Same treatment as the round list, with the State lists emptied too.
    if (ScoreForm* s = c.settle.Score.get()) {
        for (plat::Image* im : s->Tou.Elements())
            im->SetPicture({});
        for (plat::Label* lb : s->ID.Elements())
            lb->SetCaption("");
        for (plat::ListBox* list : s->State.Elements())
            list->Clear();
        s->Hide();
    }
    // A chat history never made has nothing to empty.
    if (c.small.Talk) c.small.Talk->Text1.Clear();
    MainForm& f = MainFormOf(c);
    for (plat::Image* im : f.Tou.Elements())
        im->SetPicture({});
    // The three arrays have the same type, so one loop over their addresses serves them. Another
    // array can join only if it holds labels too.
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
    // Drops a half-typed message, so that it does not turn up at the next table.
    f.Chat.SetText("");
    f.lbwealth.SetVisible(false);
    f.Imgwealth.SetVisible(false);
    // Puts picture 4 of the button set back on toolbar button 2, whatever picture it was showing.
    LoadGifResource(c.pictures.ButtonPictures[4], "GIF", f.AnNiu[2]);
}

// The handlers keep a raw pointer to the client, so the client must not move or be destroyed while
// the form can still raise events. Assigning a handler replaces the one before it, so wiring twice
// does not make an event run twice.
void WireMainForm(Client& c) {
    MainForm& f = MainFormOf(c);
    Client* cp = &c;
    f.OnLoad = [cp] { MainForm_Form_Load(*cp); };
    f.OnResize = [cp] { MainForm_Form_Resize(*cp); };
    f.OnUnload = [cp](int& cancel) { MainForm_Form_Unload(*cp, cancel); };
    // The form offers the key by reference, but the key procedures take it by value, so they
    // cannot change or swallow the key for the code that raised the event.
    f.OnKeyDown = [cp](int& key, int shift) { MainForm_Form_KeyDown(*cp, key, shift); };
    f.OnMouseMove = [cp](int, int, float, float) { MainForm_Form_MouseMove(*cp); };

    f.Pic1.OnMouseMove = [cp](int b, int s, float x, float y) { Pic1_MouseMove(*cp, b, s, x, y); };
    f.Pic1.OnMouseDown = [cp](int b, int, float, float) { Pic1_MouseDown(*cp, b); };
    f.Pic1.OnKeyDown = [cp](int& key, int shift) { Pic1_KeyDown(*cp, key, shift); };
    f.Pic2.OnKeyDown = [cp](int& key, int shift) { Pic2_KeyDown(*cp, key, shift); };
    // Events of a control array carry the element's index first, so one handler serves its
    // elements, and the index tells the procedure which one was meant.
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

// Before the frame's controls exist this returns without wiring anything and leaves no note of it,
// so it has to be called after they are made.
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
    // The pointer position is not passed on: the drag procedure receives nothing but the client.
    k.LbMove.OnMouseMove = [cp](int, int, float, float) { LbMove_MouseMove(*cp); };
    // The caption lies over the left of the drag bar: a press on it drags the window too.
    k.lcaption.OnMouseDown = [cp](int b, int, float, float) { LbMove_MouseDown(*cp, b); };
    k.TimerShuffle.OnTimer = [cp] { TimerShuffle_Timer(*cp); };
}

void HideDecisionButtons(Client& c) {
    for (plat::Image* im : MainFormOf(c).operZ.Elements())
        im->SetVisible(false);
}

// A window that is loaded but hidden stays loaded here, unlike in ClearMainWindowForHall, which
// unloads without asking whether it shows.
void UnloadVisibleExitWindow(Client& c) {
    if (ExitWindowVisible(c)) UnloadExitWindow(c);
}

} // namespace qm

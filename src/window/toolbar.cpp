/*
 * Runs the toolbar buttons, the hover pictures and the seat-shuffle display of the main window.
 * AnNiu_MouseMove sets a button's hover flag and picture, and Pic1_MouseMove puts both back once
 * the pointer is over the table, so the two depend on the flags in c.window. AnNiu_Click sends a
 * click to the chat, popup, ready, minimise or exit action. The ready action can start the seat
 * shuffle, whose controls live in c.parts.Controls; the shuffle functions do nothing to those
 * controls while that pointer is null.
 */
#include "window/toolbar.h"

#include "client/client.h"
#include "link/hall_link.h"
#include "platform/core/shell.h"
#include "platform/core/text.h"
#include "settle/prop_bridge.h"
#include "settle/settlement.h"
#include "table/layout.h"
#include "table/packet.h"
#include "table/pictures.h"
#include "table/resets.h"
#include "table/tile_flight.h"
#include "window/chat_input.h"
#include "window/exit_windows.h"
#include "window/keys.h"
#include "window/popups.h"
#include "window/skin.h"
#include "window/window_controls.h"

namespace qm {

namespace {

// The entry is a position in ButtonPictures, which yields the resource to load; it is not a
// resource number itself.
void LoadButtonPicture(Client& c, int index, int entry) {
    LoadGifResource(c.pictures.ButtonPictures[entry], "GIF", MainFormOf(c).AnNiu[index]);
}

// Screen twips of a point of the table surface.
float TableLeftTwips(Client& c) {
    return MainFormOf(c).Left() + MainFormOf(c).Pic1.Left();
}
float TableTopTwips(Client& c) {
    return MainFormOf(c).Top() + MainFormOf(c).Pic1.Top();
}

bool Shown(Client& c, Popup which) {
    return PopupVisible(c, which);
}

// Does one of two jobs for button 2. If a player has left, it resets the table and goes back to
// the hall; otherwise it locks the button, clears the table if that is still due, and tells the
// server side that this seat is ready. The leave test must stay ahead of the lock test, since the
// button is normally locked by the time someone leaves.
void ReadyOrLeave(Client& c) {
    LinkState& L = c.link;
    if (L.PlayerLeft != 0) {
        L.TableReset = 0;
        ResetTableForHall(c);
        ResetGameState(c);
        ResetTableView(c);
        if (FindHallWindow(c) != 0) MainFormOf(c).SetWindowState(plat::vbMinimized);
        RestoreHallWindow(c);
        return;
    }
    if (c.window.AnNiuLocked[2]) return;
    MainForm& f = MainFormOf(c);
    // Must be zero before the picture is chosen on the next line: ButtonNormalPicture then gives
    // entry 6 instead of 4.
    L.NotYetStarted = 0;
    LoadButtonPicture(c, 2, ButtonNormalPicture(c, 2));
    L.ReadyTimerOn = false;
    f.Number.SetVisible(false);
    f.Time_Img.SetVisible(false);
    c.window.AnNiuLocked[2] = true;
    // The table is cleared once; the -1 set below makes a later ready skip this until the leave
    // branch sets the flag to 0 again.
    if (L.TableReset == 0) {
        ClearTable(c);
        ResetTableView(c);
        ResetHandState(c);
        L.TableReset = -1;
    }
    CommandRecord cmd;
    cmd.Cmd = CmdTableState;
    // The seat flag has to be read here, because the shuffle branch below sets the flags of all
    // four views to 0.
    cmd.Seat = c.table.SeatView[0].SeatFlag;
    cmd.Arg[3] = 1;
    SendCommand(c, cmd);
    if (L.ShufflePending != 0 && L.ShuffleMode != 0) {
        for (int v = 0; v <= 3; ++v)
            c.table.SeatView[v].SeatFlag = 0;
        StartSeatShuffle(c);
        L.ShufflePending = 0;
    }
}

} // namespace

// Normal and hover pictures sit in pairs, normal first. Buttons 0 and 1 give entries 0 and 2, and
// button 2 owns two pairs, 4 before the first round starts and 6 afterwards. That extra pair
// shifts the later buttons by two: button 3 gives 8 and button 8 gives 18.
int ButtonNormalPicture(const Client& c, int index) {
    if (index <= 1) return 2 * index;
    if (index == 2) return c.link.JuNum < 1 && c.link.NotYetStarted != 0 ? 4 : 6;
    return 2 * index + 2;
}

int ButtonHoverPicture(const Client& c, int index) {
    return ButtonNormalPicture(c, index) + 1;
}

void AnNiu_Click(Client& c, int index) {
    if (index < 0 || index > 8) return;
    // The ready button checks its lock itself: after a player left it leads back to the hall even locked.
    if (index != 2 && c.window.AnNiuLocked[index]) return;
    MainForm& f = MainFormOf(c);
    switch (index) {
    case 0:
        SendTypedChat(c); // as Enter sends it, without the flood guard of the chat box
        break;
    case 1:
        if (Shown(c, Popup::Talk)) {
            HidePopup(c, Popup::Talk);
        } else {
            float left = 0, top = 0;
            ChatWindowPlace(c, c.window.ScaleY >= 1, left, top);
            ShowPopupAt(c, Popup::Talk, left, top);
        }
        break;
    case 2:
        ReadyOrLeave(c);
        break;
    case 3:
        if (Shown(c, Popup::VosSet)) {
            HidePopup(c, Popup::VosSet);
        } else {
            plat::Image& b = f.AnNiu[3];
            const float upp = 15.0f; // table pixels to twips
            // The window is 331 pixels high (4965 twips in VosSetForm), so its lower edge meets
            // the top of the button. For a button top of 600 the offset from the table top is (600
            // - 331) * 15 = 4035 twips.
            ShowPopupAt(c, Popup::VosSet, TableLeftTwips(c) + b.Left() * upp, TableTopTwips(c) + (b.Top() - 331) * upp);
        }
        break;
    case 4:
        // The popups are hidden one by one before the main window is minimised.
        HidePopup(c, Popup::Hero);
        HidePopup(c, Popup::Score);
        HidePopup(c, Popup::Talk);
        HidePopup(c, Popup::huifu);
        HidePopup(c, Popup::VosSet);
        f.SetWindowState(plat::vbMinimized);
        break;
    case 5:
        if (Shown(c, Popup::Score)) {
            HidePopup(c, Popup::Score);
        } else {
            // Score and hero board exclude each other: opening either one hides the other first.
            HidePopup(c, Popup::Hero);
            // While a hand is being played its round has no result yet, so the previous one is
            // shown: with JuNum 3 that is round 2 during the hand and round 3 after it.
            const int round = c.link.HandInProgress != 0 ? c.link.JuNum - 1 : c.link.JuNum;
            ShowRoundScore(c, round);
        }
        break;
    case 6:
        if (Shown(c, Popup::Hero)) {
            HidePopup(c, Popup::Hero);
        } else {
            HidePopup(c, Popup::Score);
            ShowHeroBoard(c);
        }
        break;
    case 7:
        if (c.platform.shell) c.platform.shell->OpenUrl(c.window.WebSite + GameInfoPath);
        break;
    case 8:
        if (PropActive(c)) PropSetBankState(c, 2);
        ToggleExitWindow(c);
        break;
    default:
        break;
    }
}

void AnNiu_MouseMove(Client& c, int index) {
    // The hover flag keeps the picture from being loaded again at each further move over the same
    // button.
    if (index < 0 || index > 8 || c.window.AnNiuHover[index]) return;
    c.window.AnNiuHover[index] = true;
    LoadButtonPicture(c, index, ButtonHoverPicture(c, index));
}

// Undoes whatever hovering changed elsewhere: toolbar pictures, a raised hand tile, the
// information popup, and the decision, frame and bank pictures. It runs at each pointer move over
// the table, so the toolbar, decision and bank parts test a flag before loading anything.
void Pic1_MouseMove(Client& c, int /*button*/, int /*shift*/, float x, float y) {
    MainForm& f = MainFormOf(c);
    WindowState& w = c.window;
    for (int i = 0; i <= 8; ++i) {
        if (!w.AnNiuHover[i]) continue;
        w.AnNiuHover[i] = false;
        LoadButtonPicture(c, i, ButtonNormalPicture(c, i));
    }
    if (w.AnNiuLocked[2] && c.link.Watching == 0) {
        SeatViewRec& me = c.table.SeatView[0];
        const int first = me.FirstConcealed;
        if (first >= 0 && first <= 17) {
            // Keeps the hand inside slots 0 to 17, and writes the shortened count back to the seat
            // record. With first 14 and count 6 the last slot would be 19, so the count becomes 4
            // and the last slot 17. A count of 0 puts last below first and the loop does not run.
            if (first + me.ConcealedCount - 1 > 17) me.ConcealedCount = static_cast<Integer>(18 - first);
            const int last = first + me.ConcealedCount - 1;
            for (int s = first; s <= last; ++s) {
                const Integer image = me.Slot[s].ImageIndex;
                if (image < 0 || image > 135 || !f.MJ_Image.Exists(image)) continue;
                plat::Image& tile = f.MJ_Image[image];
                // A raised tile is recognised by its position alone, exactly 10 above HandTop, so
                // code that raises tiles must use the same offset.
                const bool raised = tile.Top() == float(me.HandTop - 10);
                // The extra 10 below covers the strip the tile left when it rose. Without it, a
                // pointer at the lower edge of the resting tile would count as outside and the
                // tile would drop under it.
                const bool inside = tile.Left() < x && x < tile.Left() + tile.Width() && tile.Top() < y &&
                                    y < tile.Top() + tile.Height() + 10;
                if (raised && !inside) {
                    tile.Move(tile.Left(), me.HandTop, tile.Width(), tile.Height());
                    // At most one tile is lowered per move; another raised tile waits for the next
                    // one.
                    break;
                }
            }
        }
    }
    if (PopupVisible(c, Popup::Information)) HidePopup(c, Popup::Information);
    RestoreDecisionPictures(c);
    RestoreChromePictures(c);
    if (w.BankHover != 0) {
        w.BankHover = 0;
        LoadGifResource(550, "GIF", f.Bank);
    }
}

void RestoreDecisionPictures(Client& c) {
    LinkState& L = c.link;
    MainForm& f = MainFormOf(c);
    const auto& dp = c.pictures.DecisionPictures;
    switch (L.DecisionHover) {
    case 1:
        // Button operZ(0) has a different normal picture in decision rounds 1 and 2; in any other
        // round it is left alone.
        if (L.DecisionRound == 1) LoadGifResource(dp[0], "GIF", f.operZ[0]);
        if (L.DecisionRound == 2) LoadGifResource(dp[1], "GIF", f.operZ[0]);
        break;
    case 2:
        LoadGifResource(dp[2], "GIF", f.operZ[1]);
        break;
    case 3:
        LoadGifResource(dp[3], "GIF", f.operZ[2]);
        break;
    default:
        break;
    }
    // Reset in every case, so repeated moves over the table load nothing more.
    L.DecisionHover = 0;
}

void imgLocation_MouseMove(Client& c) {
    MainForm& f = MainFormOf(c);
    WindowState& w = c.window;
    if (w.BankHover != 0) {
        w.BankHover = 0;
        LoadGifResource(550, "GIF", f.Bank);
    }
    if (w.Word1Hover == -1) {
        w.Word1Hover = 0;
        LoadGifResource(500, "GIF", f.imgword1);
    }
    if (w.Word2Hover == -1) {
        w.Word2Hover = 0;
        LoadGifResource(502, "GIF", f.imgword2);
    }
}

void TimerShuffle_Timer(Client& c) {
    if (!c.parts.Controls) return;
    // A reference into the link state, so the step survives between ticks. The text of the current
    // step is shown first and the step then advances, 3 wrapping to 0.
    Integer& step = c.link.ShuffleStep;
    if (step < 0 || step > 3) step = 0;
    c.parts.Controls->LblShuffle.SetCaption(c.window.ShuffleTexts[step]);
    step = static_cast<Integer>((step + 1) % 4);
}

void PlaceSeatShuffle(Client& c) {
    if (!c.parts.Controls) return;
    MainForm& f = MainFormOf(c);
    WindowControls& k = *c.parts.Controls;
    const plat::Single sx = c.window.ScaleX, sy = c.window.ScaleY;
    // Scaled to whole units: at 0.78125 the place is 106, 406 instead of 136, 520. The label and
    // web panel below are placed from this picture, so it has to move first.
    k.ImgShuffle.Move(float(plat::CInt(136 * sx)), float(plat::CInt(520 * sy)));
    k.LblShuffle.Move(k.ImgShuffle.Left(), k.ImgShuffle.Top() + float(plat::CInt(6 * sy)));
    f.WebBrowser2.Move(k.ImgShuffle.Left(), k.ImgShuffle.Top() + k.ImgShuffle.Height(), k.ImgShuffle.Width(),
                       2 * k.ImgShuffle.Height());
}

void StartSeatShuffle(Client& c) {
    if (!c.parts.Controls) return;
    WindowControls& k = *c.parts.Controls;
    k.ImgShuffle.SetVisible(true);
    k.LblShuffle.SetVisible(true);
    // Picture first, label second: each call brings its control to the front, and the text must
    // end up above its panel.
    k.ImgShuffle.ZOrder(0);
    k.LblShuffle.ZOrder(0);
    k.TimerShuffle.SetInterval(300);
    k.TimerShuffle.SetEnabled(true);
    k.LblShuffle.SetCaption(c.window.ShuffleTexts[0]);
    c.link.ShuffleStep = 0;
    // The panel itself refuses anything but an http or https address and then stays hidden.
    plat::WebBrowser& page = MainFormOf(c).WebBrowser2;
    page.Navigate(c.link.ShuffleAdUrl);
    if (plat::WebBrowser::AcceptedAddress(c.link.ShuffleAdUrl)) {
        page.ZOrder(0);
        page.SetVisible(true);
    }
}

bool SeatShuffleRunning(Client& c) {
    // Either sign is enough, so after StopSeatShuffleTimer alone this stays true while the text is
    // visible; HideSeatShuffle ends that.
    return c.parts.Controls && (c.parts.Controls->TimerShuffle.Enabled() || c.parts.Controls->LblShuffle.Visible());
}

void StopSeatShuffleTimer(Client& c) {
    if (c.parts.Controls) c.parts.Controls->TimerShuffle.SetEnabled(false);
}

// Leaves the timer and the web panel as they are, unlike StopSeatShuffle.
void HideSeatShuffle(Client& c) {
    if (!c.parts.Controls) return;
    c.parts.Controls->LblShuffle.SetVisible(false);
    c.parts.Controls->ImgShuffle.SetVisible(false);
}

void SetButtonPicture(Client& c, int button, int picture) {
    LoadGifResource(c.pictures.ButtonPictures[picture], "GIF", MainFormOf(c).AnNiu[button]);
}

bool ButtonShows(Client& c, int button, int picture) {
    // Decodes the wanted picture anew and compares it with the one on the button, so no record of
    // the last loaded entry is needed.
    const plat::Picture pic = DecodeResourcePicture(PictureId(c.pictures.ButtonPictures[picture]), "GIF");
    // A picture that does not load leaves the button as it is.
    return pic.Empty() || MainFormOf(c).AnNiu[button].Picture().SameAs(pic);
}

void StopSeatShuffle(Client& c) {
    // This panel belongs to the main form, so it is hidden even when the added controls do not
    // exist.
    MainFormOf(c).WebBrowser2.SetVisible(false);
    if (!c.parts.Controls) return;
    WindowControls& k = *c.parts.Controls;
    k.TimerShuffle.SetEnabled(false);
    k.ImgShuffle.SetVisible(false);
    k.LblShuffle.SetVisible(false);
}

} // namespace qm

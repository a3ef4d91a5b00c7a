/*
 * Fills the link's empty hooks with lambdas that act on the main window's controls, the button
 * pictures and the sound functions, so link code can reach them through LinkHooks. The lambdas
 * hold references to the client and its main form and read their state at each call, not at
 * installation. Both objects must therefore outlive the use of the hooks, and the form must exist
 * before InstallWindowHooks runs.
 */
#include "link/window_hooks.h"

#include "link/link_hooks.h"
#include "platform/ui/message_box.h"
#include "table/pictures.h"
#include "table/sound.h"
#include "window/client.h"

namespace qm {

namespace {
// A hook that is set stays bound, so a second installation does not rebind it to another form.
template <typename F, typename G> void Fill(F& hook, G&& fn) {
    if (!hook) hook = std::forward<G>(fn);
}
} // namespace

void InstallWindowHooks(Client& c) {
    if (!c.mainForm) return;
    LinkHooks& h = c.link.Hooks;
    MainForm& f = *c.mainForm;
    Fill(h.SysmsgClear, [&f](int list) { f.Sysmsg[list].Clear(); });
    Fill(h.SysmsgAdd, [&f](int list, const std::string& line) { f.Sysmsg[list].AddItem(line); });
    Fill(h.SysmsgCount, [&f](int list) { return f.Sysmsg[list].ListCount(); });
    Fill(h.SysmsgItem, [&f](int list, int item) { return f.Sysmsg[list].List(item); });
    Fill(h.SetNumber, [&f](const std::string& caption, long color) {
        f.Number.SetCaption(caption);
        f.Number.SetForeColor(static_cast<plat::Color>(color));
    });
    Fill(h.SetNumberCaption, [&f](const std::string& caption) { f.Number.SetCaption(caption); });
    Fill(h.ShowCountdown, [&f](bool visible) {
        f.Time_Img.SetVisible(visible);
        f.Number.SetVisible(visible);
        // ZOrder(0) brings a control to the front, so raising Number last leaves its caption above
        // Time_Img.
        if (visible) {
            f.Time_Img.ZOrder(0);
            f.Number.ZOrder(0);
        }
    });
    Fill(h.TileVisible, [&f](int index) { return f.MJ_Image[index].Visible(); });
    Fill(h.SetTileVisible, [&f](int index, bool visible) { f.MJ_Image[index].SetVisible(visible); });
    Fill(h.SetButtonPicture, [&c, &f](int button, int picture) {
        LoadGifResource(c.pictures.ButtonPictures[picture], "GIF", f.AnNiu[button]);
    });
    Fill(h.SetReadyLocked, [&c](bool locked) { c.window.AnNiuLocked[2] = locked; });
    Fill(h.HideSpeak, [&f](int index) { f.Speak[index].SetVisible(false); });
    Fill(h.HideWords, [&f] { f.Words.SetVisible(false); });
    Fill(h.HideDecisionButtons, [&f] {
        for (int i = 0; i <= 2; ++i)
            f.operZ[i].SetVisible(false);
    });
    Fill(h.MainFormNormal, [&f] { return f.WindowState() == plat::vbNormal; });
    Fill(h.MessageBox, [&c](const std::string& text) {
        if (c.platform.desktop) plat::MsgBox(*c.platform.desktop, text);
    });
    Fill(h.PlaySound, [&c](const std::string& file, bool stopFirst) {
        if (stopFirst) StopWave(c);
        PlayWave(c, file, false);
        SetWaveVolume(c, 3000);
    });
    Fill(h.WarningSoundFile, [&c] { return c.sound.SoundFiles[SoundWarning].string(); });
    // The separator lets a file name be appended directly: "a/b" gives "a/b/". An empty folder
    // stays empty, since a lone "/" would name the root directory.
    Fill(h.VoiceFolder, [&c] {
        std::string folder = c.sound.VoiceFolder.string();
        if (!folder.empty() && folder.back() != '/') folder += '/';
        return folder;
    });
    // Only -1, VB's True, counts as on; a setting of 1 reads as off.
    Fill(h.SoundOn, [&c] { return c.sound.SoundOn == -1; });
    Fill(h.VoiceOn, [&c] { return c.sound.VoiceOn == -1; });
}

} // namespace qm

/*
 * Runs the sound settings window, where a click on a switch takes effect at once and Cancel
 * reverts it. VosSet_Command2_Click flips a mark in c.small.ChangedMark and toggles the setting in
 * c.sound. VosSet_Command1_Click hides the window, toggles the marked settings a second time if
 * Cancel was chosen, and clears the marks.
 */
#include "window/vos_set.h"

#include "client/client.h"
#include "settle/prop_bridge.h"
#include "table/design_pictures.h"
#include "table/pictures.h"
#include "table/sound.h"
#include "window/small_windows.h"

namespace qm {

namespace {

// These are positions in DialogButtonPictures, not resource numbers.
constexpr int SwitchOnPicture = 4;
constexpr int SwitchOffPicture = 5;
constexpr int OtherSwitchPicture = 7;

plat::Picture DesignPicture(int id) {
    return DecodeResourcePicture(id, design::DesignPictureType);
}

void SetSwitchPicture(Client& c, int index, bool on) {
    LoadGifResource(c.pictures.DialogButtonPictures[on ? SwitchOnPicture : SwitchOffPicture], "GIF",
                    c.small.VosSet->Command2[index]);
}

// Toggles one setting with its picture; `tellPlugin` passes the effects switch on to the item plug-in.
void Toggle(Client& c, int index, bool tellPlugin) {
    // Settings use 0 for off and -1 for on. Toggle keeps no old value: calling it twice restores
    // the setting, which is what Cancel relies on.
    SoundState& s = c.sound;
    switch (index) {
    case SwitchMusic:
        if (s.MusicOn == 0) {
            s.MusicOn = -1;
            PlayWave(c, s.SoundFiles[SoundMusic], true);
            // Switching music on starts playback before setting the volume; switching it off stops
            // the wave.
            SetWaveVolume(c, 3000);
            SetSwitchPicture(c, index, true);
        } else {
            s.MusicOn = 0;
            StopWave(c);
            SetSwitchPicture(c, index, false);
        }
        break;
    case SwitchVoice:
        s.VoiceOn = s.VoiceOn == 0 ? -1 : 0;
        SetSwitchPicture(c, index, s.VoiceOn != 0);
        break;
    case SwitchEffects:
        s.SoundOn = s.SoundOn == 0 ? -1 : 0;
        SetSwitchPicture(c, index, s.SoundOn != 0);
        // A switch click passes tellPlugin as true; the Cancel path passes false.
        if (tellPlugin && PropActive(c)) PropRecState(c, 1, s.SoundOn != 0);
        break;
    default:
        break;
    }
}

} // namespace

VosSetForm::VosSetForm(plat::Desktop& desktop)
    : plat::Form(desktop, "VosSet"), Command1(*this, "Command1"), Command2(*this, "Command2"), Image1(*this, "Image1") {
    SetCaption("声音设置");
    SetBorderless(true);
    SetShowInTaskbar(false);
    SetScaleMode(plat::ScaleMode::Pixels);
    // The form itself is sized in twips, 221 by 331 pixels at 15 twips each, while the controls
    // inside it use pixels because of the scale mode set above.
    Move(0, 0, 3315, 4965);
    SetPicture(DesignPicture(design::SoundWindowBackground));
    static constexpr int Labels[4] = {design::SoundLabelMusic, design::SoundLabelVoice, design::SoundLabelEffects,
                                      design::SoundLabelOther};
    for (int i = 0; i <= 3; ++i) {
        plat::Image& im = Image1.Design(i);
        im.SetStretch(true);
        im.SetPicture(DesignPicture(Labels[i]));
        // Rows are 52 pixels apart, giving tops of 48, 100, 152 and 204.
        im.Move(24, 48 + 52 * i, 90, 36);
    }
    for (int i = 0; i <= 1; ++i)
        Command1.Design(i).SetStretch(true);
    // Only element 0 exists from the design; the load handler adds 1 to 3.
    Command2.Design(0).SetStretch(true);
    FinishDesign();
}

VosSetForm& VosSetWindow(Client& c) {
    auto& w = c.small.VosSet;
    if (!w) {
        w = std::make_unique<VosSetForm>(*c.platform.desktop);
        w->OnLoad = [&c] { VosSet_Form_Load(c); };
        w->Command1.OnClick = [&c](int index) { VosSet_Command1_Click(c, index); };
        w->Command2.OnClick = [&c](int index) { VosSet_Command2_Click(c, index); };
    }
    return *w;
}

void VosSet_Form_Load(Client& c) {
    VosSetForm& v = *c.small.VosSet;
    const auto& dp = c.pictures.DialogButtonPictures;
    v.SetOpacity(200);
    for (int i = 0; i <= 1; ++i) {
        v.Command1[i].SetWidth(65);
        v.Command1[i].SetHeight(30);
    }
    LoadGifResource(dp[0], "GIF", v.Command1[0]);
    LoadGifResource(dp[2], "GIF", v.Command1[1]);
    v.Command1[0].Move(28, 264);
    // Uses the width set in the loop above: 28 + 1.4 * 65 puts Cancel at 119.
    v.Command1[1].Move(v.Command1[0].Left() + 1.4f * v.Command1[0].Width(), 264);
    for (int i = 1; i <= 3; ++i) {
        // The check lets the handler run again on a form that already has its switches.
        if (!v.Command2.Exists(i)) v.Command2.Load(i);
        v.Command2[i].SetVisible(true);
    }
    for (int i = 0; i <= 3; ++i) {
        c.small.ChangedMark[i] = 0;
        plat::Image& sw = v.Command2[i];
        plat::Image& label = v.Image1[i];
        // Each switch follows its label: 24 + 90 + 20 gives left 134, and the first row's top is
        // 48 + 3 = 51.
        sw.Move(label.Left() + label.Width() + 20, label.Top() + 3, 65, 30);
        // Drawn on without looking at the settings: only the clicks change the pictures from here on.
        LoadGifResource(dp[i == SwitchOther ? OtherSwitchPicture : SwitchOnPicture], "GIF", sw);
    }
}

void VosSet_Command2_Click(Client& c, int index) {
    if (index < 0 || index > 3) return;
    // The mark flips rather than being set, so two clicks return it to 0 and Cancel leaves that
    // already restored setting alone.
    c.small.ChangedMark[index] = c.small.ChangedMark[index] == 0 ? -1 : 0;
    Toggle(c, index, true);
}

void VosSet_Command1_Click(Client& c, int index) {
    VosSetWindow(c).Hide();
    if (index == 1) {
        // Stops at 2 because the fourth switch has no setting behind it.
        for (int i = 0; i <= 2; ++i)
            if (c.small.ChangedMark[i] != 0) Toggle(c, i, false);
        for (int v = 0; v <= 3; ++v)
            c.table.Player[v].VoicePack = "27";
    }
    // Done for OK and Cancel alike. The form object outlives Hide, so a leftover mark could make a
    // later Cancel flip a setting changed in an earlier visit.
    for (int i = 0; i <= 3; ++i)
        c.small.ChangedMark[i] = 0;
}

} // namespace qm

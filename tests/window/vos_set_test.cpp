// The sound switches window: the layout its load makes, each switch acting at once, Cancel undoing the switches
// changed an odd number of times, and the item plug-in told of the effects switch.
#include "small_window_fixture.h"
#include "support/scripted_plugin.h"
#include "window/popups.h"
#include "window/vos_set.h"

namespace qm::test {
namespace {

// The switches hold -1 for on and 0 for off. All three start on here, so each test sees a first
// click turn its switch off unless it sets another start.
class VosSetTest : public SmallWindowTest {
protected:
    VosSetTest() {
        c.sound.MusicOn = -1;
        c.sound.VoiceOn = -1;
        c.sound.SoundOn = -1;
    }
    VosSetForm& V() { return VosSetWindow(c); }
    // Compares what the image shows with an entry of the client's button pictures. In these tests
    // 4 is a switch drawn on, 5 drawn off, and 7 is what the fourth switch shows after the load.
    bool Shows(plat::Image& im, int entry) {
        return SamePicture(im.Picture(), PictureId(c.pictures.DialogButtonPictures[entry]));
    }
    void Open() { ShowPopupAt(c, Popup::VosSet, 0, 0); }

    // The plug-in is built on the base fixture's client, so it has to go before the base class is
    // torn down.
    ~VosSetTest() override { plugin.reset(); }
    std::unique_ptr<ScriptedPlugin> plugin;
};

TEST_F(VosSetTest, LoadLaysOutTheButtonsAndDrawsEverySwitchOn) {
    // The load draws the on picture whatever the flag says, so with the effects off the switch
    // still shows entry 4.
    c.sound.SoundOn = 0; // a sound error before the window was first opened
    Open();
    VosSetForm& v = V();
    EXPECT_FLOAT_EQ(v.Command1[0].Left(), 28);
    EXPECT_FLOAT_EQ(v.Command1[0].Top(), 264);
    // The second button starts 1.4 button widths after the first: 28 + 1.4 * 65 = 119.
    EXPECT_FLOAT_EQ(v.Command1[1].Left(), 28 + 1.4f * 65);
    EXPECT_FLOAT_EQ(v.Command1[1].Width(), 65);
    EXPECT_FLOAT_EQ(v.Command1[1].Height(), 30);
    EXPECT_TRUE(Shows(v.Command1[0], 0));
    EXPECT_TRUE(Shows(v.Command1[1], 2));
    for (int i = 0; i <= 3; ++i) {
        SCOPED_TRACE(i);
        plat::Image& sw = v.Command2[i];
        EXPECT_TRUE(sw.Visible());
        EXPECT_FLOAT_EQ(sw.Left(), v.Image1[i].Left() + v.Image1[i].Width() + 20);
        EXPECT_FLOAT_EQ(sw.Top(), v.Image1[i].Top() + 3);
        EXPECT_FLOAT_EQ(sw.Width(), 65);
        EXPECT_TRUE(Shows(sw, i == 3 ? 7 : 4));
    }
    // One click turns the effects on again; the picture stays the on picture.
    VosSet_Command2_Click(c, SwitchEffects);
    EXPECT_EQ(c.sound.SoundOn, -1);
    EXPECT_TRUE(Shows(v.Command2[SwitchEffects], 4));
}

TEST_F(VosSetTest, SwitchesActAtOnce) {
    Open();
    VosSet_Command2_Click(c, SwitchMusic);
    EXPECT_EQ(c.sound.MusicOn, 0);
    EXPECT_TRUE(Shows(V().Command2[SwitchMusic], 5));
    VosSet_Command2_Click(c, SwitchVoice);
    EXPECT_EQ(c.sound.VoiceOn, 0);
    EXPECT_TRUE(Shows(V().Command2[SwitchVoice], 5));
    VosSet_Command2_Click(c, SwitchVoice);
    EXPECT_EQ(c.sound.VoiceOn, -1);
    EXPECT_TRUE(Shows(V().Command2[SwitchVoice], 4));
    // The mark flips with each click: one click on the music leaves -1, two on the voice leave 0.
    EXPECT_EQ(c.small.ChangedMark[SwitchMusic], -1);
    EXPECT_EQ(c.small.ChangedMark[SwitchVoice], 0);
}

TEST_F(VosSetTest, CancelUndoesOnlyOddToggles) {
    Open();
    VosSet_Command2_Click(c, SwitchMusic);
    VosSet_Command2_Click(c, SwitchMusic); // twice: nothing to undo, the music is on
    VosSet_Command2_Click(c, SwitchVoice);
    // Clicked once, so this switch is undone too: all four players end with voice pack "27", where
    // OK after the same click leaves it empty for player 0.
    VosSet_Command2_Click(c, SwitchOther);
    VosSet_Command1_Click(c, 1);
    EXPECT_FALSE(V().Visible());
    EXPECT_EQ(c.sound.MusicOn, -1);
    EXPECT_EQ(c.sound.VoiceOn, -1);
    EXPECT_TRUE(Shows(V().Command2[SwitchVoice], 4));
    EXPECT_TRUE(Shows(V().Command2[SwitchOther], 7));
    for (int i = 0; i <= 3; ++i)
        EXPECT_EQ(c.small.ChangedMark[i], 0);
    for (int p = 0; p <= 3; ++p)
        EXPECT_EQ(c.table.Player[p].VoicePack, "27");
}

TEST_F(VosSetTest, PluginHearsOnlyTheClickNotTheUndo) {
    plugin = std::make_unique<ScriptedPlugin>(c, folder);
    Open();
    VosSet_Command2_Click(c, SwitchEffects);
    EXPECT_EQ(c.sound.SoundOn, 0);
    VosSet_Command1_Click(c, 1);
    EXPECT_EQ(c.sound.SoundOn, -1);
    // The whole list is compared, so a second call made by the undo would fail here even though
    // the undo does set the flag back to -1.
    EXPECT_EQ(plugin->CallsOf("rec_state"), std::vector<std::string>{"rec_state(Integer 1, Boolean False)"});
}

TEST_F(VosSetTest, OkKeepsTheChangesAndTheirPictures) {
    Open();
    VosSet_Command2_Click(c, SwitchEffects);
    VosSet_Command2_Click(c, SwitchOther);
    VosSet_Command1_Click(c, 0);
    EXPECT_EQ(c.sound.SoundOn, 0);
    // OK clears the mark but keeps the new state, which is why the later Cancel finds nothing to
    // undo.
    EXPECT_EQ(c.small.ChangedMark[SwitchEffects], 0);
    EXPECT_EQ(c.table.Player[0].VoicePack, "");
    Open();
    // A fresh load would draw the on picture, so the off picture shows that reopening keeps the
    // window as it was.
    EXPECT_TRUE(Shows(V().Command2[SwitchEffects], 5));
    // Cancel now undoes nothing of the earlier, confirmed change.
    VosSet_Command1_Click(c, 1);
    EXPECT_EQ(c.sound.SoundOn, 0);
}

TEST_F(VosSetTest, HidingBeforeTheFirstOpenLoadsItOnce) {
    int loads = 0;
    VosSetForm& v = V();
    auto load = v.OnLoad;
    // The wrapper still runs the handler it replaces, so the window is built as usual while the
    // loads are counted.
    v.OnLoad = [&] {
        ++loads;
        load();
    };
    HidePopup(c, Popup::VosSet);
    Open();
    HidePopup(c, Popup::VosSet);
    Open();
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(v.Command2.Exists(3));
}

} // namespace
} // namespace qm::test

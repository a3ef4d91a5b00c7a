/*
 * Drives the toolbar buttons, the seat shuffle, the return to the hall and the hover pictures by
 * calling the event handlers directly on a started client. Each test first puts the shared link
 * and window state into the condition it needs, then calls the handler and reads back controls,
 * popups, queued packets or the messages the hall received. Flags follow the convention of -1 for
 * true and 0 for false. Several tests dirty a control on purpose beforehand, because a check for a
 * cleared value proves nothing if the value was never set.
 */
#include "window/toolbar.h"

#include "link/hall_link.h"
#include "settle/prop_chest.h"
#include "settle/round_history.h"
#include "settle/score_forms.h"
#include "settle/settlement.h"
#include "table/bubbles.h"
#include "window/exit_windows.h"
#include "window/input.h"
#include "window/keys.h"
#include "window/popups.h"
#include "window/startup.h"
#include "window/window_controls.h"
#include "window_fixture.h"

namespace qm::test {
namespace {

class ToolbarTest : public WindowTest {
protected:
    // Proxy type 3 opens no connection, so the tests see the window without any server traffic.
    void SetUp() override { ASSERT_TRUE(Start({"me$pw$127.0.0.1$9$room$3$"})); }
    WindowControls& K() { return *C().parts.Controls; }
    bool ButtonShows(int button, int entry) {
        return SamePicture(F().AnNiu[button].Picture(), PictureId(C().pictures.ButtonPictures[entry]));
    }
    // Ready with a seat shuffle due, from an unlocked button.
    void ReadyWithShuffle(const std::string& adUrl) {
        // Set again on each call, since a ready click uses up ShufflePending.
        C().link.ShuffleAdUrl = adUrl;
        C().link.ShufflePending = -1;
        C().link.ShuffleMode = -1;
        C().window.AnNiuLocked[2] = false;
        // Gives the seats the bits 1, 2, 4 and 8, so that the clearing done by the click can be
        // seen.
        for (int v = 0; v <= 3; ++v)
            C().table.SeatView[v].SeatFlag = static_cast<Byte>(1 << v);
        AnNiu_Click(C(), 2);
    }
};

TEST_F(ToolbarTest, MinimiseHidesEveryPopupFirst) {
    for (Popup p : {Popup::Talk, Popup::huifu, Popup::VosSet})
        ShowPopupAt(C(), p, 0, 0);
    // The two boards are opened by their own functions rather than ShowPopupAt, yet the minimise
    // button must hide them along with the other three.
    ShowHeroBoard(C());
    ScoreWindow(C())->Show();
    AnNiu_Click(C(), 4);
    for (Popup p : {Popup::Talk, Popup::huifu, Popup::VosSet, Popup::Hero, Popup::Score})
        EXPECT_FALSE(PopupVisible(C(), p)) << static_cast<int>(p);
    EXPECT_EQ(F().WindowState(), plat::vbMinimized);
}

TEST_F(ToolbarTest, RoundListAndSheetToggleAndHideEachOther) {
    AnNiu_Click(C(), 6);
    HeroForm& hero = *C().settle.Hero;
    ASSERT_TRUE(hero.Visible());
    // Centred over the table by its own size.
    EXPECT_EQ(hero.Left(), F().Left() + F().Pic1.Left() + (F().Pic1.Width() - hero.Width()) / 2);
    // The table's position is relative to the form, so the form's own position is added to get the
    // place on the screen.
    EXPECT_EQ(hero.Top(), F().Top() + F().Pic1.Top() + (F().Pic1.Height() - hero.Height()) / 2);
    // Button 5 opens the sheet and closes the list in one click; a second click on the same button
    // closes what it opened.
    AnNiu_Click(C(), 5);
    EXPECT_FALSE(hero.Visible());
    EXPECT_TRUE(PopupVisible(C(), Popup::Score));
    AnNiu_Click(C(), 5);
    EXPECT_FALSE(PopupVisible(C(), Popup::Score));
    AnNiu_Click(C(), 6);
    AnNiu_Click(C(), 6);
    EXPECT_FALSE(hero.Visible());
}

TEST_F(ToolbarTest, ReadyStartsTheSeatShuffleWithItsPage) {
    F().WebBrowser2.SetScript([](const std::string&) { return 0; }); // the page is there
    ReadyWithShuffle("https://ads.example.org/x.gamead");
    for (int v = 0; v <= 3; ++v)
        EXPECT_EQ(C().table.SeatView[v].SeatFlag, 0);
    EXPECT_TRUE(K().ImgShuffle.Visible());
    EXPECT_TRUE(K().LblShuffle.Visible());
    EXPECT_TRUE(K().TimerShuffle.Enabled());
    EXPECT_EQ(K().TimerShuffle.Interval(), 300);
    EXPECT_EQ(K().LblShuffle.Caption(), C().window.ShuffleTexts[0]);
    EXPECT_EQ(C().link.ShufflePending, 0);
    EXPECT_TRUE(F().WebBrowser2.Visible());
    // The page is already visible here, but its address is read only after the loop has run once.
    fake.loop.Pump();
    EXPECT_EQ(F().WebBrowser2.LocationURL(), "https://ads.example.org/x.gamead");

    // The text cycles through the four while the timer runs.
    std::vector<std::string> shown;
    // The handler is called directly instead of waiting 300 ms per step. The first call shows text
    // 0 again, which the start had already put up, so five calls give 0, 1, 2, 3, 0.
    for (int i = 0; i < 5; ++i) {
        TimerShuffle_Timer(C());
        shown.push_back(K().LblShuffle.Caption());
    }
    const auto& t = C().window.ShuffleTexts;
    EXPECT_EQ(shown, (std::vector<std::string>{t[0], t[1], t[2], t[3], t[0]}));

    // Leaving stops it and hides the page.
    StopSeatShuffle(C());
    EXPECT_FALSE(K().TimerShuffle.Enabled());
    EXPECT_FALSE(K().LblShuffle.Visible());
    EXPECT_FALSE(F().WebBrowser2.Visible());
}

TEST_F(ToolbarTest, ShufflePageOnlyForWebAddresses) {
    // An address that is not a web address only costs the page: the shuffle itself still starts,
    // and the browser is neither shown nor sent anywhere.
    for (const char* url : {"", "file:///etc/passwd", "javascript:alert(1)"}) {
        ReadyWithShuffle(url);
        fake.loop.Pump();
        EXPECT_TRUE(K().LblShuffle.Visible()) << url;
        EXPECT_FALSE(F().WebBrowser2.Visible()) << url;
        EXPECT_EQ(F().WebBrowser2.LocationURL(), "") << url;
        // Ends this round's shuffle so that the next address starts from a stopped one.
        StopSeatShuffle(C());
    }
}

TEST_F(ToolbarTest, JoinSetUpPlacesThePageUnderTheShufflePicture) {
    PlaceSeatShuffle(C());
    EXPECT_EQ(K().ImgShuffle.Left(), 136);
    EXPECT_EQ(K().ImgShuffle.Top(), 520);
    EXPECT_EQ(K().LblShuffle.Left(), 136);
    EXPECT_EQ(K().LblShuffle.Top(), 526);
    const plat::WebBrowser& page = F().WebBrowser2;
    EXPECT_EQ(page.Left(), 136);
    // The page begins exactly where the shuffle picture ends and is twice as tall, so it follows
    // the picture's size; the label sits 6 below the picture's top.
    EXPECT_EQ(page.Top(), 520 + K().ImgShuffle.Height());
    EXPECT_EQ(page.Width(), K().ImgShuffle.Width());
    EXPECT_EQ(page.Height(), 2 * K().ImgShuffle.Height());
}

TEST_F(ToolbarTest, ReadyAfterAPlayerLeftGoesBackToTheHallEvenLocked) {
    OpenHall();
    // A player having left is decided before the lock is looked at; otherwise the locked button
    // would swallow the click and the player would stay at the table.
    C().link.PlayerLeft = -1;
    C().window.AnNiuLocked[2] = true;
    // Drops anything the start sent to the hall, so that the restore command below can only come
    // from the click.
    hallGot.clear();
    AnNiu_Click(C(), 2);
    EXPECT_TRUE(Queued().empty()); // no ready command
    EXPECT_EQ(F().WindowState(), plat::vbMinimized);
    for (int i = 0; i < 5; ++i)
        fake.loop.Pump();
    ASSERT_FALSE(hallGot.empty());
    EXPECT_EQ(hallGot.back().second, plat::win::SC_RESTORE);
}

TEST_F(ToolbarTest, LeavingTheTableClearsTheWindowAndTheBoards) {
    MainForm& f = F();
    // Everything the reset has to clear is first filled, shown or loaded here, including both
    // boards and both exit windows.
    for (int v = 0; v <= 3; ++v) {
        f.Nid[v].SetCaption("seat");
        f.Cash[v].SetCaption("100");
        f.OK[v].SetVisible(true);
    }
    f.operZ[1].SetVisible(true);
    f.Speak[0].SetVisible(true);
    f.Words.SetVisible(true);
    f.QVP_Image.SetVisible(true);
    f.imgTol.SetVisible(true);
    f.Imgwealth.SetVisible(true);
    f.lbwealth.SetVisible(true);
    f.Chat.SetText("typed");
    C().window.Word1Hover = -1;
    HeroForm& hero = *HeroWindow(C());
    hero.Num.AddItem("1");
    hero.Grade[0].AddItem("+8");
    hero.sumScore[0].SetCaption("8");
    ShowHeroBoard(C());
    ScoreForm& score = *ScoreWindow(C());
    score.State[0].AddItem("line");
    score.ID[0].SetCaption("seat");
    ToggleExitWindow(C());
    ShowOtherExit(C(), "金币不足");

    ResetTableForHall(C());

    for (int v = 0; v <= 3; ++v) {
        EXPECT_EQ(f.Nid[v].Caption(), "") << v;
        EXPECT_EQ(f.Cash[v].Caption(), "") << v;
        EXPECT_FALSE(f.OK[v].Visible()) << v;
    }
    // The controls are of different classes, so the list names the base pointer type; it could not
    // be deduced from the mixed addresses.
    for (const plat::Control* ctl : std::initializer_list<const plat::Control*>{
             &f.operZ[1], &f.Speak[0], &f.Words, &f.QVP_Image, &f.imgTol, &f.Imgwealth, &f.lbwealth})
        EXPECT_FALSE(ctl->Visible()) << ctl->Name();
    EXPECT_EQ(f.Chat.Text(), "");
    EXPECT_EQ(C().window.Word1Hover, 0);
    EXPECT_EQ(hero.Num.ListCount(), 0);
    EXPECT_EQ(hero.Grade[0].ListCount(), 0);
    EXPECT_EQ(hero.sumScore[0].Caption(), "");
    EXPECT_FALSE(hero.Visible());
    EXPECT_EQ(score.State[0].ListCount(), 0);
    EXPECT_EQ(score.ID[0].Caption(), "");
    // The exit windows must be unloaded, not merely hidden as the round list is.
    EXPECT_FALSE(C().parts.frmExit->Loaded());
    EXPECT_FALSE(C().parts.frmOtherExit->Loaded());
    EXPECT_TRUE(ButtonShows(2, 4)); // the start picture
}

TEST_F(ToolbarTest, TableSurfacePutsEveryHoverPictureBack) {
    LinkState& L = C().link;
    WindowState& w = C().window;
    MainForm& f = F();
    // The second pull prompt's hover, then the pointer back over the table.
    L.DecisionRound = 2;
    operZ_MouseMove(C(), 0);
    EXPECT_EQ(L.DecisionHover, 1);
    Bank_MouseMove(C(), 0, 0, 0, 0);
    EXPECT_NE(w.BankHover, 0);
    // 551 is the bank's hover picture and 550 its normal one.
    EXPECT_TRUE(SamePicture(f.Bank.Picture(), 551));
    Pic1_MouseMove(C(), 0, 0, 1, 1);
    EXPECT_EQ(L.DecisionHover, 0);
    EXPECT_TRUE(SamePicture(f.operZ[0].Picture(), PictureId(C().pictures.DecisionPictures[1])));
    EXPECT_EQ(w.BankHover, 0);
    EXPECT_TRUE(SamePicture(f.Bank.Picture(), 550));

    // imgLocation restores the bank and the quick-phrase buttons, not the toolbar.
    AnNiu_MouseMove(C(), 3);
    // Sets the hover marks by hand, and the picture of imgword1 to match, instead of moving the
    // pointer over each control; the handler works from the marks.
    w.BankHover = -1;
    w.Word1Hover = -1;
    w.Word2Hover = -1;
    f.imgword1.SetPicture(DecodeResourcePicture(501, "GIF"));
    imgLocation_MouseMove(C());
    EXPECT_EQ(w.BankHover, 0);
    EXPECT_EQ(w.Word1Hover, 0);
    EXPECT_EQ(w.Word2Hover, 0);
    EXPECT_TRUE(SamePicture(f.imgword1.Picture(), 500));
    // Button 3 keeps both its mark and its hover picture, so this handler must not share the full
    // restore done by Pic1_MouseMove.
    EXPECT_TRUE(w.AnNiuHover[3]);
    EXPECT_TRUE(ButtonShows(3, 9));
}

TEST_F(ToolbarTest, ResizeHidesTheBubblesWhenMinimisedAndReadiesThemWhenRestored) {
    OpenHall();
    ShowSpeakBox(C(), 1);
    // This local list of bubbles hides the fixture's member of the same name, which records
    // message boxes.
    auto boxes = OpenSpeakBoxes(C());
    ASSERT_EQ(boxes.size(), 1u);
    frmSpeakBox& box = *boxes[0];
    box.Show();
    F().SetWindowState(plat::vbMinimized);
    MainForm_Form_Resize(C());
    EXPECT_FALSE(box.Visible());

    // Shown and fading in again, so that the restore has something to undo.
    box.Show();
    box.tmrFadeIn.SetEnabled(true);
    C().link.JuNum = 1;
    C().link.TimeoutCount = 2;
    F().SetWindowState(plat::vbNormal);
    MainForm_Form_Resize(C());
    // After a restore the bubble is hidden, fully transparent, topmost and no longer fading, ready
    // for its next showing. Restoring also sets the time-out count back to 0.
    EXPECT_FALSE(box.Visible());
    EXPECT_FALSE(box.tmrFadeIn.Enabled());
    EXPECT_EQ(box.Opacity(), 0);
    EXPECT_TRUE(box.Topmost());
    EXPECT_EQ(C().link.TimeoutCount, 0);
}

} // namespace
} // namespace qm::test

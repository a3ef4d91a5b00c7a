// The chat box: Enter sends a line once per 800 ms, the whisper prefix from a click on an avatar, the Backspace
// that drops the prefix whole, and the chat-history window.
#include "small_window_fixture.h"
#include "window/chat_input.h"
#include "window/main_window.h"
#include "window/popups.h"
#include "window/talk.h"
#include "window/toolbar.h"

namespace qm::test {
namespace {

// Runs the chat box against two seated neighbours, left with seat flag 4 and opposite with flag 8.
// The flags differ, so a whisper's target can be told from the number sent.
class ChatInputTest : public SmallWindowTest {
protected:
    ChatInputTest() {
        c.link.LoggedIn = -1;
        c.table.Player[1].Nickname = "左家";
        c.table.SeatView[1].SeatFlag = 4;
        c.table.Player[2].Nickname = "对家";
        c.table.SeatView[2].SeatFlag = 8;
    }
    void Type(const std::string& text) { f.Chat.SetText(text); }
    // Calls the handler directly; the Backspace tests go through the control's HandleKeyPress
    // instead, since they also depend on its own editing of the text.
    void Press(int key) { Chat_KeyPress(c, key); }
    plat::ListBox& History() { return TalkWindow(c).Text1; }
};

TEST_F(ChatInputTest, EnterSendsTheLineWithTheSpeakersName) {
    Type("大家好");
    Press(13);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][3], CmdChat);
    EXPECT_EQ(sent[0][6], 2);
    // Argument 1 carries the target seat of a whisper; 0 there addresses everyone.
    for (int j = 0; j <= 3; ++j)
        EXPECT_EQ(Arg(sent[0], j), 0) << j;
    EXPECT_EQ(ChatBody(sent[0]), "我说道： 大家好");
    EXPECT_EQ(f.Chat.Text(), "");
    EXPECT_EQ(c.window.ChatText, "");
}

// The first Enter starts the guard. A second line inside it is lost, box included, and only a
// notice in the history tells the player.
TEST_F(ChatInputTest, SecondLineWithin800MsIsDiscardedWithANotice) {
    Type("一");
    Press(13);
    Type("二");
    Press(13);
    EXPECT_EQ(Sent().size(), 1u);
    ASSERT_EQ(History().ListCount(), 1);
    EXPECT_EQ(History().List(0), ChatTooFastText);
    EXPECT_EQ(f.Chat.Text(), "");
    // An empty box within the guard adds no notice.
    Press(13);
    EXPECT_EQ(History().ListCount(), 1);
    // Waits 20 ms past the interval so that the timer has fired and set ChatReady back to -1.
    fake.loop.Delay(TimerChatInterval + 20);
    EXPECT_EQ(c.window.ChatReady, -1);
    Type("三");
    Press(13);
    // One again, not two: the earlier Sent() call already took the first line.
    EXPECT_EQ(Sent().size(), 1u);
}

// Empty text, blanks, a bare prefix and a prefix with blanks around it all count as nothing to
// say. Nothing is sent, yet the timer runs as after a real line.
TEST_F(ChatInputTest, NothingToSayStillStartsTheGuard) {
    struct Case {
        const char* prefix;
        const char* text;
    };
    for (const Case& k : {Case{"", ""}, Case{"", "   "}, Case{"你对左家说 ：", "你对左家说 ："},
                          Case{"你对左家说 ：", " 你对左家说 ： "}}) {
        SCOPED_TRACE(k.text);
        c.window.WhisperPrefix = k.prefix;
        // The previous case left ChatReady at 0; without this reset the next Enter would fall
        // inside the guard.
        c.window.ChatReady = -1;
        Type(k.text);
        Press(13);
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(c.window.ChatReady, 0);
        EXPECT_TRUE(c.small.TimerChat->Enabled());
    }
}

// The watcher is turned away before the guard: ChatReady stays -1, the text stays in the box and
// no notice appears.
TEST_F(ChatInputTest, WatcherCannotChat) {
    c.link.Watching = -1;
    Type("你好");
    Press(13);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(c.window.ChatReady, -1);
    EXPECT_EQ(f.Chat.Text(), "你好");
    EXPECT_EQ(History().ListCount(), 0);
}

TEST_F(ChatInputTest, LongLineIsCutToAHundredCharacters) {
    std::string text;
    for (int i = 0; i < 120; ++i)
        text += "字";
    Type(text);
    Press(13);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    // The limit applies to the body as sent, speaker's words included: the 5 characters of "我说道： "
    // leave room for 95 of the 120.
    EXPECT_EQ(plat::Len(ChatBody(sent[0])), 100u);
}

// The prefix goes in front of what is already typed and the caret goes to the end, so typing can
// continue. A second click swaps prefix and seat flag instead of stacking another prefix.
TEST_F(ChatInputTest, AvatarClickPutsTheWhisperPrefixAndReplacesAnEarlierOne) {
    Type("在吗");
    Tou_Click(c, 1);
    EXPECT_EQ(c.window.WhisperPrefix, "你对左家说 ：");
    EXPECT_EQ(c.window.WhisperSeat, 4);
    EXPECT_EQ(f.Chat.Text(), "你对左家说 ：在吗");
    EXPECT_EQ(f.Chat.SelStart(), static_cast<int>(plat::Len(f.Chat.Text())));
    Tou_Click(c, 2);
    EXPECT_EQ(f.Chat.Text(), "你对对家说 ：在吗");
    EXPECT_EQ(c.window.WhisperSeat, 8);
}

TEST_F(ChatInputTest, OwnAvatarEmptySeatOrNoLoginDoNothing) {
    Type("x");
    Tou_Click(c, 0);
    Tou_Click(c, 3); // nobody sits there
    EXPECT_EQ(f.Chat.Text(), "x");
    c.link.LoggedIn = 0;
    Tou_Click(c, 1);
    EXPECT_EQ(f.Chat.Text(), "x");
    EXPECT_EQ(c.window.WhisperPrefix, "");
}

// The target travels as seat flag 8 in argument 1, so the body needs neither the prefix nor "我说道".
// Sending uses the prefix up.
TEST_F(ChatInputTest, WhisperGoesOutAsTheBareTextToTheTarget) {
    Tou_Click(c, 2);
    f.Chat.SetText(f.Chat.Text() + "悄悄话");
    Press(13);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Arg(sent[0], 1), 8);
    EXPECT_EQ(ChatBody(sent[0]), "悄悄话");
    EXPECT_EQ(c.window.WhisperPrefix, "");
}

// A target of 0 means everyone, so sending with a cleared seat flag would make the private line
// public. The line is held back and a system message says why.
TEST_F(ChatInputTest, AWhisperWithoutAKnownSeatIsNotSentToEveryone) {
    // A user-left clears the seat bits: the whisper has nobody to go to.
    c.table.SeatView[1].SeatFlag = 0;
    // The nickname is still set, which is enough for the click to put the prefix in.
    Tou_Click(c, 1);
    f.Chat.SetText(f.Chat.Text() + "hi");
    Press(13);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(f.Sysmsg[0].List(f.Sysmsg[0].ListCount() - 1), WhisperNoTargetText);
    EXPECT_EQ(f.Chat.Text(), "你对左家说 ：hi") << "the line stays to be sent otherwise";
}

TEST_F(ChatInputTest, TheWhisperPrefixCountsOnlyAtTheStartOfTheLine) {
    Tou_Click(c, 2);
    // The player moved the prefix into the text: the line is an ordinary one, said to everyone.
    Type("看：你对对家说 ：好");
    Press(13);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Arg(sent[0], 1), 0);
    EXPECT_EQ(ChatBody(sent[0]), "我说道： 看：你对对家说 ：好");
}

// The send button must refuse a watcher just as Enter does.
TEST_F(ChatInputTest, AWatcherSendsNothingThroughTheSendButton) {
    c.link.Watching = -1;
    // Unlocks the button, so that a locked button cannot be what stops the line.
    c.window.AnNiuLocked[0] = false;
    Type("你好");
    AnNiu_Click(c, 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(f.Chat.Text(), "你好");
}

TEST_F(ChatInputTest, BackspaceIntoThePrefixDropsItWhole) {
    Type("草稿");
    Tou_Click(c, 1);
    const int prefixLen = static_cast<int>(plat::Len(c.window.WhisperPrefix));
    f.Chat.SetSelStart(prefixLen);
    int key = 8;
    f.Chat.HandleKeyPress(key);
    // The draft comes back whole: the key press that drops the prefix does not delete a character
    // of the draft as well. The caret lands at 2, behind both characters.
    EXPECT_EQ(f.Chat.Text(), "草稿");
    EXPECT_EQ(c.window.WhisperPrefix, "");
    EXPECT_EQ(c.window.WhisperSeat, 0);
    EXPECT_EQ(f.Chat.SelStart(), 2);
}

// With the caret behind the draft, Backspace is ordinary editing and takes only the last
// character.
TEST_F(ChatInputTest, BackspaceInTheTextKeepsThePrefix) {
    Type("草稿");
    Tou_Click(c, 1);
    int key = 8;
    f.Chat.HandleKeyPress(key); // caret at the end
    EXPECT_EQ(f.Chat.Text(), "你对左家说 ：草");
    EXPECT_EQ(c.window.WhisperPrefix, "你对左家说 ：");
}

// The limit is tested on a key press, whatever the key, and not when a row is added: 101 rows are
// cleared, exactly 100 are kept.
TEST_F(ChatInputTest, HistoryIsEmptiedAtTheKeyPressThatFindsItFull) {
    for (int i = 0; i < 101; ++i)
        History().AddItem("line");
    Press('a');
    EXPECT_EQ(History().ListCount(), 0);
    for (int i = 0; i < 100; ++i)
        History().AddItem("line");
    Press('a');
    EXPECT_EQ(History().ListCount(), 100);
}

TEST_F(ChatInputTest, HistoryButtonShowsAndHidesTalk) {
    Lbchat_Click(c);
    ASSERT_TRUE(PopupVisible(c, Popup::Talk));
    TalkForm& t = TalkWindow(c);
    EXPECT_TRUE(t.Topmost());
    EXPECT_FLOAT_EQ(t.Top(), f.Top() + f.Pic1.Top() + 0.66f * f.Pic1.Height());
    EXPECT_FLOAT_EQ(t.Left(), f.Left() + f.Pic1.Left() + 0.3f * f.Pic1.Width());
    Lbchat_Click(c);
    EXPECT_FALSE(PopupVisible(c, Popup::Talk));
    // At the smaller scale the offsets are fractions of the whole form, 0.6 and 0.27, rather than
    // of Pic1. The same form object is shown again, so t stays usable.
    c.window.ScaleY = 0.78125f;
    Lbchat_Click(c);
    EXPECT_FLOAT_EQ(t.Top(), f.Top() + f.Pic1.Top() + 0.6f * f.Height());
    EXPECT_FLOAT_EQ(t.Left(), f.Left() + f.Pic1.Left() + 0.27f * f.Width());
}

// Alt (18) must be followed directly by C (67). The X in between breaks the pair, so that C leaves
// the window open.
TEST_F(ChatInputTest, TalkHidesOnItsLabelAndOnAltThenC) {
    Lbchat_Click(c);
    Talk_Label1_Click(c);
    EXPECT_FALSE(TalkWindow(c).Visible());
    Lbchat_Click(c);
    Talk_Text1_KeyDown(c, 18);
    Talk_Text1_KeyDown(c, 'X');
    Talk_Text1_KeyDown(c, 67);
    EXPECT_TRUE(TalkWindow(c).Visible());
    Talk_Text1_KeyDown(c, 18);
    Talk_Text1_KeyDown(c, 67);
    EXPECT_FALSE(TalkWindow(c).Visible());
    // The state is back at 0 once the pair has worked, so a later C needs a new Alt.
    EXPECT_EQ(c.window.AltCState[0], 0);
}

TEST_F(ChatInputTest, LeavingTheTableEmptiesTheHistory) {
    History().AddItem("旧话");
    ClearMainWindowForHall(c);
    EXPECT_EQ(History().ListCount(), 0);
}

// A wide character takes two columns, so a row of 44 has room for 22 and the other 8 go to a
// second row.
TEST_F(ChatInputTest, ReceivedLinesWrapIntoTheHistory) {
    std::string line;
    for (int i = 0; i < 30; ++i)
        line += "字"; // 60 columns: two rows of 44
    AddChatHistoryLine(c, line);
    EXPECT_EQ(History().ListCount(), 2);
    for (int i = 0; i < 40; ++i)
        AddChatHistoryLine(c, "x");
    // The newest row is in view.
    EXPECT_GT(History().TopIndex(), 0);
    // Top row plus visible rows reaching the row count means the last row is on screen.
    EXPECT_GE(History().TopIndex() + History().VisibleRows(), History().ListCount());
}

} // namespace
} // namespace qm::test

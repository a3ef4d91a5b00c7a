// The quick-phrase window: the own phrases from chat.txt, the built-in phrases and the numbers they send, the two
// buttons that open, switch and close it, and the whisper a phrase can carry.
#include "platform/core/ini.h"
#include "small_window_fixture.h"
#include "window/huifu.h"
#include "window/popups.h"
#include "window/talk.h"

namespace qm::test {
namespace {

class HuifuTest : public SmallWindowTest {
protected:
    // Writing goes key by key, so a second call leaves the keys it does not name in chat.txt.
    // Phrase keys count from 1 while list rows count from 0.
    void WritePhrases(const std::vector<std::pair<std::string, std::string>>& keys) {
        for (const auto& [k, v] : keys)
            plat::WritePrivateProfileString("chat", k, v, folder / "chat.txt");
    }
    HuifuForm& H() { return HuifuWindow(c); }
    // The handlers take just the client, so the row has to be selected in the list before the
    // call. The list is told apart by its address: anything but List1 goes to the handler of
    // List2.
    void DblClick(plat::ListBox& list, int row) {
        list.SetListIndex(row);
        &list == &H().List1 ? huifu_List1_DblClick(c) : huifu_List2_DblClick(c);
    }
};

TEST_F(HuifuTest, OwnPhrasesComeFromChatTxtWithEmptyRowsForMissingKeys) {
    // The row count comes from num and not from the keys found: with num 3 and no key 2 there are
    // still three rows, and the middle one is empty.
    WritePhrases({{"num", "3"}, {"1", "第一句"}, {"3", "第三句"}});
    H().EnsureLoaded();
    ASSERT_EQ(H().List1.ListCount(), 3);
    EXPECT_EQ(H().List1.List(0), "第一句");
    EXPECT_EQ(H().List1.List(1), "");
    EXPECT_EQ(H().List1.List(2), "第三句");
}

TEST_F(HuifuTest, WithoutChatTxtOnlyTheBuiltinPhrases) {
    H().EnsureLoaded();
    EXPECT_EQ(H().List1.ListCount(), 0);
    ASSERT_EQ(H().List2.ListCount(), 14);
    EXPECT_EQ(H().List2.List(5), "嘛钱不钱的，乐呵乐呵得了!");
    EXPECT_EQ(H().List2.List(7), "水上后门 -都是对儿!");
    // ItemData is the plain row number plus one and is not the number sent: row 3 holds 4 here but
    // sends 5.
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(H().List2.ItemData(i), i + 1);
}

TEST(PhraseCount, NumericValueRoundedHalfToEven) {
    struct Case {
        const char* text;
        int count;
    };
    // The ties 2.5 and 3.5 go to the even neighbours 2 and 4. Text after the leading number is
    // ignored, text without a number counts as 0, a negative count becomes 0, and 99999 is held at
    // 32767, the largest signed 16-bit value.
    for (const Case& k : {Case{"3", 3}, Case{"2.5", 2}, Case{"3.5", 4}, Case{" 7x", 7}, Case{"abc", 0}, Case{"", 0},
                          Case{"-2", 0}, Case{"0", 0}, Case{"99999", 32767}}) {
        EXPECT_EQ(PhraseCount(k.text), k.count) << k.text;
    }
}

TEST_F(HuifuTest, BuiltinRowsSendTheirNumberSkippingFour) {
    struct Case {
        int row;
        int number;
    };
    // Rows 0 to 2 send row + 1 and rows from 3 on send row + 2, so the cases sit on both sides of
    // the gap and at the last row, 13, which sends 15.
    for (const Case& k : {Case{0, 1}, Case{2, 3}, Case{3, 5}, Case{13, 15}}) {
        SCOPED_TRACE(k.row);
        // Sending hides the window, so it is shown again for every case; otherwise the check for a
        // hidden window would prove nothing after the first.
        H().Show();
        DblClick(H().List2, k.row);
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0][3], CmdChat);
        EXPECT_EQ(sent[0][6], 2);
        EXPECT_EQ(Arg(sent[0], 0), ChatBuiltinPhrase);
        EXPECT_EQ(Arg(sent[0], 1), 0);
        EXPECT_EQ(Arg(sent[0], 2), 97);
        EXPECT_EQ(Arg(sent[0], 3), k.number);
        EXPECT_EQ(ChatBody(sent[0]), "我说道： " + H().List2.List(k.row));
        EXPECT_FALSE(H().Visible());
    }
}

TEST_F(HuifuTest, OwnPhraseSendsItsRowNumber) {
    WritePhrases({{"num", "2"}, {"1", "甲"}, {"2", "乙"}});
    // The half-typed line must be thrown away: it appears neither in the packet nor in the box
    // afterwards.
    f.Chat.SetText("半句");
    DblClick(H().List1, 1);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Arg(sent[0], 0), ChatCustomPhrase);
    EXPECT_EQ(Arg(sent[0], 2), 0);
    EXPECT_EQ(Arg(sent[0], 3), 2);
    EXPECT_EQ(ChatBody(sent[0]), "我说道： 乙");
    EXPECT_EQ(f.Chat.Text(), "");
}

TEST_F(HuifuTest, PhraseWhisperedToAKnownSeatGoesOutBare) {
    // A whisper needs the prefix still standing in the chat box. Then Arg 1 carries the seat, the
    // body loses its spoken lead-in, and prefix and box are both emptied.
    c.window.WhisperPrefix = "你对左家说 ：";
    c.window.WhisperSeat = 4;
    f.Chat.SetText("你对左家说 ：");
    DblClick(H().List2, 3);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Arg(sent[0], 1), 4);
    EXPECT_EQ(ChatBody(sent[0]), "快点!");
    EXPECT_EQ(c.window.WhisperPrefix, "");
    EXPECT_EQ(f.Chat.Text(), "");
}

TEST_F(HuifuTest, PrefixNoLongerInTheBoxIsNoWhisper) {
    c.window.WhisperPrefix = "你对左家说 ：";
    c.window.WhisperSeat = 4;
    // The remembered prefix and seat are still set, but the box holds other text, so Arg 1 is 0
    // and the body gets the public lead-in again.
    f.Chat.SetText("别的");
    DblClick(H().List2, 0);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Arg(sent[0], 1), 0);
    EXPECT_EQ(ChatBody(sent[0]), "我说道： 想跑了是吧,全国都解放了!");
}

TEST_F(HuifuTest, ButtonsOpenSwitchAndClose) {
    imgword1_Click(c);
    ASSERT_TRUE(H().Visible());
    EXPECT_TRUE(H().Topmost());
    EXPECT_TRUE(H().List1.Visible());
    EXPECT_FALSE(H().List2.Visible());
    EXPECT_FLOAT_EQ(H().Top(), f.Top() + f.Pic1.Top() + 0.66f * f.Pic1.Height());
    EXPECT_FLOAT_EQ(H().Left(), f.Left() + f.Pic1.Left() + 0.30f * f.Pic1.Width());
    // A button closes the window when its own list is showing; when the other list is showing it
    // switches lists and leaves the window open.
    imgword2_Click(c);
    EXPECT_TRUE(H().Visible());
    EXPECT_TRUE(H().List2.Visible());
    EXPECT_FALSE(H().List1.Visible());
    imgword2_Click(c);
    EXPECT_FALSE(H().Visible());
    imgword1_Click(c);
    imgword1_Click(c);
    EXPECT_FALSE(H().Visible());
}

TEST_F(HuifuTest, OpeningHidesTheHistoryAndTheLabelCloses) {
    TalkWindow(c).Show();
    imgword2_Click(c);
    EXPECT_FALSE(TalkWindow(c).Visible());
    huifu_Label1_Click(c);
    EXPECT_FALSE(H().Visible());
}

TEST_F(HuifuTest, SmallScreenPlaceFollowsTheWindowSize) {
    c.window.ScaleX = 0.78125f;
    imgword1_Click(c);
    // At this scale the fractions are taken from the size of the whole form, no longer from Pic1,
    // though the offset still starts at Pic1's corner.
    EXPECT_FLOAT_EQ(H().Top(), f.Top() + f.Pic1.Top() + 0.60f * f.Height());
    EXPECT_FLOAT_EQ(H().Left(), f.Left() + f.Pic1.Left() + 0.27f * f.Width());
}

TEST_F(HuifuTest, HoverLoadsTheSecondPictureOnce) {
    imgword1_MouseMove(c);
    EXPECT_EQ(c.window.Word1Hover, -1);
    EXPECT_TRUE(SamePicture(f.imgword1.Picture(), 501));
    imgword2_MouseMove(c);
    EXPECT_TRUE(SamePicture(f.imgword2.Picture(), 503));
    EXPECT_EQ(c.window.Word2Hover, -1);
}

TEST_F(HuifuTest, ReceiveSideReadsThePhrasesBack) {
    WritePhrases({{"num", "1"}, {"1", "自定义"}});
    EXPECT_EQ(QuickPhraseText(c, 1, 0), "自定义");
    // The second argument picks the source, 1 for own and 2 for built-in phrases, and the third is
    // a row from 0. With 14 built-in phrases 13 is the last valid row; 14 and -1 give an empty
    // text.
    EXPECT_EQ(QuickPhraseText(c, 2, 13), "还玩吗?别过话!");
    EXPECT_EQ(QuickPhraseText(c, 2, 14), "");
    EXPECT_EQ(QuickPhraseText(c, 1, -1), "");
}

TEST_F(HuifuTest, UnloadedWindowReadsChatTxtAgain) {
    WritePhrases({{"num", "1"}, {"1", "旧"}});
    H().EnsureLoaded();
    // This changes the file behind a loaded list. Hiding keeps the one old row; after the unload,
    // EnsureLoaded reads the file afresh and finds two.
    WritePhrases({{"num", "2"}, {"2", "新"}});
    H().Hide();
    EXPECT_EQ(H().List1.ListCount(), 1);
    UnloadPopup(c, Popup::huifu);
    H().EnsureLoaded();
    EXPECT_EQ(H().List1.ListCount(), 2);
    EXPECT_EQ(H().List1.List(1), "新");
}

} // namespace
} // namespace qm::test

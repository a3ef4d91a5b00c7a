/*
 * Settles hands on a headless client and checks that each can be brought back from info.qv. A test
 * plays a hand with SettleHand, which fills the eight lists of the sheet, adds a row to the hero
 * board and leaves a section [juNum:n] in the file. Most tests then blank or replace the sheet and
 * recall a hand through LoadRoundRecord, a double-click or ShowRoundScore. The result is compared
 * with a copy taken earlier, passed through AsStored because reading trims the lines. Windows,
 * link state and file are shared within a test, so the order of settling, copying and clearing
 * decides what a comparison proves.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "link/hall_link.h"
#include "link/scheduler.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/text.h"
#include "platform/ui/font.h"
#include "settle_fixture.h"

namespace qm::test {
namespace {

// Sheets are handled as copies, because the lists belong to a live window and the next hand or
// load overwrites them.
class RoundHistoryTest : public SettleTest {
protected:
    // A hand `n` whose result for the own seat is `own` coins.
    void SettleHand(Integer n, std::int64_t own) {
        // The number names the section the hand is stored in, so it has to be set before the sheet
        // is shown; settling the same number again stores over that hand.
        c.link.JuNum = n;
        c.table.SeatView[0].Dealer = -1;
        c.link.RoundScore[0] = own;
        // The other three views share the opposite amount: 300 gives -100 each, and the four add
        // up to zero. The division drops a remainder, so `own` should be a multiple of three.
        for (int v = 1; v <= 3; ++v)
            c.link.RoundScore[v] = -own / 3;
        c.link.WinnerLine = "第" + std::to_string(n) + "局";
        // The text has to be built before it is shown. After both calls the lists, the board row
        // and the record on disk exist, and the tests read them straight away.
        BuildSettlementText(c);
        ShowSettlement(c);
    }
    std::array<Lines, 8> Sheet() {
        std::array<Lines, 8> out;
        for (int j = 0; j <= 7; ++j)
            out[j] = Column(j);
        return out;
    }
    // What a sheet reads back as: every line trimmed, an empty one a single blank.
    static std::array<Lines, 8> AsStored(std::array<Lines, 8> sheet) {
        // The parameter is a copy, so the caller's sheet keeps its padding. "         庄家   "
        // becomes "庄家"; the spacer " " is trimmed to nothing and then set back to " ".
        for (Lines& col : sheet)
            for (std::string& line : col) {
                line = plat::Trim(line);
                if (line.empty()) line = " ";
            }
        return sheet;
    }
    void ClearSheet() {
        // Lines and names go, but avatars and colours stay; a test that checks those after a load
        // has to overwrite them itself.
        for (int j = 0; j <= 7; ++j)
            Score().State[j].Clear();
        for (int i = 0; i <= 3; ++i)
            Score().ID[i].SetCaption("");
    }
    std::string FileBytes() {
        // Binary mode keeps the bytes exactly as stored. A file that cannot be opened reads as an
        // empty string, so the caller's check fails rather than this helper.
        std::ifstream in(History(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Double-clicks row `row` of a hero-board list.
    void DoubleClickRow(plat::ListBox& list, int row) {
        Hero().Show();
        const plat::RectI r = list.RectOnForm();
        // The click lands a few pixels inside the row: with a top of 100 and a line height of 16,
        // row 1 is hit at 100 + 2 + 16 + 3 = 121. The row is counted from the top of the visible
        // area, so it equals the item index only while the list is not scrolled.
        const float y = static_cast<float>(r.Top + 2 + row * plat::LineHeight(list.Font()) + 3);
        fake.desktop.DoubleClick(Hero(), static_cast<float>(r.Left + 10), y);
    }
};

TEST_F(RoundHistoryTest, SheetWrittenInGbkAndReadBackTrimmed) {
    // The colour is stored with the hand, so it has to be set before the hand is settled.
    Score().ID[2].SetForeColor(0xFF);
    SettleHand(1, 300);
    const std::array<Lines, 8> shown = Sheet();
    ASSERT_EQ(shown[0][4], "         庄家   ");

    const std::string bytes = FileBytes();
    EXPECT_NE(bytes.find("[juNum:1]"), std::string::npos);
    EXPECT_NE(bytes.find(plat::Utf8ToGbk("name( 0 )=我自己")), std::string::npos);
    EXPECT_NE(bytes.find(plat::Utf8ToGbk("count( 0 )( 0 )=初始：1000金币")), std::string::npos);
    EXPECT_NE(bytes.find("count( 2 ) ForeColor=255"), std::string::npos);
    EXPECT_EQ(bytes.find("我自己"), std::string::npos); // no UTF-8 on disk

    ClearSheet();
    // Without this reset the colour check below would pass even if the load ignored the stored
    // 255.
    Score().ID[2].SetForeColor(0);
    LoadRoundRecord(c, 1);
    EXPECT_EQ(Sheet(), AsStored(shown));
    EXPECT_EQ(Column(0)[4], "庄家");
    EXPECT_EQ(Score().ID[0].Caption(), "我自己");
    EXPECT_EQ(Score().ID[2].ForeColor(), 0xFF);
    // The fixture gives view v the avatar number v * 5, hence 15 for view 3.
    EXPECT_TRUE(SamePicture(Score().Tou[3].Picture(), PictureId(c.pictures.AvatarPictures[15])));
}

TEST_F(RoundHistoryTest, HandStoredTwiceKeepsTheLaterSheet) {
    // The first sheet has more lines than the second, so line keys left over from it would show up
    // if the load went past the later count.
    c.link.DiceDouble = 1; // a longer sheet first
    SettleHand(4, 90);
    c.link.DiceDouble = 0;
    // Emptied so that the second hand does not start from values the first one left in the link
    // state.
    c.link.ZuoZhuang = {};
    SettleHand(4, 60);
    const std::array<Lines, 8> later = Sheet();
    ClearSheet();
    LoadRoundRecord(c, 4);
    EXPECT_EQ(Sheet(), AsStored(later));
}

// A hand that is not in the file, or only in part, shows an empty sheet rather than the previous hand's lines.
TEST_F(RoundHistoryTest, MissingOrPartialSectionShowsNoOtherHandsLines) {
    SettleHand(1, 300);
    const std::array<Lines, 8> first = Sheet();
    // Hand 0 stands for no hand: the sheet stays untouched, padding included, which is why it is
    // compared without AsStored.
    LoadRoundRecord(c, 0);
    EXPECT_EQ(Sheet(), first);

    LoadRoundRecord(c, 9);
    for (int j = 0; j <= 7; ++j)
        EXPECT_TRUE(Column(j).empty()) << j;

    // Fills the lists again, so that finding them empty below proves the load cleared them.
    SettleHand(2, 30);
    // Column 0 of this section is complete, but column 1 has a count that is no number and the
    // other columns have none. The record counts as a whole: even the good column 0 must stay
    // empty.
    plat::WritePrivateProfileString("juNum:5", "count( 0 )", "1", History());
    plat::WritePrivateProfileString("juNum:5", "count( 0 )( 0 )", "孤行", History());
    plat::WritePrivateProfileString("juNum:5", "count( 1 )", "many", History());
    LoadRoundRecord(c, 5);
    for (int j = 0; j <= 7; ++j)
        EXPECT_TRUE(Column(j).empty()) << j;
}

TEST_F(RoundHistoryTest, AvatarNumberOutsideTheTableShowsNoAvatar) {
    SettleHand(1, 300);
    ASSERT_FALSE(Score().Tou[1].Picture().Empty());
    // One number past the table, one negative, one that is no number, and one too large for 64
    // bits.
    for (const char* bad : {"20", "-1", "x7", "99999999999999999999"}) {
        // A picture is put in first, so an empty one afterwards can only come from the load.
        Score().Tou[1].SetPicture(plat::Picture::Solid(2, 2, {1, 2, 3, 255}));
        plat::WritePrivateProfileString("juNum:1", "PicIndex( 1 )", bad, History());
        LoadRoundRecord(c, 1);
        EXPECT_TRUE(Score().Tou[1].Picture().Empty()) << bad;
    }
}

// Server text with a line break would be refused by the profile functions, losing the record; it lands with
// blanks instead.
TEST_F(RoundHistoryTest, LineBreaksInTextStillLand) {
    c.seats.PlayerInfo[1].Name = "左\r\n家";
    c.link.WinnerLine = "x";
    SettleHand(1, 300);
    // The explicit length 5 keeps the zero byte inside the text; a plain literal would end at "b".
    // Line feed and zero byte each come back as one blank, giving "a b c".
    Score().State[0].SetList(0, std::string("a\nb\0c", 5));
    // SettleHand has already stored the sheet, so the line changed since then needs a second save.
    SaveRoundRecord(c, 1);
    ClearSheet();
    LoadRoundRecord(c, 1);
    EXPECT_EQ(Score().ID[1].Caption(), "左  家");
    EXPECT_EQ(Column(0)[0], "a b c");
}

// The board names each row's hand: a hand that left no row (scored elsewhere) does not shift the later ones.
TEST_F(RoundHistoryTest, DoubleClickLoadsTheHandNamedInTheRow) {
    SettleHand(1, 300);
    SettleHand(3, 90);
    const std::array<Lines, 8> third = Sheet();
    SettleHand(4, 60);
    ASSERT_EQ(ListLines(Hero().Num), (Lines{"           1", "           3", "           4"}));

    ClearSheet();
    Score().Hide();
    // Row 1 holds hand 3. Taking the row index plus one as the hand number would ask for hand 2,
    // which does not exist.
    DoubleClickRow(Hero().Num, 1);
    EXPECT_TRUE(Score().Visible());
    EXPECT_TRUE(Score().Topmost());
    EXPECT_EQ(Sheet(), AsStored(third));

    ClearSheet();
    DoubleClickRow(Hero().Grade[2], 1);
    EXPECT_EQ(Sheet(), AsStored(third));
    EXPECT_EQ(Hero().Num.ListIndex(), 1); // the click moved every list
}

TEST_F(RoundHistoryTest, ToolbarButtonShowsAStoredRound) {
    SettleHand(1, 300);
    const std::array<Lines, 8> first = Sheet();
    SettleHand(2, 30);
    Score().Hide();
    ShowRoundScore(c, 1);
    EXPECT_TRUE(Score().Visible());
    EXPECT_EQ(Sheet(), AsStored(first));
}

TEST_F(RoundHistoryTest, DoubleClickWithoutASelectionShowsTheSheetAsItIs) {
    SettleHand(1, 300);
    const std::array<Lines, 8> shown = Sheet();
    Score().Hide();
    // The handler is called directly, because a simulated double-click would select a row first.
    // The sheet keeps its padding, which shows it was not reloaded from the file.
    Hero_Num_DblClick(c);
    EXPECT_TRUE(Score().Visible());
    EXPECT_EQ(Sheet(), shown);
}

TEST_F(RoundHistoryTest, SelectionAndScrollFollowInEveryList) {
    HeroForm& h = Hero();
    h.Show();
    EXPECT_EQ(h.Opacity(), 200);
    EXPECT_EQ(h.WindowState(), plat::vbNormal);
    for (int n = 1; n <= 40; ++n) {
        h.Num.AddItem(RightAlign(std::to_string(n), 12));
        for (int i = 0; i <= 3; ++i)
            h.Grade[i].AddItem(RightAlign(std::to_string(n * 10), 9) + "金币");
    }
    // Row 7 is below the new top row 5, so the selection and the scroll position are two different
    // values to follow. The second round starts from a Grade list to test the other direction.
    h.Num.SetTopIndex(5);
    h.Num.SetListIndex(7);
    for (int i = 0; i <= 3; ++i) {
        EXPECT_EQ(h.Grade[i].ListIndex(), 7) << i;
        EXPECT_EQ(h.Grade[i].TopIndex(), 5) << i;
    }
    h.Grade[2].SetTopIndex(20);
    h.Grade[2].SetListIndex(22);
    EXPECT_EQ(h.Num.ListIndex(), 22);
    EXPECT_EQ(h.Num.TopIndex(), 20);
    for (int i : {0, 1, 3}) {
        EXPECT_EQ(h.Grade[i].ListIndex(), 22) << i;
        EXPECT_EQ(h.Grade[i].TopIndex(), 20) << i;
    }
}

TEST_F(RoundHistoryTest, LeavingTheTableDeletesTheFileAndEmptiesTheBoard) {
    SettleHand(1, 300);
    SettleHand(2, 30);
    ASSERT_TRUE(std::filesystem::exists(History()));
    ResetTableForHall(c);
    EXPECT_FALSE(std::filesystem::exists(History()));
    EXPECT_EQ(Hero().Num.ListCount(), 0);
    for (int i = 0; i <= 3; ++i) {
        EXPECT_EQ(Hero().Grade[i].ListCount(), 0);
        EXPECT_EQ(Hero().sumScore[i].Caption(), "");
    }
    EXPECT_EQ(c.link.JuNum, 0);
}

// The sheet goes to the file in one write, and the file is byte for byte what a write per key gives, also after a
// hundred hands and for a hand stored again.
TEST_F(RoundHistoryTest, OneWriteGivesTheBytesOfAWritePerKey) {
    // Builds the expected file from the content before the hand, one key at a time. It reads
    // names, lines and colours from the live client, so it has to run after the hand is settled
    // and before anything changes the sheet. The order of the puts matters, since the files are
    // compared byte for byte.
    auto perKey = [this](Integer n, const std::string& before) {
        const std::filesystem::path expected = folder / "expected.qv";
        std::filesystem::remove(expected);
        // Empty content means that no file exists yet, which is not the same as writing a file of
        // zero bytes.
        if (!before.empty()) {
            EXPECT_TRUE(plat::WriteFileBytes(expected, before));
        }
        const std::string s = "juNum:" + std::to_string(n);
        auto put = [&](const std::string& key, const std::string& value) {
            plat::WritePrivateProfileString(s, key, value, expected);
        };
        for (int i = 0; i <= 3; ++i) {
            put("name( " + std::to_string(i) + " )", c.seats.PlayerInfo[i].Name);
            put("PicIndex( " + std::to_string(i) + " )", c.seats.PlayerInfo[i].PicIndex);
        }
        for (int j = 0; j <= 7; ++j) {
            const std::string count = "count( " + std::to_string(j) + " )";
            put(count, std::to_string(Score().State[j].ListCount()));
            for (int k = 0; k < Score().State[j].ListCount(); ++k)
                put(count + "( " + std::to_string(k) + " )", Score().State[j].List(k));
        }
        for (int i = 0; i <= 3; ++i)
            put("count( " + std::to_string(i) + " ) ForeColor", std::to_string(Score().ID[i].ForeColor()));
        return plat::ReadFileBytes(expected).value_or("<missing>");
    };
    SettleHand(1, 300);
    EXPECT_EQ(FileBytes(), perKey(1, ""));
    // The content has to be taken before the next hand changes the file, as perKey starts from it.
    std::string before = FileBytes();
    c.link.DiceDouble = 1; // the stored hand again, with a longer sheet
    SettleHand(1, 90);
    EXPECT_EQ(FileBytes(), perKey(1, before)) << "hand 1 again";
    c.link.DiceDouble = 0;
    // Hands 2 to 100 as copies of the first under their own numbers.
    const std::string first = FileBytes();
    // At this point the file holds a single section, so everything after its first "]" is the
    // body. Each copy puts a new header such as [juNum:2] before that body, which is much quicker
    // than settling a hundred hands.
    std::string hundred = first;
    for (int n = 2; n <= 100; ++n)
        hundred += "[juNum:" + std::to_string(n) + "]" + first.substr(first.find(']') + 1);
    ASSERT_TRUE(plat::WriteFileBytes(History(), hundred));
    before = FileBytes();
    SettleHand(101, 90);
    EXPECT_EQ(FileBytes(), perKey(101, before)) << "hand 101";
}

} // namespace
} // namespace qm::test

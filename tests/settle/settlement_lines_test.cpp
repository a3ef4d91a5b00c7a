/*
 * Checks the settlement text as plain calculation, with no client or window. A test fills a
 * SettlementFigures, starting from Table, and compares the four columns SettlementLines returns
 * with lists written out in full. A column runs in a fixed order: the opening, a draw mark if
 * there is one, dealer and pull lines, chan payments, the winning hand, then the kongs. One test
 * goes through the pull states and kong owners and checks sums instead of texts. The last one
 * covers the number and padding helpers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settle/settlement.h"

namespace qm {
namespace {

using Lines = std::vector<std::string>;

// The first line matches the cash text that Table fills in, so the two have to be changed
// together.
Lines Opening(const std::string& base) {
    return {"初始：1000金币", "房间底金： " + base + " 金币", " -------------------  ", ""};
}
Lines Join(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

SettlementFigures Table(std::int64_t base, int dealer) {
    SettlementFigures f;
    f.RoomBase = base;
    // The dealer is marked with -1 in that view's entry; a negative argument leaves the hand
    // without a dealer.
    if (dealer >= 0) f.Dealer[dealer] = -1;
    for (auto& cash : f.Cash)
        cash = "1000金币";
    return f;
}

void ExpectColumns(const SettlementText& got, const std::array<Lines, 4>& want) {
    // A column that differs does not stop the loop, so one run reports each wrong column.
    for (int v = 0; v <= 3; ++v)
        EXPECT_EQ(got.Lines[v], want[v]) << "column " << v;
}

TEST(HandNameTest, WordsByGroup) {
    // Each flag holds two separate values, one per hex digit. In flags[0] the low digit 1, 2 or 3
    // reads 杠开, 暗杠杠开 or 诈胡, while the high digit 1, 2 or 3 reads 地胡, 天胡 or 抢胡. Words can also
    // merge: in flags[2] 0x01 gives 混龙, but 0x11 gives 混吊龙.
    struct Case {
        std::array<Integer, 4> flags;
        std::string name;
    } cases[] = {
        {{0x20, 0x11, 0x21, 0x11}, "天胡"}, // the three standing names carry no pattern words
        {{0x10, 0x10, 0x00, 0x00}, "地胡"},     {{0x30, 0x00, 0x00, 0x01}, "抢胡"},
        {{0x03, 0x00, 0x00, 0x00}, "诈胡: "},   {{0x03, 0x10, 0x00, 0x00}, "诈胡:素的"}, // trimmed before each word
        {{0x02, 0x00, 0x00, 0x00}, "暗杠杠开"}, {{0x01, 0x11, 0x01, 0x11}, "杠开素的捉五本混龙提溜"},
        {{0x00, 0x00, 0x20, 0x00}, "双混吊"},   {{0x00, 0x00, 0x11, 0x00}, "混吊龙"},
        {{0x00, 0x01, 0x00, 0x00}, "本"},       {{0x00, 0x01, 0x01, 0x00}, "本混龙"},
        {{0x00, 0x00, 0x00, 0x00}, ""},
    };
    for (const auto& k : cases)
        EXPECT_EQ(HandName(k.flags), k.name);
}

TEST(SettlementLinesTest, SelfDrawnWinOfANonDealer) {
    SettlementFigures f = Table(10, 2);
    // Scores are multiplied by the room base: 12 * 10 = 120 for the winner and -4 * 10 = -40 for
    // the others. The name built from view 0's flags stands in all four columns.
    f.HandScore = {12, -4, -4, -4};
    f.HuFlags[0] = {0x01, 0x11, 0x01, 0x11};
    const std::string name = "杠开素的捉五本混龙提溜";
    ExpectColumns(SettlementLines(f), {
                                          Join(Opening("10"), {" ", " ", name + "：120金币"}),
                                          Join(Opening("10"), {" ", " ", name + "：-40金币"}),
                                          Join(Opening("10"), {"         庄家   ", " ", name + "：-40金币"}),
                                          Join(Opening("10"), {" ", " ", name + "：-40金币"}),
                                      });
}

// The dealer sat (Z = 4), the others pulled once, twice and not at all; the first positive seat has no hand
// name, so the next one names the hand.
TEST(SettlementLinesTest, WinOnADiscardWithChanPaymentsAndThePullBlock) {
    SettlementFigures f = Table(10, 2);
    // With base 10 and Z = 4, a pull state of 1, 2 or 0 multiplies by 2, 4 or 1. The three views
    // get 10 * 4 * 2 = 80, 160 and 40, and the dealer pays their sum, 280.
    f.LaZhuang = {1, 2, 3, 0};
    f.ChanFlag = 1;
    f.HandScore = {2, -3, -7, 8};
    f.HuFlags[3] = {0x00, 0x00, 0x20, 0x00};
    const SettlementText t = SettlementLines(f);
    ExpectColumns(t, {
                         Join(Opening("10"), {"拉庄 ", " ", "  铲了：80金币", " ", "双混吊：20金币"}),
                         Join(Opening("10"), {"拉庄 ", "再拉一下", "  铲了：160金币", " ", "双混吊：-30金币"}),
                         Join(Opening("10"), {"         庄家   ", "坐庄", "  铲了：-280金币", " ", "双混吊：-70金币"}),
                         Join(Opening("10"), {" ", " ", "  铲了：40金币", " ", "双混吊：80金币"}),
                     });
    EXPECT_EQ(t.ZuoZhuang, (std::array<Integer, 4>{0, 0, 1, 0}));
}

TEST(SettlementLinesTest, KongsOfEveryKindAndTheWildKong) {
    SettlementFigures f = Table(10, 1);
    // The dealer did not sit, so Z is 2, and view 2 pulled once, which doubles. Both factors apply
    // only between the dealer and another view: for 红中 view 2 pays 10 * 2 * 2 = 40 and views 0 and
    // 3 pay 20.
    f.LaZhuang = {0, 0, 1, 0};
    // A wild tile is suit * 16 + rank, so this is suit 4, rank 5: 5万.
    f.WildTiles = {4 * 16 + 5, 0, 0, 0};
    // A row of the table has three blocks, with their counts at 0, 9 and 18. After the count come
    // pairs of rank and suit, so 3 and 2 mean 3条.
    f.KongTable[0][9] = 1; // an added kong of 3条
    f.KongTable[0][10] = 3;
    f.KongTable[0][11] = 2;
    f.KongTable[1][0] = 1; // the dealer's exposed kong of 红中, paid
    f.KongTable[1][1] = 5;
    f.KongTable[1][2] = 1;
    // An exposed kong gets a line only with an entry here; view 3's kong below has none and
    // appears in no column.
    f.SettleKongs[1][1] = 1;
    f.KongTable[3][0] = 1; // an exposed kong that is not paid
    f.KongTable[3][1] = 9;
    f.KongTable[3][2] = 8;
    // A concealed kong counts double and one of the wild tile eightfold. For 5万 views 0 and 3 pay
    // 80 each and the dealer 80 * 2 * 2 = 320, so view 2 receives 480.
    f.KongTable[2][18] = 2; // concealed kongs of the wild 5万 and of 1筒
    f.KongTable[2][19] = 5;
    f.KongTable[2][20] = 4;
    f.KongTable[2][21] = 1;
    f.KongTable[2][22] = 8;
    ExpectColumns(SettlementLines(f),
                  {
                      Join(Opening("10"), {" ", " ", " 3条开杠：40金币", " 红中杠：-20金币", " 5万金杠：-80金币",
                                           " 1筒暗杠：-20金币"}),
                      Join(Opening("10"), {"         庄家   ", " ", " 3条开杠：-20金币", " 红中杠：80金币",
                                           " 5万金杠：-320金币", " 1筒暗杠：-80金币"}),
                      Join(Opening("10"), {"拉庄 ", " ", " 3条开杠：-10金币", " 红中杠：-40金币", " 5万金杠：480金币",
                                           " 1筒暗杠：120金币"}),
                      Join(Opening("10"), {" ", " ", " 3条开杠：-10金币", " 红中杠：-20金币", " 5万金杠：-80金币",
                                           " 1筒暗杠：-20金币"}),
                  });
}

TEST(SettlementLinesTest, DrawnHandStillShowsDealerAndKongs) {
    SettlementFigures f = Table(10, 0);
    // The draw mark and a blank line come before the dealer line, so the later lines move down by
    // two.
    f.DrawFlag = 1;
    f.KongTable[3][0] = 1;
    f.KongTable[3][1] = 1;
    f.KongTable[3][2] = 1;
    f.SettleKongs[3][1] = 3;
    ExpectColumns(SettlementLines(f),
                  {
                      Join(Opening("10"), {"黄庄", " ", "         庄家   ", " ", " 东风杠：-20金币"}),
                      Join(Opening("10"), {"黄庄", " ", " ", " ", " 东风杠：-10金币"}),
                      Join(Opening("10"), {"黄庄", " ", " ", " ", " 东风杠：-10金币"}),
                      Join(Opening("10"), {"黄庄", " ", " ", " ", " 东风杠：40金币"}),
                  });
}

// Without a marked dealer, view 0 stands in as D: it gets the dealer's chan line on top of its own, and
// nobody pays a kong as the dealer (the amounts then do not balance; that is how the rules read).
TEST(SettlementLinesTest, HandWithoutADealer) {
    SettlementFigures f = Table(10, -1);
    f.ChanFlag = 1;
    f.LaZhuang = {0, 1, 0, 0};
    // View 1 is credited 20 + 20 + 20 * 2 * 2 = 120, as if one payer were the dealer, while the
    // others are charged only 20 each.
    f.KongTable[1][18] = 1;
    f.KongTable[1][19] = 2;
    f.KongTable[1][20] = 2;
    ExpectColumns(
        SettlementLines(f),
        {
            Join(Opening("10"), {" ", " ", "  铲了：20金币", " ", "  铲了：-100金币", " ", " 2条暗杠：-20金币"}),
            Join(Opening("10"), {"拉庄 ", " ", "  铲了：40金币", " ", " 2条暗杠：120金币"}),
            Join(Opening("10"), {" ", " ", "  铲了：20金币", " ", " 2条暗杠：-20金币"}),
            Join(Opening("10"), {" ", " ", "  铲了：20金币", " ", " 2条暗杠：-20金币"}),
        });
}

TEST(SettlementLinesTest, NoWinningLineWhenNoPositiveSeatHasAName) {
    SettlementFigures f = Table(10, 0);
    // View 0 has a positive score, but its flags are all zero and give an empty name. The columns
    // end after four opening lines and the dealer and pull lines, six in total.
    f.HandScore = {3, -1, -1, -1};
    const SettlementText t = SettlementLines(f);
    for (int v = 0; v <= 3; ++v)
        EXPECT_EQ(t.Lines[v].size(), 6u);
    EXPECT_EQ(t.Lines[0].back(), " ");
}

// The amount between the label and "金币" of a kong line.
std::int64_t KongAmount(const std::string& line, const std::string& label) {
    // The label has to be in the line, which the caller asserts first. Positions and label size
    // are both in bytes, so the multi-byte text does no harm, and a minus sign stays part of the
    // number.
    const auto at = line.find(label);
    const auto end = line.rfind("金币");
    return std::stoll(line.substr(at + label.size(), end - at - label.size()));
}

// With one dealer, whatever the pull states and whoever owns the kong, the owner receives what the others pay.
TEST(SettlementLinesTest, KongAmountsBalanceWithADealer) {
    struct Kind {
        int countAt;
        const char* label;
        int rank, suit;
    } kinds[] = {{9, "开杠：", 4, 2}, {18, "暗杠：", 4, 2}, {18, "金杠：", 7, 4}, {0, "杠：", 4, 2}};
    for (int dealer = 0; dealer <= 3; ++dealer)
        for (int pulls = 0; pulls < 256; ++pulls)
            for (const Kind& k : kinds)
                for (int owner = 0; owner <= 3; ++owner) {
                    SettlementFigures f = Table(25, dealer);
                    // Two bits per view cover the four pull states, hence 256 combinations. For
                    // example 108 is 01 10 11 00 in binary and gives views 0 to 3 the states 0, 3,
                    // 2 and 1.
                    for (int x = 0; x <= 3; ++x)
                        f.LaZhuang[x] = (pulls >> (2 * x)) & 3;
                    // Makes 7万 wild, which only the 金杠 entry uses; the other kinds use 4条 and stay
                    // ordinary kongs.
                    f.WildTiles[2] = 4 * 16 + 7;
                    f.KongTable[owner][k.countAt] = 1;
                    f.KongTable[owner][k.countAt + 1] = k.rank;
                    f.KongTable[owner][k.countAt + 2] = k.suit;
                    if (k.countAt == 0) f.SettleKongs[owner][1] = 1;
                    const SettlementText t = SettlementLines(f);
                    std::int64_t sum = 0;
                    for (int v = 0; v <= 3; ++v) {
                        // No chan or hand score is set, so the kong line is the last one in each
                        // column.
                        ASSERT_NE(t.Lines[v].back().find(k.label), std::string::npos);
                        sum += KongAmount(t.Lines[v].back(), k.label);
                    }
                    // Stops at the first unbalanced case, since the loops run through 4 * 256 * 4
                    // * 4 = 16384 of them.
                    ASSERT_EQ(sum, 0) << "dealer " << dealer << " pulls " << pulls << " " << k.label << " owner "
                                      << owner;
                }
}

TEST(MoneyTextTest, ShortestDecimalForm) {
    EXPECT_EQ(MoneyText(0), "0");
    // Negative zero must not print as "-0".
    EXPECT_EQ(MoneyText(-0.0), "0");
    EXPECT_EQ(MoneyText(1500), "1500");
    EXPECT_EQ(MoneyText(-240), "-240");
    EXPECT_EQ(MoneyText(12.5), "12.5");
    EXPECT_EQ(MoneyText(123456789012.0), "123456789012");
    // Blanks are added on the left up to the width; text that is already as long or longer is
    // returned uncut.
    EXPECT_EQ(RightAlign("12", 5), "   12");
    EXPECT_EQ(RightAlign("金币12", 4), "金币12");
    EXPECT_EQ(RightAlign("123456", 5), "123456");
}

} // namespace
} // namespace qm

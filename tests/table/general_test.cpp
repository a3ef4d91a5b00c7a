/*
 * Checks line wrapping, character width and padding, the search for a tile image in the own hand,
 * and the two kinds of wait. The text tests are mostly tables of inputs and expected results that
 * need no client. The hand and wait tests run on the client c of test::ClientTest, and the waits
 * are measured on its fake clock, so their length can be checked to the millisecond.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/timer.h"
#include "platform/ui/controls.h"
#include "platform/ui/desktop.h"
#include "platform/ui/form.h"
#include "support/test_client.h"
#include "table/general.h"

namespace qm {
namespace {

using Lines = std::vector<std::string>;

// For "abcdefgh" at width 3 the first line fills three columns and takes one more character,
// giving "abcd"; later lines start with a blank that counts as a column, leaving two for text. The
// strings with a NUL are built with an explicit length, because a plain literal would end there.
TEST(WrapLinesTest, Cases) {
    const std::string zh4 = "麻将游戏";
    struct Case {
        std::string text;
        int width;
        Lines lines;
    } cases[] = {
        {"abcdefgh", 3, {"abcd", " ef", " gh"}},
        {"abc", 3, {"abc"}},
        {"", 3, {}},
        {std::string("ab\0cdef", 7), 3, {"ab"}},
        {std::string("\0abc", 4), 3, {}},
        {"a", 44, {"a"}},
        // A Chinese character takes two columns; the first line includes the character where the width is met.
        {zh4, 4, {"麻将游", " 戏"}},
        {"ab中cd", 3, {"ab中c", " d"}},
        {"中文abc", 4, {"中文a", " bc"}},
        {"abcdefghij", 4, {"abcde", " fgh", " ij"}},
    };
    for (const auto& [text, width, lines] : cases)
        EXPECT_EQ(WrapLines(text, static_cast<Integer>(width)), lines) << "'" << text << "' width " << width;
}

TEST(WrapLinesTest, LongChatLineAtTheCallersWidth) {
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "牌";
    Lines lines = WrapLines(text, 44);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(text, 0, 23 * 3)); // 22 characters reach 44 columns, the 23rd is included
    EXPECT_EQ(lines[1], " " + std::string(text, 23 * 3));
}

TEST(AddWrappedTest, AddsTheLinesAtTheEndOfTheList) {
    test::TestPlatform fake;
    plat::Desktop desktop{fake.loop, &fake.process};
    plat::Form talk(desktop, "Talk");
    plat::ListBox list(talk, "Text1");
    talk.FinishDesign();
    list.AddItem("earlier");
    AddWrapped(list, "abcdefgh", 3);
    // Empty text and text that starts with a NUL add no row, so the count is 1 + 3 = 4.
    AddWrapped(list, "", 3);
    AddWrapped(list, std::string("\0x", 2), 3);
    ASSERT_EQ(list.ListCount(), 4);
    const char* items[] = {"earlier", "abcd", " ef", " gh"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list.List(i), items[i]) << "item " << i;
}

TEST(IsHalfWidthTest, OneColumnForSingleByteCharacters) {
    EXPECT_TRUE(IsHalfWidth("a"));
    EXPECT_TRUE(IsHalfWidth(" "));
    EXPECT_TRUE(IsHalfWidth("a中")); // only the first character counts
    EXPECT_FALSE(IsHalfWidth("中"));
    EXPECT_FALSE(IsHalfWidth("，"));
}

// The length is in characters, not bytes: "中文" has six bytes but two characters, so n = 3 adds one
// blank. Longer text is not cut.
TEST(PadRightTest, CountsCharacters) {
    struct Case {
        std::string s;
        int n;
        std::string out;
    } cases[] = {
        {"ab", 5, "ab   "},   {"abcdef", 5, "abcdef"}, {"abcde", 5, "abcde"}, {"", 2, "  "},
        {"中文", 3, "中文 "}, {"ab", 0, "ab"},         {"ab", -3, "ab"},
    };
    for (const auto& [s, n, out] : cases)
        EXPECT_EQ(PadRight(s, static_cast<Integer>(n)), out) << s << " " << n;
}

class HandImageTest : public test::ClientTest {
protected:
    void SetUp() override {
        SeatViewRec& own = c.table.SeatView[0];
        for (int i = 0; i < 18; ++i)
            own.Slot[i].ImageIndex = -1;
        // One meld (slots 1-3), four concealed tiles in slots 4-7.
        own.MeldEnd = 6;
        own.FirstConcealed = 4;
        own.ConcealedCount = 4;
        const int images[] = {-1, 50, 51, 52, 10, 11, 12, 13};
        for (int i = 0; i < 8; ++i)
            own.Slot[i].ImageIndex = static_cast<Integer>(images[i]);
        c.table.SeatView[1].Slot[4].ImageIndex = 90;
    }
};

TEST_F(HandImageTest, OnlyTheOwnConcealedRunMatches) {
    // Slot 0 and slots 8 to 17 hold -1, but they lie outside the run 4 to 7, so looking up -1
    // finds nothing.
    struct Case {
        int image, slot;
    } cases[] = {{10, 4}, {13, 7}, {11, 5}, {50, -1}, {52, -1}, {90, -1}, {-1, -1}, {135, -1}};
    for (auto [image, slot] : cases) {
        EXPECT_EQ(HandSlotOf(c, static_cast<Integer>(image)), slot) << "image " << image;
        EXPECT_EQ(IsHandImage(c, static_cast<Integer>(image)), slot >= 0) << "image " << image;
    }
}

TEST_F(HandImageTest, FirstMatchDecides) {
    c.table.SeatView[0].Slot[6].ImageIndex = 11;
    EXPECT_EQ(HandSlotOf(c, 11), 5);
}

// The run covers slots 16 to 19, while SetUp fills 0 to 17. Image 99 is in no slot, so no early
// match ends the search before it leaves the array.
TEST_F(HandImageTest, ARunPastTheLastSlotIsTheRunTimeError) {
    c.table.SeatView[0].FirstConcealed = 16;
    c.table.SeatView[0].ConcealedCount = 4;
    EXPECT_THROW(HandSlotOf(c, 99), plat::RuntimeError);
}

class WaitTest : public test::ClientTest {
protected:
    plat::Timer timer{fake.loop};
    int ticks = 0;
    void SetUp() override {
        timer.OnTimer = [this] { ++ticks; };
        timer.SetInterval(100);
        timer.SetEnabled(true);
    }
};

// The timer is due at 100, 200, 300, 400 and 500 ms, which makes five ticks before the wait ends
// just after 500.
TEST_F(WaitTest, WaitSecondsLetsTimersRun) {
    const auto start = fake.clock.NowMs();
    WaitSeconds(c, 0.5f);
    EXPECT_GT(fake.clock.NowMs() - start, 500u);
    EXPECT_LE(fake.clock.NowMs() - start, 501u);
    EXPECT_EQ(ticks, 5);
}

// The end time, 86399.8 + 0.4 = 86400.2, lies beyond the last second of the day, a value that a
// count restarting at midnight does not reach.
TEST_F(WaitTest, WaitSecondsOverMidnightEndsAfterItsTime) {
    fake.clock.SetSecondsSinceMidnight(86399.8);
    const auto start = fake.clock.NowMs();
    WaitSeconds(c, 0.4f);
    EXPECT_GE(fake.clock.NowMs() - start, 400u);
    EXPECT_LE(fake.clock.NowMs() - start, 401u);
}

TEST_F(WaitTest, ZeroOrNegativeWaitsReturnAtOnce) {
    const auto pumps = fake.loop.PumpCount();
    WaitSeconds(c, 0);
    WaitSeconds(c, -1);
    EXPECT_EQ(fake.loop.PumpCount(), pumps);
    EXPECT_EQ(ticks, 0);
}

// The clock moves on by eight timer intervals, yet the loop is not pumped and so no tick arrives.
TEST_F(WaitTest, SleepSecondsRunsNothing) {
    const auto start = fake.clock.NowMs();
    SleepSeconds(c, 0.8f);
    EXPECT_EQ(fake.clock.NowMs() - start, 800u);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(fake.loop.PumpCount(), 0u);
}

} // namespace
} // namespace qm

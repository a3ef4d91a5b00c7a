// GBK on the outside, UTF-8 inside, and the character-counting string functions.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/core/runtime_error.h"
#include "platform/core/text.h"

namespace {

using namespace std::string_literals;

struct RoundTrip {
    std::string utf8;
    std::string gbk;
};

// Characters whose second GBK byte is `\` (0x5C) or `]` (0x5D), beside plain ones.
const RoundTrip kRoundTrips[] = {
    {"", ""},
    {"abc 123", "abc 123"},
    {"中文", "\xD6\xD0\xCE\xC4"},
    {"乗", "\x81\x5C"},
    {"乚", "\x81\x5D"},
    {"俓]俔\\", "\x82\x5C]\x82\x5D\\"},
    {"[乚]=乗\\n", "[\x81\x5D]=\x81\x5C\\n"},
    {"红中x发财", "\xBA\xEC\xD6\xD0x\xB7\xA2\xB2\xC6"},
    {"€", "\x80"},
    {"é", "\xA8\xA6"},
};

TEST(GbkTest, RoundTripsKeepEveryCharacterIncludingBackslashAndBracketTrailBytes) {
    for (const RoundTrip& c : kRoundTrips) {
        EXPECT_EQ(plat::Utf8ToGbk(c.utf8), c.gbk) << c.utf8;
        EXPECT_EQ(plat::GbkToUtf8(c.gbk), c.utf8) << c.utf8;
        EXPECT_EQ(plat::GbkLength(c.utf8), c.gbk.size()) << c.utf8;
    }
}

TEST(GbkTest, CharactersOutsideGbkBecomeAQuestionMark) {
    EXPECT_EQ(plat::Utf8ToGbk("a😀b"), "a?b");
    EXPECT_EQ(plat::Utf8ToGbk("\u0080"), "?");
    EXPECT_EQ(plat::Utf8ToGbk("x\xC3(y"), "x?(y"); // malformed UTF-8 loses only the bad byte
    EXPECT_EQ(plat::GbkLength("😀"), 1u);
}

TEST(GbkTest, DecodingFallsBackToGb18030AndReplacesOnlyBadBytes) {
    struct Case {
        std::string gbk;
        std::string utf8;
    };
    const Case cases[] = {
        {"\x81\x30\x81\x30", "\u0080"},       // GB18030 four-byte form
        {"\x95\x32\x82\x36", "\U00020000"},   // beyond the BMP
        {"\xFF", "\uFFFD"},                   // never a lead byte
        {"ab\x81", "ab\uFFFD"},               // lead byte at the end
        {"\x81 ]", "\uFFFD ]"},               // lead without a trail: the next characters survive
        {"\x81\x30z", "\uFFFD0z"},            // broken four-byte form
        {"\xD6\xD0\x00\xCE\xC4"s, "中\0文"s}, // NUL is a character like any other here
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::GbkToUtf8(c.gbk), c.utf8);
}

TEST(GbkTest, FieldsEndAtTheFirstZeroByteOrTheirLength) {
    const std::uint8_t field[] = {0x81, 0x5C, 'a', 0, 'x', 'y'};
    EXPECT_EQ(plat::GbkFieldToUtf8(field, sizeof field), "乗a");
    EXPECT_EQ(plat::GbkFieldToUtf8(field, 2), "乗");
    EXPECT_EQ(plat::GbkFieldToUtf8(field, 1), "\uFFFD"); // a field cut inside a character
    const std::uint8_t full[] = {'a', 'b'};
    EXPECT_EQ(plat::GbkFieldToUtf8(full, sizeof full), "ab");
}

TEST(GbkTest, PrefixesNeverSplitACharacter) {
    const std::string gbk = plat::Utf8ToGbk("a乗]中"); // 61 81 5C 5D D6 D0
    EXPECT_EQ(plat::GbkPrefix(gbk, 0), "");
    EXPECT_EQ(plat::GbkPrefix(gbk, 1), "a");
    EXPECT_EQ(plat::GbkPrefix(gbk, 2), "a"); // not a and half of 乗
    EXPECT_EQ(plat::GbkPrefix(gbk, 3), "a\x81\x5C");
    EXPECT_EQ(plat::GbkPrefix(gbk, 5), "a\x81\x5C]");
    EXPECT_EQ(plat::GbkPrefix(gbk, 99), gbk);
    EXPECT_EQ(plat::GbkCharLength("\x81\x30\x81\x30", 0), 4u);
    EXPECT_EQ(plat::GbkCharLength("\x81\x5C", 0), 2u);
    EXPECT_EQ(plat::GbkCharLength("\x81\x5C", 1), 1u);
}

TEST(WidthTest, HalfWidthWhenTheAnsiCodeHasAtMostTwoHexDigits) {
    struct Case {
        std::string ch;
        unsigned code;
        bool half;
    };
    const Case cases[] = {
        {"a", 0x61, true},      {" ", 0x20, true},     {"]", 0x5D, true},     {"€", 0x80, true},
        {"中", 0xD6D0, false},  {"乗", 0x815C, false}, {"乚", 0x815D, false}, {"é", 0xA8A6, false},
        {"，", 0xA3AC, false},  {"😀", 0x3F, true}, // no GBK code: '?'
        {"中x", 0xD6D0, false},                    // only the first character counts
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::AnsiCode(c.ch), c.code) << c.ch;
        EXPECT_EQ(plat::IsHalfWidthChar(c.ch), c.half) << c.ch;
    }
    EXPECT_THROW(plat::AnsiCode(""), plat::RuntimeError);
}

TEST(CharacterStringsTest, LenLeftMidRightCountCharactersNotBytes) {
    const std::string s = "a中b乗]c"; // 6 characters, 9 bytes of UTF-8, 8 of GBK
    EXPECT_EQ(plat::Len(s), 6u);
    EXPECT_EQ(plat::Len(""), 0u);
    EXPECT_EQ(plat::Len("\xC3"), 1u); // a stray byte is one character
    struct Case {
        std::string got, want;
    };
    const Case cases[] = {
        {plat::Left(s, 0), ""},    {plat::Left(s, 2), "a中"},   {plat::Left(s, 4), "a中b乗"},
        {plat::Left(s, 99), s},    {plat::Right(s, 2), "]c"},   {plat::Right(s, 3), "乗]c"},
        {plat::Right(s, 9), s},    {plat::Right(s, 0), ""},     {plat::Mid(s, 2, 1), "中"},
        {plat::Mid(s, 4), "乗]c"}, {plat::Mid(s, 4, 2), "乗]"}, {plat::Mid(s, 7), ""},
        {plat::Mid(s, 6, 5), "c"}, {plat::CharAt(s, 1), "a"},   {plat::CharAt(s, 4), "乗"},
        {plat::CharAt(s, 6), "c"}, {plat::CharAt(s, 7), ""},    {plat::CharAt(s, 0), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
    EXPECT_THROW(plat::Mid(s, 0, 1), plat::RuntimeError);
}

TEST(CharacterStringsTest, TrimRemovesBlanksOnly) {
    EXPECT_EQ(plat::Trim("  a b  "), "a b");
    EXPECT_EQ(plat::LTrim("  a "), "a ");
    EXPECT_EQ(plat::RTrim("  a "), "  a");
    EXPECT_EQ(plat::Trim("\ta\t"), "\ta\t");
    EXPECT_EQ(plat::Trim("   "), "");
    EXPECT_EQ(plat::Trim("　中　"), "　中　"); // the ideographic space is no blank
}

TEST(CharacterStringsTest, CodePointsRoundTripAndBadInputBecomesReplacementCharacters) {
    const std::string s = "a中\U00020000]";
    EXPECT_EQ(plat::ToU32(s), (std::u32string{U'a', U'中', U'\U00020000', U']'}));
    EXPECT_EQ(plat::FromU32(plat::ToU32(s)), s);
    // overlong form, lone continuation byte, encoded surrogate, truncated sequence
    EXPECT_EQ(plat::ToU32("\xC0\xAF"), (std::u32string{0xFFFD, 0xFFFD}));
    EXPECT_EQ(plat::ToU32("\x80x"), (std::u32string{0xFFFD, U'x'}));
    EXPECT_EQ(plat::ToU32("\xED\xA0\x80"), (std::u32string{0xFFFD, 0xFFFD, 0xFFFD}));
    EXPECT_EQ(plat::ToU32("\xE4\xB8"), (std::u32string{0xFFFD, 0xFFFD}));
    EXPECT_EQ(plat::FromU32(std::u32string{0xD800, 0x110000}), "\uFFFD\uFFFD");
}

} // namespace

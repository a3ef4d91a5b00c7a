// The profile functions against real files in a temporary folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/text.h"
#include "temp_dir.h"

namespace {

using plat::GetPrivateProfileString;
using plat::WritePrivateProfileString;
using namespace std::string_literals;

// GoogleTest builds a new fixture for each test, so every test starts in its own folder with no
// info.qv.
class IniTest : public ::testing::Test {
protected:
    std::filesystem::path File() const { return dir_ / "info.qv"; }
    void Put(const std::string& bytes) { ASSERT_TRUE(plat::WriteFileBytes(File(), bytes)); }
    // Keeps a missing file distinct from an empty one in the comparisons.
    std::string Bytes() const { return plat::ReadFileBytes(File()).value_or("<missing>"); }
    // With the default left at "", a missing key and an empty value look the same; tests that must
    // tell them apart pass a default of their own.
    std::string Get(std::string_view section, std::string_view key, std::string_view def = "") const {
        return GetPrivateProfileString(section, key, def, File());
    }
    qmtest::TempDir dir_;
};

TEST_F(IniTest, MissingFileSectionOrKeyGivesTheDefault) {
    EXPECT_EQ(Get("chat", "num", "dflt"), "dflt");
    EXPECT_FALSE(std::filesystem::exists(File())); // reading creates nothing
    Put("[chat]\r\nnum=3\r\n[other]\r\nkey=1\r\nnokey line\r\n");
    struct Case {
        std::string section, key, def, want;
    };
    // A key counts only inside its own section, and a line without = is no key. Blanks around the
    // requested key are ignored, and the default loses its trailing blanks too: "d  " comes back
    // as "d".
    const Case cases[] = {
        {"chat", "num", "", "3"},        {"chat", "nothere", "", ""}, {"nothere", "num", "x", "x"},
        {"other", "num", "", ""},        {"chat", "", "d", "d"},      {"", "num", "d", "d"},
        {"other", "nokey line", "", ""}, {"chat", "num ", "", "3"},   {"chat", "none", "d  ", "d"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Get(c.section, c.key, c.def), c.want) << c.section << "/" << c.key;
}

TEST_F(IniTest, SectionsAndKeysIgnoreCase) {
    ASSERT_TRUE(WritePrivateProfileString("Chat", "Num", "5", File()));
    EXPECT_EQ(Get("chat", "num"), "5");
    EXPECT_EQ(Get("CHAT", "NUM"), "5");
    ASSERT_TRUE(WritePrivateProfileString("CHAT", "nUm", "6", File()));
    // The second write finds the section and key despite the other case and changes only the
    // value, so no second line appears.
    EXPECT_EQ(Bytes(), "[Chat]\r\nNum=6\r\n"); // the key keeps its first spelling and its line
}

TEST_F(IniTest, ValuesAreTrimmedAndLoseEnclosingQuotes) {
    // Blanks outside the quotes go, those inside stay: q1 keeps its trailing blank. A quote
    // without a partner is part of the value, as in q3.
    Put("[s]\r\n  spaced  =   two words \t\r\nq1=\"quoted \"\r\nq2='x'\r\nq3=\"half\r\nempty=\r\n"s);
    EXPECT_EQ(Get("s", "spaced"), "two words");
    EXPECT_EQ(Get("s", "q1"), "quoted ");
    EXPECT_EQ(Get("s", "q2"), "x");
    EXPECT_EQ(Get("s", "q3"), "\"half");
    // A key that is present with nothing after = gives the empty string, not the default.
    EXPECT_EQ(Get("s", "empty", "d"), "");
    ASSERT_TRUE(WritePrivateProfileString("s", "w", "  ab ", File()));
    EXPECT_EQ(Get("s", "w"), "ab");
}

TEST_F(IniTest, WritingCreatesReplacesInPlaceAndAppends) {
    // The whole file is compared after each step, so a stray blank line or a moved key would show
    // up as well.
    ASSERT_TRUE(WritePrivateProfileString("1", "win", "3", File()));
    EXPECT_EQ(Bytes(), "[1]\r\nwin=3\r\n");
    ASSERT_TRUE(WritePrivateProfileString("1", "win", "4", File()));
    EXPECT_EQ(Bytes(), "[1]\r\nwin=4\r\n");
    ASSERT_TRUE(WritePrivateProfileString("1", "lose", "1", File()));
    EXPECT_EQ(Bytes(), "[1]\r\nwin=4\r\nlose=1\r\n");
    ASSERT_TRUE(WritePrivateProfileString("2", "win", "0", File()));
    EXPECT_EQ(Bytes(), "[1]\r\nwin=4\r\nlose=1\r\n[2]\r\nwin=0\r\n");
    // a new key goes to the end of its own section, not of the file
    ASSERT_TRUE(WritePrivateProfileString("1", "draw", "2", File()));
    EXPECT_EQ(Bytes(), "[1]\r\nwin=4\r\nlose=1\r\ndraw=2\r\n[2]\r\nwin=0\r\n");
}

TEST_F(IniTest, OtherLinesStayByteForByteAndLineEndsBecomeCrLf) {
    Put("; comment\n[a]\nx = 1 \n\n\n[b]\ny=\x81\x5C\n"s);
    // The new key goes after the last filled line of [a], ahead of the two blank lines that
    // separate it from [b].
    ASSERT_TRUE(WritePrivateProfileString("a", "z", "2", File()));
    ASSERT_TRUE(WritePrivateProfileString("a", "X", "9", File()));
    // A replaced line is written anew as name=value, so the blanks of "x = 1 " are gone, while the
    // name keeps its lower case although the write asked for X.
    EXPECT_EQ(Bytes(), "; comment\r\n[a]\r\nx=9\r\nz=2\r\n\r\n\r\n[b]\r\ny=\x81\x5C\r\n"s);
}

TEST_F(IniTest, FileTextIsGbkAndTrailBytesSplitNothing) {
    // 乚 ends in `]` and 乗 in `\`: a byte-wise parser would end the header or the name early.
    ASSERT_TRUE(WritePrivateProfileString("乚局", "乗键", "红中]乚\\", File()));
    ASSERT_TRUE(WritePrivateProfileString("乚局", "名", "中文", File()));
    // The names and values are passed in as UTF-8, so the expected text is converted before it is
    // compared with the raw bytes.
    EXPECT_EQ(Bytes(), plat::Utf8ToGbk("[乚局]\r\n乗键=红中]乚\\\r\n名=中文\r\n"));
    EXPECT_EQ(Get("乚局", "乗键"), "红中]乚\\");
    EXPECT_EQ(Get("乚局", "名"), "中文");
    // The stored section is 乚局; its first character alone must not match it.
    EXPECT_EQ(Get("乚", "名"), "");
    // A header that only a byte-wise reader would see as "[\x81]".
    Put("[\x81\x5D"
        "x]\r\nk=v\r\n"s);
    // The bytes 81 5D are the single character 乚, so the header closes only at the later ] and the
    // section is 乚x.
    EXPECT_EQ(Get("乚x", "k"), "v");
}

TEST_F(IniTest, ALineBreakOrNulInAnyPartIsRefusedAndTheFileIsUntouched) {
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "old", File()));
    const std::string before = Bytes();
    struct Case {
        // These are std::string, and the NUL cases use the s suffix, because a plain literal would
        // be cut at the NUL and test nothing.
        std::string section, key, value;
    };
    // The first value would add a section and a key of its own if it were written as it stands.
    const Case cases[] = {
        {"s", "k", "a\r\n[evil]\r\nk=v"},
        {"s", "k", "a\rb"},
        {"s", "k", "a\nb"},
        {"s", "k", "a\0b"s},
        {"s", "k\n", "v"},
        {"s\r", "k", "v"},
        {"s", "k\0"s, "v"},
        // names that could not be read back as written
        {"s", "", "v"},
        {"", "k", "v"},
        {"s", "a=b", "v"},
        {"s", "[x]", "v"},
        {"a]b", "k", "v"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, File())) << c.key << "=" << c.value;
        // Compared after each case, so a refusal that had already changed something is pinned to
        // the entry that caused it.
        EXPECT_EQ(Bytes(), before);
    }
    EXPECT_EQ(Get("s", "k"), "old");
}

TEST_F(IniTest, ReadValuesStopAt1023BytesWithoutSplittingACharacter) {
    struct Case {
        std::string value;
        std::string want;
    };
    // Each character takes two bytes in GBK, so the 600 make 1200 bytes, well over the limit.
    std::string zhong600;
    for (int i = 0; i < 600; ++i)
        zhong600 += "中";
    // The limit is odd, so the leading "a" decides whether two-byte characters can fill it
    // exactly: with it the result is 1023 bytes, without it 511 * 2 = 1022.
    const Case cases[] = {
        {std::string(1023, 'x'), std::string(1023, 'x')},
        {std::string(1024, 'x'), std::string(1023, 'x')},
        {std::string(5000, 'x'), std::string(1023, 'x')},
        {"a" + zhong600, "a" + plat::Left(zhong600, 511)}, // 1 + 511 * 2 = 1023 bytes
        {zhong600, plat::Left(zhong600, 511)},             // 512 would make 1024
    };
    for (const Case& c : cases) {
        // The limit applies to reading only: writing 5000 bytes must succeed.
        ASSERT_TRUE(WritePrivateProfileString("s", "k", c.value, File()));
        std::string got = Get("s", "k");
        EXPECT_EQ(got, c.want) << plat::Len(c.value);
        // Counted in GBK bytes, since the UTF-8 string returned is longer than that for Chinese
        // text.
        EXPECT_LE(plat::GbkLength(got), 1023u);
    }
}

TEST_F(IniTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    // Into a folder that does not exist: nothing is created.
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", dir_ / "missing" / "x.ini"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
    // A "file" that is a folder cannot be read, so it is not replaced.
    std::filesystem::create_directory(dir_ / "folder.ini");
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", dir_ / "folder.ini"));
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "folder.ini"));
    // A successful write leaves only the file, with its permissions.
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "v", File()));
    ::chmod(File().c_str(), 0640);
    // The file now exists with mode 0640, so this write has to carry that mode over to the
    // replaced file.
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "w", File()));
    struct stat st {};
    ASSERT_EQ(::stat(File().c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    int entries = 0;
    // Counts everything in the folder, so a leftover temporary would show up whatever its name.
    for (const auto& e : std::filesystem::directory_iterator(dir_.Path())) {
        static_cast<void>(e);
        ++entries;
    }
    EXPECT_EQ(entries, 2); // info.qv and folder.ini
}

TEST_F(IniTest, OnlyTheFirstOfTwoSameNamedSectionsCounts) {
    Put("[s]\r\na=1\r\n[S]\r\nb=2\r\n");
    EXPECT_EQ(Get("s", "a"), "1");
    EXPECT_EQ(Get("s", "b"), "");
    // The later [S] already has a b, but the write must ignore it just as the read did and add the
    // key to the first section.
    ASSERT_TRUE(WritePrivateProfileString("s", "b", "3", File()));
    EXPECT_EQ(Bytes(), "[s]\r\na=1\r\nb=3\r\n[S]\r\nb=2\r\n");
}

} // namespace

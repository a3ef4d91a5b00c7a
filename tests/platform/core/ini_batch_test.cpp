// Writing many keys with one replace of the file: the bytes are exactly those the same single writes give.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/text.h"
#include "temp_dir.h"

namespace {

using plat::ProfileEntry;

// ExpectSame compares whole files, not single keys, so One() and Batch() must hold equal bytes
// before it is called.
class IniBatchTest : public ::testing::Test {
protected:
    std::filesystem::path One() const { return dir_ / "one.qv"; }
    std::filesystem::path Batch() const { return dir_ / "batch.qv"; }
    // Both files start as `bytes` (nullptr: missing).
    void Start(const char* bytes) {
        std::filesystem::remove(One());
        std::filesystem::remove(Batch());
        // A null start leaves both files missing, while "" goes on to create two empty ones, so
        // the two starts are tested apart.
        if (!bytes) return;
        ASSERT_TRUE(plat::WriteFileBytes(One(), bytes));
        ASSERT_TRUE(plat::WriteFileBytes(Batch(), bytes));
    }
    // The entries written key by key into one file and as a batch into the other; the batch's result is false
    // exactly when some single write failed.
    void ExpectSame(const std::vector<ProfileEntry>& entries, const std::string& what) {
        bool allOk = true;
        // The write stands to the left of &&, so it still runs after an earlier entry has failed;
        // the other order would skip the remaining entries and the files would differ.
        for (const ProfileEntry& e : entries)
            allOk = plat::WritePrivateProfileString(e.section, e.key, e.value, One()) && allOk;
        EXPECT_EQ(plat::WritePrivateProfileStrings(entries, Batch()), allOk) << what;
        // The placeholder lets two missing files compare as equal and shows up readably when just
        // one of them is missing.
        EXPECT_EQ(plat::ReadFileBytes(Batch()).value_or("<missing>"), plat::ReadFileBytes(One()).value_or("<missing>"))
            << what;
    }
    // A round record of `lines` lines per column, as the table writes one.
    static std::vector<ProfileEntry> Hand(int n, int lines) {
        // Gives 20 + 8 * lines entries, all in one section: 8 for names and pictures, 8 * (1 +
        // lines) for the columns and 4 colours. With three lines that is 44.
        const std::string s = "juNum:" + std::to_string(n);
        std::vector<ProfileEntry> e;
        for (int i = 0; i <= 3; ++i) {
            e.push_back({s, "name( " + std::to_string(i) + " )", "玩家" + std::to_string(i)});
            e.push_back({s, "PicIndex( " + std::to_string(i) + " )", std::to_string(i + n % 7)});
        }
        for (int j = 0; j <= 7; ++j) {
            e.push_back({s, "count( " + std::to_string(j) + " )", std::to_string(lines)});
            for (int k = 0; k < lines; ++k)
                e.push_back({s, "count( " + std::to_string(j) + " )( " + std::to_string(k) + " )",
                             "第" + std::to_string(n) + "局 " + std::to_string(k * 100 - 300) + "金币"});
        }
        for (int i = 0; i <= 3; ++i)
            e.push_back({s, "count( " + std::to_string(i) + " ) ForeColor", std::to_string(255 * i)});
        return e;
    }
    qmtest::TempDir dir_;
};

TEST_F(IniBatchTest, GivesTheBytesOfTheSameSingleWrites) {
    // Mixes LF and CRLF, repeats a section in another case, leaves one header unclosed and ends
    // without a line break.
    const char* existing = "; kept\n[Chat]\nNum = 3\n\n\n[other]\r\nkey=1\r\n[chat]\r\nnum=9\r\n[broken\r\nx=1";
    struct Case {
        const char* start;
        std::vector<ProfileEntry> entries;
        const char* what;
    };
    // In the "refused" case one good entry stands among bad ones: it must still be written
    // although the result is false. An empty batch must return true, because allOk is never
    // cleared.
    const std::vector<Case> cases = {
        {nullptr, {{"chat", "num", "1"}, {"chat", "a", "2"}, {"new", "b", "3"}}, "missing file"},
        {"", {{"chat", "num", "1"}}, "empty file"},
        {existing, {{"CHAT", "NUM", "5"}, {"chat", "added", "x"}}, "any case, first section of the name, LF ends"},
        {existing, {{"other", "k2", "v"}, {"broken", "y", "2"}, {" spaced ", " key ", " v "}}, "blank lines kept"},
        {existing, {{"chat", "num", "1"}, {"chat", "num", "2"}, {"CHAT", "num", "3"}}, "the last value wins"},
        {existing,
         {{"东风", "名字", "中文值"}, {"东风", "名字", "再写"}, {"other", "键", "值"}},
         "GBK names and values"},
        {existing, {{"chat", "bad\nkey", "v"}, {"chat", "good", "v"}, {"", "k", "v"}, {"s]", "k", "v"}}, "refused"},
        {existing, {{"chat", "k=1", "v"}, {"chat", "[k", "v"}, {"chat", "k", "a\r\nb"}}, "every entry refused"},
        {existing, {}, "nothing to write"},
    };
    for (const Case& c : cases) {
        Start(c.start);
        ExpectSame(c.entries, c.what);
    }
}

TEST_F(IniBatchTest, AHandAfterAHundredHandsGivesTheSameBytes) {
    Start(nullptr);
    // Stored hands have one to three lines per column: hand 50 gets 1 + 50 % 3 = 3.
    for (int n = 1; n <= 100; ++n)
        ASSERT_TRUE(plat::WritePrivateProfileStrings(Hand(n, 1 + n % 3), Batch()));
    // Only the batch file was built up, so its bytes are copied to give both ways of writing the
    // same start. The comparisons below then build on each other's result.
    ASSERT_TRUE(plat::WriteFileBytes(One(), plat::ReadFileBytes(Batch()).value()));
    ExpectSame(Hand(101, 3), "a new hand at the end");
    ExpectSame(Hand(50, 4), "a stored hand again, longer");
    ExpectSame(Hand(51, 1), "a stored hand again, shorter (the extra lines stay)");
    EXPECT_EQ(plat::GetPrivateProfileString("juNum:50", "count( 7 )( 3 )", "", Batch()), "第50局 0金币");
}

TEST_F(IniBatchTest, AnUnreadableFileIsLeftAsItWas) {
    // Must not be taken for a missing file, which a batch would simply create.
    std::filesystem::create_directory(Batch()); // exists, but is no file
    EXPECT_FALSE(plat::WritePrivateProfileStrings(Hand(1, 1), Batch()));
    EXPECT_TRUE(std::filesystem::is_directory(Batch()));
}

} // namespace

// A profile file read key after key (a phrase list of 32767 entries, a stored sheet) is parsed once for all of
// them, and a change of the file, by this view or by anyone else, is seen by the next read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <tuple>

#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "temp_dir.h"

namespace {

class ProfileViewTest : public ::testing::Test {
public:
    std::filesystem::path File() const { return dir_ / "chat.txt"; }
    void Put(const std::string& bytes) { ASSERT_TRUE(plat::WriteFileBytes(File(), bytes)); }
    // Rewrites the file in place (same inode), as an editor that truncates and writes does.
    void Overwrite(const std::string& bytes) {
        std::ofstream out(File(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // Moves the file's times an hour back, so that it no longer counts as just changed.
    void Age() {
        const timespec times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, File().c_str(), times, 0), 0);
    }
    std::string Get(std::string_view section, std::string_view key) { return view_.Get(section, key, "-", File()); }

    void ReplaceByOtherWriter() { ASSERT_TRUE(plat::WritePrivateProfileString("chat", "1", "new", File())); }
    void RewriteSameSize() { Overwrite("[chat]\r\nnum=1\r\n1=new\r\n"); }
    void WriteThroughView() { ASSERT_TRUE(view_.Write("chat", "1", "new", File())); }

    plat::ProfileView view_;
    qmtest::TempDir dir_;
};

TEST_F(ProfileViewTest, ManyKeysOfALargeFileComeFromOneParse) {
    std::string text = "[chat]\r\nnum=32767\r\n";
    for (int i = 1; i <= 32767; ++i)
        text += std::to_string(i) + "=phrase number " + std::to_string(i) + " of the player's own list\r\n";
    ASSERT_GT(text.size(), 1000000u);
    Put(text);
    Age();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Get("chat", "num"), "32767");
    for (int i = 1; i <= 32767; ++i)
        ASSERT_EQ(Get("CHAT", std::to_string(i)), "phrase number " + std::to_string(i) + " of the player's own list");
    EXPECT_EQ(Get("chat", "32768"), "-");
    // A parse per key takes minutes here; one parse, well under a second.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST_F(ProfileViewTest, TheFirstSectionAndKeyOfANameAnswerAsTheSystemFunctionDoes) {
    Put("k=outside\r\n[A]\r\nk=first\r\nK=second\r\n[b]\r\nx=1\r\n[a]\r\nk=later section\r\nonly=later\r\n");
    for (const auto& [section, key, value] : {std::tuple{"a", "k", "first"}, std::tuple{"A", "only", "-"},
                                              std::tuple{" b ", " X ", "1"}, std::tuple{"c", "k", "-"}}) {
        SCOPED_TRACE(std::string(section) + "/" + key);
        EXPECT_EQ(Get(section, key), value);
        EXPECT_EQ(plat::GetPrivateProfileString(section, key, "-", File()), value);
    }
}

TEST_F(ProfileViewTest, EveryChangeOfTheFileIsSeenByTheNextRead) {
    struct Case {
        const char* what;
        bool aged; // the file was last changed long before it was read
        void (ProfileViewTest::*change)();
    };
    const Case cases[] = {
        {"replaced by another writer", true, &ProfileViewTest::ReplaceByOtherWriter},
        {"rewritten in place at the same size, right after the read", false, &ProfileViewTest::RewriteSameSize},
        {"rewritten in place at the same size, long after the last change", true, &ProfileViewTest::RewriteSameSize},
        {"written through this view", true, &ProfileViewTest::WriteThroughView},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Put("[chat]\r\nnum=1\r\n1=old\r\n");
        if (k.aged) Age();
        ASSERT_EQ(Get("chat", "1"), "old");
        (this->*k.change)();
        EXPECT_EQ(Get("chat", "1"), "new");
        EXPECT_EQ(Get("chat", "num"), "1");
    }
    std::filesystem::remove(File());
    EXPECT_EQ(Get("chat", "1"), "-");
}

} // namespace

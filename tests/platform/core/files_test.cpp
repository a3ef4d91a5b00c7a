// Whole-file reads and writes: a write replaces the file in one step or leaves it as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/core/files.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

int Entries(const fs::path& dir) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        static_cast<void>(e);
        ++n;
    }
    return n;
}

TEST(FilesTest, WriteReplacesTheWholeFileAndKeepsItsPermissions) {
    qmtest::TempDir tmp;
    const fs::path f = tmp / "chat.txt";
    EXPECT_FALSE(plat::FileExists(f));
    EXPECT_EQ(plat::ReadFileBytes(f), std::nullopt);
    ASSERT_TRUE(plat::WriteFileBytes(f, std::string("long first content\0x", 20)));
    EXPECT_EQ(plat::ReadFileBytes(f), std::string("long first content\0x", 20));
    ::chmod(f.c_str(), 0600);
    ASSERT_TRUE(plat::WriteFileBytes(f, "short"));
    EXPECT_EQ(plat::ReadFileBytes(f), "short");
    struct stat st {};
    ASSERT_EQ(::stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(plat::FileExists(f));
    EXPECT_EQ(Entries(tmp.Path()), 1); // no temporary left beside it
}

TEST(FilesTest, AFailedWriteLeavesWhatWasThere) {
    qmtest::TempDir tmp;
    // The target is a non-empty folder: the rename fails and the temporary is removed again.
    fs::create_directories(tmp / "busy" / "inside");
    EXPECT_FALSE(plat::WriteFileBytes(tmp / "busy", "x"));
    EXPECT_TRUE(fs::is_directory(tmp / "busy" / "inside"));
    EXPECT_EQ(Entries(tmp.Path()), 1);
    EXPECT_FALSE(plat::WriteFileBytes(tmp / "nofolder" / "f", "x"));
}

TEST(FilesTest, FoldersAreNotFilesAndDeleteReportsFailure) {
    qmtest::TempDir tmp;
    EXPECT_FALSE(plat::FileExists(tmp.Path()));
    EXPECT_EQ(plat::ReadFileBytes(tmp.Path()), std::nullopt);
    ASSERT_TRUE(plat::WriteFileBytes(tmp / "a.gif", "GIF"));
    EXPECT_TRUE(plat::DeleteFile(tmp / "a.gif"));
    EXPECT_FALSE(plat::FileExists(tmp / "a.gif"));
    EXPECT_FALSE(plat::DeleteFile(tmp / "a.gif"));
}

} // namespace

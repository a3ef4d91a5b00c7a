// Ending the program, its folder and the single-instance lock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/process.h"
#include "temp_dir.h"

namespace {

using plat::Process;
using plat::ProcessEnded;

TEST(ProcessEndTest, TheTestHandlerSeesTheEndAndNothingAfterItRuns) {
    Process p;
    std::vector<int> ended;
    p.SetEndHandler([&](int code) {
        ended.push_back(code);
        throw ProcessEnded(code);
    });
    bool after = false;
    try {
        p.End(3);
        after = true;
    } catch (const ProcessEnded& e) {
        EXPECT_EQ(e.Code, 3);
    }
    EXPECT_FALSE(after);
    EXPECT_EQ(ended, (std::vector<int>{3}));

    p.ThrowOnEnd();
    EXPECT_THROW(p.End(0), ProcessEnded);
}

TEST(ProcessEndDeathTest, TheRealEndStopsAtOnceWithoutExitHandlers) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An exit handler stands for the unload events: had it run, the exit code would be 99.
    EXPECT_EXIT(
        {
            std::atexit([] { std::_Exit(99); });
            Process p;
            p.End(7);
        },
        ::testing::ExitedWithCode(7), "");
}

TEST(ProcessTest, ProgramFolderIsTheExecutablesFolderUnlessSet) {
    Process p;
    EXPECT_EQ(p.ProgramFolder(), std::filesystem::read_symlink("/proc/self/exe").parent_path());
    p.SetProgramFolder("/opt/table");
    EXPECT_EQ(p.ProgramFolder(), std::filesystem::path("/opt/table"));
}

// Points the lock folder at a private temporary one for the test's length.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) saved_ = old, hadOld_ = true;
        ::setenv("XDG_RUNTIME_DIR", dir_.Path().c_str(), 1);
    }
    void TearDown() override {
        if (hadOld_)
            ::setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }
    qmtest::TempDir dir_;
    std::string saved_;
    bool hadOld_ = false;
};

TEST_F(SingleInstanceTest, OnlyOneHolderPerNameUntilReleased) {
    Process first, second, other;
    EXPECT_TRUE(first.AcquireSingleInstance("qmrox"));
    EXPECT_TRUE(first.AcquireSingleInstance("qmrox")); // asking again keeps it
    EXPECT_FALSE(second.AcquireSingleInstance("qmrox"));
    EXPECT_TRUE(other.AcquireSingleInstance("VarrowTolvanesetup"));
    first.ReleaseSingleInstance();
    EXPECT_TRUE(second.AcquireSingleInstance("qmrox"));
}

TEST_F(SingleInstanceTest, ALockHeldByAnotherProcessCounts) {
    Process mine;
    ASSERT_TRUE(mine.AcquireSingleInstance("qmrox"));
    // A forked child: same lock folder, its own open of the lock file.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            Process copy;
            std::_Exit(copy.AcquireSingleInstance("qmrox") ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace

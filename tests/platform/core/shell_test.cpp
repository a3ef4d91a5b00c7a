// Opening web addresses and starting programs: argv arrays only, and no zombies left behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/core/shell.h"
#include "temp_dir.h"

namespace {

// Children of this process, running or exited but not reaped.
int Children() {
    int count = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(e.path() / "stat");
        std::string line;
        // Entries without a readable stat file, and processes that end during the scan, fail here
        // and are skipped.
        if (!std::getline(stat, line)) continue;
        // pid (comm) state ppid ...: comm may hold blanks, so read after the last ')'.
        auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        long ppid = 0;
        // For "42 (a) b) S 7" the text after the last ')' is " S 7", giving state S and parent 7.
        // A zombie still has its entry in /proc, so it is counted until it is reaped.
        if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &ppid) != 2) continue;
        if (ppid == ::getpid()) ++count;
    }
    return count;
}

// Bounded wait on a real event.
template <typename F> bool WaitFor(F done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is checked before the deadline, so it runs at least once and a true result is
    // never turned into a timeout.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(ShellTest, OnlyWebAddressesAreOpened) {
    plat::Shell real;
    plat::RecordingShell rec;
    struct Case {
        std::string url;
        bool ok;
    };
    const Case cases[] = {
        {"http://example.test/gameinfo/qmrox/index.php", true},
        {"HTTPS://example.test/?a=1&b=$(rm -rf x);", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.test/", false},
        {"--help", false},
        {" http://example.test/", false},
        {"http://example.test/\nsecond", false},
        {"", false},
        {"http", false},
    };
    // The real shell gets only the refused addresses; an accepted one would open a browser during
    // the test.
    for (const Case& c : cases) {
        EXPECT_EQ(rec.OpenUrl(c.url), c.ok) << c.url;
        if (!c.ok) {
            EXPECT_FALSE(real.OpenUrl(c.url)) << c.url;
        }
    }
    // A refused address must not be recorded, so only the two accepted ones are here. The second
    // keeps its case and stays one argument, with $( and ; untouched.
    ASSERT_EQ(rec.Calls.size(), 2u);
    EXPECT_EQ(rec.Calls[1], (std::vector<std::string>{"xdg-open", "HTTPS://example.test/?a=1&b=$(rm -rf x);"}));
}

TEST(ShellTest, ArgumentsReachTheProgramAsTheyAreWithoutAShell) {
    qmtest::TempDir tmp;
    plat::Shell shell;
    // A shell would split this name at the blanks and the semicolon and run the commands inside
    // it, so a file with exactly this name would not appear.
    const std::string name = "a b;touch c $(touch d) `e` *";
    ASSERT_TRUE(shell.Start("touch", {(tmp.Path() / name).string()}));
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(tmp.Path() / name); }));
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(tmp.Path())) {
        static_cast<void>(e);
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST(ShellTest, StartedProgramsAreReaped) {
    plat::Shell shell;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(shell.Start("/bin/true", {}));
    ASSERT_TRUE(shell.Start("true", {"ignored"})); // found on PATH
    // Unreaped, they would stay as zombies for good.
    EXPECT_TRUE(WaitFor([] { return Children() == 0; }));
}

TEST(ShellTest, AProgramThatCannotBeStartedIsReported) {
    plat::Shell shell;
    // A full path, a name looked up on PATH and an empty name all fail in Start itself, so the
    // caller learns of it from the return value.
    EXPECT_FALSE(shell.Start("/nonexistent/program", {}));
    EXPECT_FALSE(shell.Start("no-such-program-anywhere", {}));
    EXPECT_FALSE(shell.Start("", {}));
    plat::RecordingShell rec;
    EXPECT_TRUE(rec.Start("regsvr32", {"/s", "plugin/tools/Gembox.dll"}));
    // RecordingShell keeps the program and its arguments together as one entry, program first.
    EXPECT_EQ(rec.Calls.at(0), (std::vector<std::string>{"regsvr32", "/s", "plugin/tools/Gembox.dll"}));
}

} // namespace

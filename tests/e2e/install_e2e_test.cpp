// The installed program: `cmake --install` of this build into a fresh prefix, then a whole hand played by the
// client that the hall starts through the prefix's bin/ link, with the item plug-in loaded from the installed
// program folder.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/e2e_case.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// True when a running process of `program` (its real file) has `module` mapped.
bool ProcessOfProgramHasLoaded(const fs::path& program, const fs::path& module) {
    std::error_code ec;
    for (const fs::directory_entry& d : fs::directory_iterator("/proc", ec)) {
        const std::string pid = d.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code gone;
        if (fs::read_symlink(d.path() / "exe", gone) != program) continue;
        std::ifstream maps(d.path() / "maps");
        std::stringstream text;
        text << maps.rdbuf();
        if (text.str().find(module.string()) != std::string::npos) return true;
    }
    return false;
}

// Permission bits of a path as installed.
unsigned ModeOf(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777u : 0u;
}

class InstalledE2e : public E2eCase {};

TEST_F(InstalledE2e, TheInstalledClientFindsItsModuleAndPlaysAHand) {
    Bench& b = *bench;
    const fs::path prefix = b.Dir() / "prefix";
    ASSERT_TRUE(b.RunTool({QM_E2E_CMAKE, "--install", QM_E2E_BUILD_DIR, "--prefix", prefix.string()}, 60))
        << b.Read(b.Dir() / "tools.out");

    const fs::path folder = prefix / "lib" / "qmrox";
    const fs::path module = folder / "plugin" / "tools" / "Gembox.so";
    for (const fs::path& p : {folder / "qmrox", folder / "VarrowTolvanesetup", module})
        EXPECT_TRUE(fs::is_regular_file(p)) << p << " is not installed";
    for (const char* program : {"qmrox", "VarrowTolvanesetup"})
        EXPECT_EQ(fs::read_symlink(prefix / "bin" / program), fs::path("../lib/qmrox") / program);
    // Nobody but the owner may write where the module is loaded from, whatever the umask of the install.
    for (const fs::path& p : {folder, folder / "plugin", folder / "plugin" / "tools", module})
        EXPECT_EQ(ModeOf(p) & 022u, 0u) << p;
    EXPECT_FALSE(fs::exists(prefix / "lib" / "common")) << "the client ships no sounds";
    if (HasFailure()) return;

    b.SetClient(prefix / "bin" / "qmrox");
    std::vector<std::string> table = kOneHand;
    table.insert(table.end(), {"--scenario", "items"});
    ASSERT_TRUE(b.StartTable(table));
    std::vector<std::string> args = HallArgs();
    args.insert(args.end(), {"--prop-allowed", "1"});
    ASSERT_TRUE(b.StartHall(args));
    ASSERT_TRUE(b.WaitFor(b.TableLog(), "C>S Login(18)", 20)) << b.Read(b.HallLog());
    EXPECT_TRUE(b.WaitUntil(
        [&] { return ProcessOfProgramHasLoaded(fs::canonical(folder / "qmrox"), fs::canonical(module)); }, 30))
        << "the installed client did not load " << module;
    ASSERT_TRUE(b.WaitFor(b.TableLog(), "C>S Discard(2)", 35)) << "the time-out move never discarded";
    ASSERT_TRUE(b.WaitFor(b.TableLog(), "S>C Settlement(17)", 40, 4)) << "the hand did not end";
    EXPECT_TRUE(b.WaitFor(b.TableLog(), "C>S TableState(16) seat=1[S0] ready", 35)) << b.Read(b.TableLog());
    EXPECT_TRUE(b.HallProcessRunning()) << b.Read(b.HallLog());
}

} // namespace
} // namespace e2e

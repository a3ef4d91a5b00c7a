// The registry stand-in: keys as folders under a root, string values, and refusals that hold even for root.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/registry.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using plat::Registry;

// The tests run plat::Registry on temporary folders and check both what it returns and what it
// leaves on disk. A key path becomes nested folders under the root. Refused writes return false
// and leave a text in LastError, while a failed read gives nullopt. Tests of the default root
// change the environment through EnvScope before they construct a Registry, and AsNormalUser runs
// a body in a child process so that permission bits count even when the tests run as root.
const std::string kKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessaro科技\\qmrox";

// Collects the paths of everything below dir, relative to it. Comparing the whole set makes a
// stray file or folder fail a test, and the result does not depend on directory order.
std::set<std::string> Listing(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        names.insert(fs::relative(e.path(), dir).string());
    return names;
}

TEST(RegistryTest, WritesAndReadsStringValues) {
    qmtest::TempDir tmp;
    Registry reg(tmp.Path() / "root");
    ASSERT_TRUE(reg.CreateKey(kKey)) << reg.LastError();
    ASSERT_TRUE(reg.SetStringValue(kKey, "pathname", "/opt/qmrox/")) << reg.LastError();
    ASSERT_TRUE(reg.SetStringValue(kKey, "exec", "qmrox"));
    EXPECT_EQ(reg.GetStringValue(kKey, "pathname"), "/opt/qmrox/");
    EXPECT_EQ(reg.GetStringValue(kKey, "exec"), "qmrox");
    EXPECT_TRUE(fs::is_directory(tmp.Path() / "root" / "HKEY_LOCAL_MACHINE" / "SOFTWARE" / "Tessaro科技" / "qmrox"));
    // A second run replaces the values instead of adding to them.
    ASSERT_TRUE(reg.SetStringValue(kKey, "PathName", "/srv/qmrox/"));
    EXPECT_EQ(reg.GetStringValue(kKey, "pathname"), "/srv/qmrox/");
    EXPECT_EQ(reg.GetStringValue(kKey, "missing"), std::nullopt);
    EXPECT_EQ(reg.GetStringValue(kKey + "\\sub", "exec"), std::nullopt);
}

TEST(RegistryTest, KeyAndValueNamesIgnoreCaseAndValuesKeepEveryCharacter) {
    qmtest::TempDir tmp;
    Registry reg(tmp.Path());
    ASSERT_TRUE(reg.CreateKey("HKEY_LOCAL_MACHINE\\Software\\A"));
    ASSERT_TRUE(reg.CreateKey("hkey_local_machine\\SOFTWARE\\a\\B"));
    // The second CreateKey finds Software and A despite the different case and adds only B beneath
    // them. The spelling of the first creation stays on disk.
    EXPECT_EQ(Listing(tmp.Path()),
              (std::set<std::string>{"HKEY_LOCAL_MACHINE", "HKEY_LOCAL_MACHINE/Software",
                                     "HKEY_LOCAL_MACHINE/Software/A", "HKEY_LOCAL_MACHINE/Software/A/B"}));
    // Tabs, line breaks, backslashes and = could be taken for separators or escapes in a stored
    // text, so the value must come back byte for byte.
    const std::string odd = "tab\there\nnew line\\back\\slash\r=中文";
    ASSERT_TRUE(reg.SetStringValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\A", "", odd));
    ASSERT_TRUE(reg.SetStringValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\A", "name\twith\ttabs", "v"));
    EXPECT_EQ(reg.GetStringValue("hkey_local_machine\\software\\a", ""), odd);
    EXPECT_EQ(reg.GetStringValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\A", "NAME\tWITH\tTABS"), "v");
}

TEST(RegistryTest, KeyPathsCannotLeaveTheRoot) {
    qmtest::TempDir tmp;
    fs::create_directory(tmp.Path() / "root");
    Registry reg(tmp.Path() / "root");
    // Each entry is refused as a whole, even where the path would stay inside the root, as with an
    // empty part or a single dot. The name .values is refused because the store keeps a key's
    // values under it. The last entry passes its length because the literal alone would end at the
    // NUL.
    const std::string bad[] = {
        "..",
        "HKEY_LOCAL_MACHINE\\..\\..\\escape",
        "A/../../escape",
        "/escape",
        "A\\B/C",
        "",
        "A\\\\B",
        "\\A",
        "A\\",
        ".",
        "A\\.\\B",
        "A\\.values",
        std::string("A\0B", 3),
    };
    for (const std::string& key : bad) {
        EXPECT_FALSE(reg.CreateKey(key)) << key;
        EXPECT_FALSE(reg.LastError().empty());
        EXPECT_FALSE(reg.SetStringValue(key, "v", "x")) << key;
        EXPECT_EQ(reg.GetStringValue(key, "v"), std::nullopt);
    }
    // The listing starts one level above the root, so it also shows that nothing named escape was
    // created beside it.
    EXPECT_EQ(Listing(tmp.Path()), (std::set<std::string>{"root"}));
}

// Root may do anything the permission bits forbid, so refusals are made with paths no one can create.
TEST(RegistryTest, RefusedWritesSaySoEvenForRoot) {
    qmtest::TempDir tmp;
    std::ofstream(tmp.Path() / "plainfile") << "x";

    // No folder can be made below a regular file, whatever the account's rights.
    Registry underFile(tmp.Path() / "plainfile" / "registry");
    EXPECT_FALSE(underFile.CreateKey(kKey));
    EXPECT_NE(underFile.LastError().find("registry"), std::string::npos) << underFile.LastError();
    EXPECT_FALSE(underFile.SetStringValue(kKey, "exec", "qmrox"));
    EXPECT_FALSE(underFile.LastError().empty());

    // A piece of the key path that exists as a file.
    Registry reg(tmp.Path() / "root");
    ASSERT_TRUE(reg.CreateKey("HKEY_LOCAL_MACHINE\\SOFTWARE"));
    std::ofstream(tmp.Path() / "root" / "HKEY_LOCAL_MACHINE" / "SOFTWARE" / "Tessaro科技") << "x";
    EXPECT_FALSE(reg.CreateKey(kKey));
    EXPECT_NE(reg.LastError().find(kKey), std::string::npos) << reg.LastError();
    EXPECT_FALSE(reg.SetStringValue(kKey, "exec", "qmrox"));

    // The key exists but its values cannot be stored.
    ASSERT_TRUE(reg.CreateKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\Other"));
    // A folder takes the name of the file that holds the key's values, so that file cannot be
    // opened for writing.
    fs::create_directory(tmp.Path() / "root" / "HKEY_LOCAL_MACHINE" / "SOFTWARE" / "Other" / ".values");
    EXPECT_FALSE(reg.SetStringValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\Other", "exec", "qmrox"));
    EXPECT_FALSE(reg.LastError().empty());

    // A NUL would cut the stored string.
    EXPECT_FALSE(reg.SetStringValue("HKEY_LOCAL_MACHINE\\SOFTWARE", "exec", std::string("a\0b", 3)));
}

// Sets or clears environment variables for one scope, putting back what was there.
class EnvScope {
public:
    // A null value unsets the variable. The old value is copied into saved_ in the if's
    // initializer, before the change, since a later setenv may invalidate the pointer from getenv.
    void Set(const char* name, const char* value) {
        if (saved_.emplace_back(name, Get(name)); value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvScope() {
        // Goes backwards so that a variable set twice ends with its oldest value: from A to B to
        // C, saved_ holds A then B, and restoring B first and A last gives A.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }

private:
    static std::optional<std::string> Get(const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(RegistryTest, TheDefaultStoreIsTheUsersOwnUnderTheDataHome) {
    struct Case {
        // A null pointer leaves the variable unset and an empty string sets it to nothing; the
        // expected root is the same for both.
        const char *root, *xdg, *home, *want;
    } cases[] = {
        {"/tmp/some-registry", "/x/data", "/h", "/tmp/some-registry"},
        {nullptr, "/x/data", "/h", "/x/data/qmrox/registry"},
        {"", "/x/data", "/h", "/x/data/qmrox/registry"},
        // A relative data home is no data home.
        {nullptr, "rel/data", "/h", "/h/.local/share/qmrox/registry"},
        {nullptr, nullptr, "/home/ann", "/home/ann/.local/share/qmrox/registry"},
        {nullptr, "", "/home/ann", "/home/ann/.local/share/qmrox/registry"},
    };
    for (const Case& c : cases) {
        EnvScope env;
        env.Set("QM_REGISTRY_ROOT", c.root);
        env.Set("XDG_DATA_HOME", c.xdg);
        env.Set("HOME", c.home);
        EXPECT_EQ(Registry().Root(), fs::path(c.want)) << (c.root ? c.root : "-") << " " << (c.xdg ? c.xdg : "-");
    }
    // Without HOME the account's home folder is used; never a machine-wide folder.
    EnvScope env;
    env.Set("QM_REGISTRY_ROOT", nullptr);
    env.Set("XDG_DATA_HOME", nullptr);
    env.Set("HOME", nullptr);
    const fs::path root = Registry().Root();
    EXPECT_EQ(root.filename(), "registry");
    EXPECT_EQ(root.parent_path().filename(), "qmrox");
    EXPECT_NE(root.string().find(".local/share"), std::string::npos) << root;
}

// Runs `body` in a child process as an unprivileged account (nobody) when this process is root, else as itself;
// returns what the body reported ("" = fine).
std::string AsNormalUser(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string out;
        // Groups go first and the user id last, because after setuid the process no longer has the
        // right to change its groups.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            out = "cannot become nobody";
        if (out.empty()) out = body();
        // The (void)! discards write's result without a warning. _exit then skips the exit
        // handlers and the flushing of stdio buffers copied from the parent.
        if (!out.empty()) (void)!::write(fds[1], out.data(), out.size());
        ::_exit(out.empty() ? 0 : 1);
    }
    ::close(fds[1]);
    std::string got;
    char buf[512];
    // Reading ends when no write end is open, which is why the parent closed its own first.
    // Draining the pipe before waitpid keeps a child with a long report from blocking on a full
    // pipe.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        got.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal may have written nothing, and an empty report would otherwise
    // count as success.
    if (got.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) got = "the child failed";
    return got;
}

TEST(RegistryTest, ANormalUserWritesTheDefaultStoreAndIsToldWhenAStoreCannotBeWritten) {
    qmtest::TempDir tmp;
    // mkdtemp creates the folder for its owner alone; without search rights for others the child
    // could not reach home or locked.
    fs::permissions(tmp.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    const fs::path home = tmp.Path() / "home";
    fs::create_directory(home);
    if (::geteuid() != 0) GTEST_SKIP() << "not root: cannot act as another account";
    ASSERT_EQ(::chown(home.c_str(), 65534, 65534), 0);
    // Another account's folder (root's, when we are root): the normal user may not write there.
    const fs::path locked = tmp.Path() / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    if (::geteuid() != 0) GTEST_SKIP() << "not root: cannot test another account's folder";

    // Set before the fork, so the child inherits these variables.
    EnvScope env;
    env.Set("QM_REGISTRY_ROOT", nullptr);
    env.Set("XDG_DATA_HOME", nullptr);
    env.Set("HOME", home.c_str());
    // The body returns a text instead of using EXPECT, since a failure recorded in the child's
    // memory would never reach the parent's results.
    const std::string failure = AsNormalUser([&]() -> std::string {
        Registry writer; // the importer
        if (writer.Root() != home / ".local/share/qmrox/registry") return "root " + writer.Root().string();
        // No CreateKey comes first: SetStringValue has to make the missing folders itself.
        if (!writer.SetStringValue(kKey, "pathname", "/opt/qmrox/")) return "write: " + writer.LastError();
        struct stat st {};
        if (::stat(writer.Root().c_str(), &st) != 0 || (st.st_mode & 0777) != 0700) return "the store is not private";
        Registry reader; // the client of the same user
        if (reader.GetStringValue(kKey, "pathname") != "/opt/qmrox/") return "the client does not see the value";

        Registry blocked(locked / "registry");
        if (blocked.SetStringValue(kKey, "exec", "qmrox")) return "wrote into another account's folder";
        // The match starts after the first letter, so it accepts Permission and permission alike.
        if (blocked.LastError().find(blocked.Root().string()) == std::string::npos ||
            blocked.LastError().find("ermission denied") == std::string::npos)
            return "unclear error: " + blocked.LastError();
        return "";
    });
    EXPECT_EQ(failure, "");
}

} // namespace

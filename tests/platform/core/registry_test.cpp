// The registry stand-in: keys as folders under a root, string values, and refusals that hold even for root.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/core/registry.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using plat::Registry;

const std::string kKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessaro科技\\qmrox";

std::set<std::string> Listing(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir)) names.insert(fs::relative(e.path(), dir).string());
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
    EXPECT_EQ(Listing(tmp.Path()), (std::set<std::string>{"HKEY_LOCAL_MACHINE", "HKEY_LOCAL_MACHINE/Software",
                                                          "HKEY_LOCAL_MACHINE/Software/A",
                                                          "HKEY_LOCAL_MACHINE/Software/A/B"}));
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
    const std::string bad[] = {
        "..",           "HKEY_LOCAL_MACHINE\\..\\..\\escape", "A/../../escape", "/escape", "A\\B/C",
        "",             "A\\\\B", "\\A", "A\\", ".", "A\\.\\B", "A\\.values", std::string("A\0B", 3),
    };
    for (const std::string& key : bad) {
        EXPECT_FALSE(reg.CreateKey(key)) << key;
        EXPECT_FALSE(reg.LastError().empty());
        EXPECT_FALSE(reg.SetStringValue(key, "v", "x")) << key;
        EXPECT_EQ(reg.GetStringValue(key, "v"), std::nullopt);
    }
    EXPECT_EQ(Listing(tmp.Path()), (std::set<std::string>{"root"}));
}

// Root may do anything the permission bits forbid, so refusals are made with paths no one can create.
TEST(RegistryTest, RefusedWritesSaySoEvenForRoot) {
    qmtest::TempDir tmp;
    std::ofstream(tmp.Path() / "plainfile") << "x";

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
    fs::create_directory(tmp.Path() / "root" / "HKEY_LOCAL_MACHINE" / "SOFTWARE" / "Other" / ".values");
    EXPECT_FALSE(reg.SetStringValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\Other", "exec", "qmrox"));
    EXPECT_FALSE(reg.LastError().empty());

    // A NUL would cut the stored string.
    EXPECT_FALSE(reg.SetStringValue("HKEY_LOCAL_MACHINE\\SOFTWARE", "exec", std::string("a\0b", 3)));
}

TEST(RegistryTest, TheDefaultRootComesFromTheEnvironment) {
    const char* old = std::getenv("QM_REGISTRY_ROOT");
    std::string saved = old ? old : "";
    ::setenv("QM_REGISTRY_ROOT", "/tmp/some-registry", 1);
    EXPECT_EQ(Registry().Root(), fs::path("/tmp/some-registry"));
    ::unsetenv("QM_REGISTRY_ROOT");
    EXPECT_EQ(Registry().Root(), fs::path("/var/lib/qmrox-registry"));
    if (old) ::setenv("QM_REGISTRY_ROOT", saved.c_str(), 1);
}

} // namespace

// The importer against a registry in a temporary folder, with the window and the message box recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/process.h"
#include "platform/core/registry.h"
#include "platform/core/temp_dir.h"
#include "regimport/importer.h"

namespace {

namespace fs = std::filesystem;

// The importer wired to a recording window: every hook call lands in `events`, in order.
class ImporterTest : public ::testing::Test {
protected:
    ImporterTest() {
        process.ThrowOnEnd();
        process.SetProgramFolder("/opt/games/varrow");
        im.SetMessageCaption = [this](const std::string& text) { events.push_back("caption " + text); };
        im.UnloadForm = [this] { events.push_back("unload"); };
        im.MsgBox = [this](const std::string& prompt, const std::string& title, int buttons) {
            events.push_back("msgbox " + title + "|" + prompt + "|" + std::to_string(buttons));
            return 1;
        };
    }

    // Runs an event that may end the program; returns the exit code, or -1 when the program goes on.
    template <typename Fn> int Run(Fn fn) {
        try {
            fn(im);
        } catch (const plat::ProcessEnded& e) {
            events.push_back("end " + std::to_string(e.Code));
            return e.Code;
        }
        return -1;
    }
    // What the form does when it opens: Load, then Activate.
    int Open() {
        return Run([](qm::Importer& i) {
            qm::Form_Load(i);
            qm::Form_Activate(i);
        });
    }
    std::optional<std::string> Value(std::string_view name) const {
        return registry.GetStringValue(std::string(qm::kRegKey), name);
    }

    qmtest::TempDir tmp;
    fs::path root = tmp.Path() / "registry";
    plat::Registry registry{root};
    plat::Process process;
    qm::Importer im{registry, process};
    std::vector<std::string> events;
};

const std::vector<std::string> kSuccess = {
    "caption VarrowTolvane注册表导入程序",
    "unload",
    "msgbox 安装程序|VarrowTolvane导入注册表成功|0",
    "end 0",
};

TEST_F(ImporterTest, AFirstRunWritesBothValuesThenUnloadsReportsAndEnds) {
    EXPECT_EQ(Open(), 0);
    EXPECT_EQ(events, kSuccess);
    EXPECT_EQ(im.ErrorCount, 0);
    EXPECT_EQ(Value("pathname"), "/opt/games/varrow");
    EXPECT_EQ(Value("exec"), "qmrox");
    EXPECT_TRUE(fs::is_directory(root / "HKEY_LOCAL_MACHINE" / "SOFTWARE" / "Tessaro科技" / "qmrox"));
}

TEST_F(ImporterTest, ASecondRunOverAnExistingKeyOverwritesBothValues) {
    const std::string key(qm::kRegKey);
    ASSERT_TRUE(registry.SetStringValue(key, "PathName", "/old/place"));
    ASSERT_TRUE(registry.SetStringValue(key, "EXEC", "old.exe"));
    ASSERT_TRUE(registry.SetStringValue(key, "other", "kept"));
    EXPECT_EQ(Open(), 0);
    EXPECT_EQ(events, kSuccess);
    EXPECT_EQ(Value("pathname"), "/opt/games/varrow");
    EXPECT_EQ(Value("exec"), "qmrox");
    EXPECT_EQ(Value("other"), "kept");
}

// Folders whose characters take several bytes each are written whole, not cut at their character count.
TEST_F(ImporterTest, TheFolderIsWrittenWholeWhateverItsCharacters) {
    // The last one names a folder in the old code page's bytes: stored as the file system holds them.
    const std::string folders[] = {"/home/玩家/游戏/麻将", "/opt/varrow tolvane/混", "/srv/a]b\\c",
                                   "/srv/\xD6\xD0\x81\x5C\tx"};
    for (const std::string& folder : folders) {
        events.clear();
        process.SetProgramFolder(folder);
        EXPECT_EQ(Open(), 0) << folder;
        EXPECT_EQ(Value("pathname"), folder);
    }
}

TEST_F(ImporterTest, ARefusedWriteKeepsTheWindowAndTheButtonTriesAgain) {
    // The registry's root lies under a plain file: no key can be created.
    std::ofstream(tmp.Path() / "blocked") << "x";
    plat::Registry blocked(tmp.Path() / "blocked" / "registry");
    qm::Importer refused(blocked, process);
    refused.SetMessageCaption = im.SetMessageCaption;
    refused.UnloadForm = im.UnloadForm;
    refused.MsgBox = im.MsgBox;

    qm::Form_Load(refused);
    qm::Form_Activate(refused);
    qm::Form_Activate(refused); // activating the window again changes nothing
    EXPECT_EQ(refused.ErrorCount, 1);
    EXPECT_EQ(events, std::vector<std::string>{"caption VarrowTolvane注册表导入程序"});

    // Pressing the button while the refusal lasts: still one error (not two), the window stays.
    qm::cmdReg_Click(refused);
    EXPECT_EQ(refused.ErrorCount, 1);
    EXPECT_EQ(events.size(), 1u);

    // The cause goes away; the button writes everything and ends like a first run.
    fs::remove(tmp.Path() / "blocked");
    events.clear();
    try {
        qm::cmdReg_Click(refused);
        ADD_FAILURE() << "the program did not end";
    } catch (const plat::ProcessEnded& e) {
        EXPECT_EQ(e.Code, 0);
    }
    EXPECT_EQ(refused.ErrorCount, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"unload", "msgbox 安装程序|VarrowTolvane导入注册表成功|0"}));
    EXPECT_EQ(blocked.GetStringValue(std::string(qm::kRegKey), "pathname"), "/opt/games/varrow");
    EXPECT_EQ(blocked.GetStringValue(std::string(qm::kRegKey), "exec"), "qmrox");
}

TEST_F(ImporterTest, AValueThatCannotBeStoredStopsTheWriteAtThatStep) {
    // The key exists but its values cannot be stored (their file's place is taken by a folder).
    ASSERT_TRUE(registry.CreateKey(std::string(qm::kRegKey)));
    const fs::path values = root / "HKEY_LOCAL_MACHINE" / "SOFTWARE" / "Tessaro科技" / "qmrox" / ".values";
    fs::create_directory(values);
    EXPECT_EQ(Open(), -1);
    EXPECT_EQ(im.ErrorCount, 1);
    EXPECT_EQ(events, std::vector<std::string>{"caption VarrowTolvane注册表导入程序"});
    EXPECT_EQ(Value("exec"), std::nullopt);

    fs::remove(values);
    events.clear();
    EXPECT_EQ(Run(qm::cmdReg_Click), 0);
    EXPECT_EQ(Value("pathname"), "/opt/games/varrow");
    EXPECT_EQ(Value("exec"), "qmrox");
}

} // namespace

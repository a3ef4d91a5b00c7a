// The importer's window on a headless desktop: what the player sees and what the button does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/loop.h"
#include "platform/core/process.h"
#include "platform/core/registry.h"
#include "platform/core/temp_dir.h"
#include "platform/ui/desktop.h"
#include "regimport/form1.h"

namespace {

namespace fs = std::filesystem;

TEST(Form1Test, AFailedWriteLeavesTheWindowAndItsButtonFinishesTheSetup) {
    qmtest::TempDir tmp;
    const fs::path& dir = tmp.Path();
    std::ofstream(dir / "blocked") << "x";

    plat::ManualClock clock;
    plat::Loop loop(clock);
    plat::Process process;
    process.ThrowOnEnd();
    process.SetProgramFolder("/opt/varrow");
    plat::Desktop desktop(loop, &process);
    std::vector<std::string> boxes;
    desktop.SetMessageBoxHandler([&](const std::string& prompt, const std::string& title, int buttons) {
        boxes.push_back(title + "|" + prompt + "|" + std::to_string(buttons));
        return plat::vbOK;
    });
    plat::Registry registry(dir / "blocked" / "registry");
    qm::Importer importer(registry, process);
    qm::Form1 form(desktop, importer);

    form.Show();
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(form.Caption(), "Register");
    EXPECT_EQ(form.lMessage.Caption(), "VarrowTolvane注册表导入程序");
    EXPECT_EQ(form.cmdReg.Caption(), "导入注册表");
    EXPECT_EQ(importer.ErrorCount, 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(loop.QuitRequested());

    // Pressing the button while the refusal lasts keeps the window.
    desktop.ClickControl(form.cmdReg);
    EXPECT_TRUE(form.Visible());
    EXPECT_TRUE(boxes.empty());

    fs::remove(dir / "blocked");
    try {
        desktop.ClickControl(form.cmdReg);
        ADD_FAILURE() << "the program did not end";
    } catch (const plat::ProcessEnded& e) {
        EXPECT_EQ(e.Code, 0);
    }
    EXPECT_FALSE(form.Loaded());
    EXPECT_EQ(boxes, std::vector<std::string>{"安装程序|VarrowTolvane导入注册表成功|0"});
    EXPECT_EQ(registry.GetStringValue(std::string(qm::kRegKey), "pathname"), "/opt/varrow");
    // The form went on the way to the message, which does not stop the program's loop.
    EXPECT_FALSE(loop.QuitRequested());
}

// Opening the window is the whole run when the write goes through: the form's own load and activate events write,
// unload the window, report and end.
TEST(Form1Test, OpeningTheWindowOverAWritableRegistryWritesReportsAndEnds) {
    qmtest::TempDir tmp;
    plat::ManualClock clock;
    plat::Loop loop(clock);
    plat::Process process;
    process.ThrowOnEnd();
    process.SetProgramFolder("/opt/varrow");
    plat::Desktop desktop(loop, &process);
    std::vector<std::string> boxes;
    bool loadedAtBox = true;
    plat::Registry registry(tmp.Path() / "registry");
    qm::Importer importer(registry, process);
    qm::Form1 form(desktop, importer);
    desktop.SetMessageBoxHandler([&](const std::string& prompt, const std::string& title, int buttons) {
        boxes.push_back(title + "|" + prompt + "|" + std::to_string(buttons));
        loadedAtBox = form.Loaded();
        return plat::vbOK;
    });

    try {
        form.Show();
        ADD_FAILURE() << "the program did not end";
    } catch (const plat::ProcessEnded& e) {
        EXPECT_EQ(e.Code, 0);
    }
    EXPECT_EQ(boxes, std::vector<std::string>{"安装程序|VarrowTolvane导入注册表成功|0"});
    EXPECT_FALSE(loadedAtBox) << "the window goes before the message";
    EXPECT_EQ(importer.ErrorCount, 0);
    EXPECT_EQ(registry.GetStringValue(std::string(qm::kRegKey), "pathname"), "/opt/varrow");
    EXPECT_EQ(registry.GetStringValue(std::string(qm::kRegKey), "exec"), "qmrox");
}

TEST(Form1Test, ClosingTheWindowAfterARefusalEndsTheProgramsLoop) {
    qmtest::TempDir tmp;
    const fs::path& dir = tmp.Path();
    std::ofstream(dir / "blocked") << "x";

    plat::ManualClock clock;
    plat::Loop loop(clock);
    plat::Process process;
    process.ThrowOnEnd();
    plat::Desktop desktop(loop, &process);
    plat::Registry registry(dir / "blocked" / "registry");
    qm::Importer importer(registry, process);
    qm::Form1 form(desktop, importer);
    form.Show();
    ASSERT_EQ(importer.ErrorCount, 1);
    form.Unload();
    EXPECT_TRUE(loop.QuitRequested());
}

} // namespace

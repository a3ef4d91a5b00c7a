// The registry importer's procedures: it records the client's folder and file name where the hall looks for them.
// The window (form1.h) and the tests supply what the procedures do to the window and the message box.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/vb.h"

namespace plat {
class Process;
class Registry;
} // namespace plat

namespace qm {

// The key under which the hall finds the installed client.
inline constexpr std::string_view kRegKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessaro科技\\qmrox";
inline constexpr std::string_view kPathValue = "pathname";
inline constexpr std::string_view kExecValue = "exec";
// The client's file name as it is installed beside this program.
inline constexpr std::string_view kClientFile = "qmrox";

inline constexpr std::string_view kTitleText = "VarrowTolvane注册表导入程序";
inline constexpr std::string_view kDoneText = "VarrowTolvane导入注册表成功";
inline constexpr std::string_view kDoneTitle = "安装程序";

struct Importer {
    Importer(plat::Registry& registry, plat::Process& process) : Registry(registry), Process(process) {}

    plat::Registry& Registry;
    plat::Process& Process;
    // Failed steps of the last write; 0 after a write that went through.
    plat::Integer ErrorCount = 0;

    // What the procedures do to the window: lMessage's caption, unloading Form1, a modal message box
    // (prompt, title, buttons) -> answer.
    std::function<void(const std::string&)> SetMessageCaption;
    std::function<void()> UnloadForm;
    std::function<int(const std::string&, const std::string&, int)> MsgBox;
};

// Form1's events.
void Form_Load(Importer& im);
void Form_Activate(Importer& im);
void cmdReg_Click(Importer& im);

// Creates the key and writes "pathname" (this program's folder) and "exec"; the first failing step counts one
// error and ends the write.
void WriteRegistry(Importer& im);
// After a clean write: unloads the window, reports success and ends the program. After a failure: nothing, so
// the window stays for another try.
void FinishSetup(Importer& im);

} // namespace qm

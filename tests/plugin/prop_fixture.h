// A settlement-ready client whose program folder holds an item plug-in module at the place the client loads it
// from, a private registry, an accepted login and the bridge's hooks installed. With the scriptable module in
// place, Script() sets what a member answers and Calls() reads what the client called.
#pragma once
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/registry.h"
#include "platform/io/plugin_host.h"
#include "settle/prop_bridge.h"
#include "settle/prop_chest.h"
#include "settle/score_forms.h"
#include "settle/settle_fixture.h"
#include "window/talk.h"

namespace qm::test {

#ifndef QM_SCRIPTED_GEMBOX
#define QM_SCRIPTED_GEMBOX QM_BINARY_DIR "/tests/plugin/scripted/Gembox.so"
#endif

using plat::Variant;
using plat::VariantArray;
using plat::VariantType;

inline Variant LongsVariant(std::vector<long long> values) {
    VariantArray a(VariantType::Long, 0, static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        a.SetInt(static_cast<int>(i), values[i]);
    return Variant::Array(a);
}

class PropTest : public SettleTest {
protected:
    PropTest() {
        std::filesystem::create_directories(folder / "plugin" / "tools");
        registry = std::make_unique<plat::Registry>(folder / "registry");
        c.prop.Registry = registry.get();
        c.link.LoggedIn = -1;
        c.window.PropUser = "alice";
        c.window.PropCredential = "pw";
        c.window.PropInitArg = 7;
    }
    ~PropTest() override {
        ctl.reset();
        ctlHost.reset();
    }

    void InstallModule(const std::filesystem::path& from = QM_SCRIPTED_GEMBOX) {
        const auto to = folder / PropModuleFile;
        // Never over a module that may be loaded: writing into a mapped library corrupts its code.
        if (std::filesystem::exists(to)) return;
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
        ::chmod(to.c_str(), 0755);
    }

    // The test's own object of the scriptable module: the script and the record belong to the loaded module,
    // so they are shared with the client's object.
    plat::PluginObject& Control() {
        if (!ctl) {
            ctlHost = std::make_unique<plat::PluginHost>(*registry, folder);
            EXPECT_TRUE(ctlHost->RegisterModule(folder / PropModuleFile)) << ctlHost->LastError();
            ctl = ctlHost->CreateObject(PropProgId);
            ctl->Call("QmClear");
        }
        return *ctl;
    }
    void Script(const std::string& member, Variant result, std::vector<std::pair<int, Variant>> writes = {}) {
        std::vector<Variant> args = {Variant::String(member), std::move(result)};
        for (auto& [index, value] : writes) {
            args.push_back(Variant::Integer(static_cast<plat::Integer>(index)));
            args.push_back(std::move(value));
        }
        std::vector<Variant*> ptrs;
        for (Variant& v : args)
            ptrs.push_back(&v);
        Control().Invoke("QmScript", ptrs);
    }
    void Fail(const std::string& member) {
        Variant m = Variant::String(member), n = Variant::Long(5), t = Variant::String("scripted failure");
        Control().Call("QmFail", m, n, t);
    }
    std::vector<std::string> Calls() {
        const Variant r = Control().Call("QmCalls");
        std::vector<std::string> out;
        const VariantArray& a = r.GetArray();
        for (int i = 0; i < a.Count(); ++i)
            out.push_back(a.GetString(i));
        return out;
    }
    // Calls recorded of one member, by the start of their text.
    std::vector<std::string> CallsOf(const std::string& member) {
        std::vector<std::string> out;
        for (const std::string& call : Calls())
            if (call.rfind(member + "(", 0) == 0) out.push_back(call);
        return out;
    }
    void ClearCalls() {
        // The record only: QmClear would forget the script too.
        recordedBefore = Calls().size();
    }
    std::vector<std::string> NewCalls() {
        std::vector<std::string> all = Calls();
        return std::vector<std::string>(all.begin() + static_cast<long>(std::min(recordedBefore, all.size())),
                                        all.end());
    }

    // The plug-in started with the scripted module: chests offered or not.
    void StartPlugin(bool chests) {
        InstallModule();
        Script("Initdll", Variant::Boolean(true));
        Script("GetBaoInfo", Variant::Boolean(chests));
        ASSERT_TRUE(InitProp(c));
    }

    std::unique_ptr<plat::Registry> registry;
    std::unique_ptr<plat::PluginHost> ctlHost;
    std::shared_ptr<plat::PluginObject> ctl;
    // The rows of the chat history Talk.Text1 (a line of up to 44 columns is one row).
    std::vector<std::string> ChatHistory() {
        std::vector<std::string> out;
        if (!c.small.Talk) return out;
        for (int i = 0; i < c.small.Talk->Text1.ListCount(); ++i)
            out.push_back(c.small.Talk->Text1.List(i));
        return out;
    }
    void ClearHistory() {
        if (c.small.Talk) c.small.Talk->Text1.Clear();
    }
    // How often the normal settlement sheet has been shown so far: a sheet showing is counted and put away.
    int NormalSheets() {
        ScoreForm* s = c.settle.Score.get();
        if (s != nullptr && s->Loaded() && s->Visible()) {
            ++sheetsSeen;
            s->Hide();
        }
        return sheetsSeen;
    }
    int sheetsSeen = 0;
    std::size_t recordedBefore = 0;
};

} // namespace qm::test

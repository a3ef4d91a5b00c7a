// The scriptable item plug-in made the client's active plug-in: the module is copied to the place the client loads
// it from, created through the plug-in host, and PropState set to 1, so what the client calls on it is recorded.
#pragma once
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/client.h"
#include "platform/core/registry.h"
#include "platform/io/plugin_host.h"
#include "settle/prop_bridge.h"

#ifndef QM_SCRIPTED_GEMBOX
#define QM_SCRIPTED_GEMBOX QM_BINARY_DIR "/tests/plugin/scripted/Gembox.so"
#endif

namespace qm::test {

class ScriptedPlugin {
public:
    ScriptedPlugin(Client& c, const std::filesystem::path& folder) : c_(c) {
        const std::filesystem::path to = folder / PropModuleFile;
        std::filesystem::create_directories(to.parent_path());
        if (!std::filesystem::exists(to)) {
            std::filesystem::copy_file(QM_SCRIPTED_GEMBOX, to);
            ::chmod(to.c_str(), 0755);
        }
        registry_ = std::make_unique<plat::Registry>(folder / "registry");
        host_ = std::make_unique<plat::PluginHost>(*registry_, folder);
        host_->RegisterModule(to);
        c.prop.PropPlugin = host_->CreateObject(PropProgId);
        if (c.prop.PropPlugin) c.prop.PropPlugin->Call("QmClear");
        c.prop.PropState = 1;
    }
    ~ScriptedPlugin() { c_.prop.PropPlugin.reset(); }
    bool Loaded() const { return c_.prop.PropPlugin != nullptr; }
    // The calls recorded of one member, as the module writes them ("SetKeyDown(112)").
    std::vector<std::string> CallsOf(const std::string& member) {
        std::vector<std::string> out;
        if (!c_.prop.PropPlugin) return out;
        const plat::Variant r = c_.prop.PropPlugin->Call("QmCalls");
        const plat::VariantArray& a = r.GetArray();
        for (int i = 0; i < a.Count(); ++i)
            if (a.GetString(i).rfind(member + "(", 0) == 0) out.push_back(a.GetString(i));
        return out;
    }
    void Clear() {
        if (c_.prop.PropPlugin) c_.prop.PropPlugin->Call("QmClear");
    }

private:
    Client& c_;
    std::unique_ptr<plat::Registry> registry_;
    std::unique_ptr<plat::PluginHost> host_;
};

} // namespace qm::test

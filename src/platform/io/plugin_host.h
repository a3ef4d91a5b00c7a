// Stands in for COM creation and late binding: CreateObject by programmatic identifier from a module registered
// for it, and calls by member name with by-reference Variant arguments. RegisterModule stands in for
// `regsvr32 /s`: it runs in process and never starts another program.
//
// Modules are loaded only from the program folder, by absolute path: a path outside it (after following links),
// a file that is not a regular file, one owned by another user (root excepted) or one that its group or others may
// write is refused, and so is a module in a folder (the program folder or one below it) of that kind. An empty
// program folder (the program's own could not be found) refuses every module. A module speaks the plain C boundary of
// plugin_abi.h and must report the same ABI version.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/registry.h"
#include "platform/io/plugin_abi.h"
#include "platform/io/variant.h"

namespace plat {

// VB's numbers for the errors of creation and late binding.
constexpr ErrNo kErrCantCreateObject = static_cast<ErrNo>(429);
constexpr ErrNo kErrAutomation = static_cast<ErrNo>(440);
// ErrNo::ObjectDoesNotSupport (438) for an unknown member.

struct PluginModule;

// A component object created by the host; the module stays loaded while any of its objects lives.
class PluginObject {
public:
    PluginObject(qm_dispatch* dispatch, std::shared_ptr<PluginModule> module); // takes the reference
    ~PluginObject();
    PluginObject(const PluginObject&) = delete;
    PluginObject& operator=(const PluginObject&) = delete;

    // Calls the member with the caller's variables by reference: what the module writes into them stays there.
    // An unknown member raises ErrNo::ObjectDoesNotSupport; a failure inside the module raises the error the
    // module reported (kErrAutomation when it gave none).
    Variant Invoke(std::string_view member, std::span<Variant* const> args);
    template <class... A> Variant Call(std::string_view member, A&... args) {
        if constexpr (sizeof...(A) == 0) {
            return Invoke(member, {});
        } else {
            Variant* list[] = {&args...};
            return Invoke(member, std::span<Variant* const>(list, sizeof...(A)));
        }
    }

    qm_dispatch* Raw() const { return dispatch_; }
    const std::shared_ptr<PluginModule>& Module() const { return module_; }

private:
    qm_dispatch* dispatch_;
    std::shared_ptr<PluginModule> module_;
};

class PluginHost {
public:
    // Registry key under which an identifier's module is recorded: HKEY_CLASSES_ROOT\<progId>, value "Module".
    static constexpr const char* kClassesRoot = "HKEY_CLASSES_ROOT\\";
    static constexpr const char* kModuleValue = "Module";

    PluginHost(Registry& registry, std::filesystem::path programFolder);
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    // Loads the module (a relative path is taken from the program folder, never from the current folder) and
    // records every identifier it provides. False when the module is refused or the registry refuses the write.
    bool RegisterModule(const std::filesystem::path& path);
    // Creates the component registered for the identifier; kErrCantCreateObject when there is none, its module
    // is refused, or the module does not create it.
    std::shared_ptr<PluginObject> CreateObject(std::string_view progId);

    const std::string& LastError() const { return lastError_; }
    const std::filesystem::path& ProgramFolder() const { return programFolder_; }

    // The host functions lent to modules (also what the tests' module is given).
    static const qm_host_api& HostApi();

private:
    std::shared_ptr<PluginModule> LoadChecked(const std::filesystem::path& path);

    Registry& registry_;
    std::filesystem::path programFolder_;
    std::map<std::string, std::shared_ptr<PluginModule>> modules_; // by canonical path
    std::string lastError_;
};

} // namespace plat

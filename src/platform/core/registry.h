// Stands in for the registry calls the importer makes (RegCreateKey, RegSetValueEx): keys with string values,
// kept as files under a root folder (the user's own store by default; tests use a temporary root).
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

class Registry {
public:
    // Default root: QM_REGISTRY_ROOT from the environment, else the user's store, DefaultUserRoot().
    Registry();
    explicit Registry(std::filesystem::path root) : root_(std::move(root)) {}

    // `key` like "HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\app". Returns false when refused (no permission).
    bool CreateKey(std::string_view key);
    bool SetStringValue(std::string_view key, std::string_view name, std::string_view value);
    std::optional<std::string> GetStringValue(std::string_view key, std::string_view name) const;
    const std::filesystem::path& Root() const { return root_; }
    // qmrox/registry under the XDG data home: $XDG_DATA_HOME when it is absolute, else ~/.local/share (HOME, or the
    // account's home folder). Empty when the user has no home folder.
    static std::filesystem::path DefaultUserRoot();
    // Why the last call failed, for the message the caller shows.
    const std::string& LastError() const { return lastError_; }

private:
    std::filesystem::path KeyDir(std::string_view key) const;
    std::filesystem::path root_;
    std::string lastError_;
};

} // namespace plat

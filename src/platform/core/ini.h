// Stands in for GetPrivateProfileString / WritePrivateProfileString with their Windows semantics:
// sections and keys case-insensitive, values trimmed, a missing file, section or key gives the default,
// text stored in GBK with CR LF line ends.
#pragma once
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/files.h"

namespace plat {

// At most 1023 bytes of the GBK value are returned (never half a character), converted to UTF-8.
std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    const std::filesystem::path& file);
// Writes (creates) key = value. Refuses (returns false) a value, key or section holding CR, LF or NUL,
// and fails (false) when the file cannot be written.
bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::filesystem::path& file);

// One key of a batch of writes.
struct ProfileEntry {
    std::string section, key, value;
};
// Writes the entries with one replace of the file (one read, one sync, one rename): the file ends exactly as the
// same WritePrivateProfileString calls in that order would leave it. An entry those would refuse is skipped and
// makes the result false; when the file cannot be read or written nothing is written (false).
bool WritePrivateProfileStrings(std::span<const ProfileEntry> entries, const std::filesystem::path& file);

// One profile file parsed once for many reads: the same answers as GetPrivateProfileString, but the file is read
// and parsed again only when it changed (its stamp differs) or was written through this view.
class ProfileView {
public:
    ProfileView();
    ~ProfileView();
    ProfileView(ProfileView&&) noexcept;
    ProfileView& operator=(ProfileView&&) noexcept;

    std::string Get(std::string_view section, std::string_view key, std::string_view defaultValue,
                    const std::filesystem::path& file);
    bool Write(std::string_view section, std::string_view key, std::string_view value,
               const std::filesystem::path& file);

private:
    struct Parsed;
    std::unique_ptr<Parsed> parsed_;
};

} // namespace plat

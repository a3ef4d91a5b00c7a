// Stands in for GetPrivateProfileString / WritePrivateProfileString with their Windows semantics:
// sections and keys case-insensitive, values trimmed, a missing file, section or key gives the default,
// text stored in GBK with CR LF line ends.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace plat {

// At most 1023 bytes of the GBK value are returned (never half a character), converted to UTF-8.
std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    const std::filesystem::path& file);
// Writes (creates) key = value. Refuses (returns false) a value, key or section holding CR, LF or NUL,
// and fails (false) when the file cannot be written.
bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::filesystem::path& file);

} // namespace plat

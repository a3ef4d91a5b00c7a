// The INI-file class: a small wrapper around the profile-file functions, bound to one file per instance.
// The round history (info.qv) and the custom quick phrases (chat.txt) go through it.
#pragma once
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/ini.h"

namespace qm {

class classIniFile {
public:
    // Writes key = value into the section; creates the section and the file when missing, replaces a value.
    // A failed write is silent.
    void WriteIniKey(std::string_view strSection, std::string_view strKey, std::string_view strValue);
    // Several keys with one replace of the file; the file ends as WriteIniKey for each in turn would leave it.
    void WriteIniKeys(std::span<const plat::ProfileEntry> entries);
    // The key's value without surrounding blanks, "" when the file, the section or the key is missing.
    // At most 1023 bytes of the value in the file's code page come back.
    std::string GetIniKey(std::string_view strSection, std::string_view strKey) const;

    void SetINIFileName(std::filesystem::path New_IniPath) { iniFileName_ = std::move(New_IniPath); }
    const std::filesystem::path& INIFileName() const { return iniFileName_; }

private:
    std::filesystem::path iniFileName_;
    // Many keys are read in a row (a phrase list, a stored sheet): the file is parsed once for all of them.
    mutable plat::ProfileView view_;
};

} // namespace qm

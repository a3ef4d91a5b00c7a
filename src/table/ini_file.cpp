#include "table/ini_file.h"

#include <algorithm>

#include "platform/core/ini.h"
#include "platform/core/text.h"

namespace qm {

// Without a file name the profile functions would fall back to a file of their own choosing; nothing is read or
// written then.

void classIniFile::WriteIniKey(std::string_view strSection, std::string_view strKey, std::string_view strValue) {
    if (iniFileName_.empty()) return;
    view_.Write(strSection, strKey, strValue, iniFileName_);
}

void classIniFile::WriteIniKeys(std::span<const plat::ProfileEntry> entries) {
    if (iniFileName_.empty()) return;
    plat::WritePrivateProfileStrings(entries, iniFileName_);
}

std::string classIniFile::GetIniKey(std::string_view strSection, std::string_view strKey) const {
    if (iniFileName_.empty()) return "";
    std::string value = plat::Trim(view_.Get(strSection, strKey, "", iniFileName_));
    value.erase(std::remove(value.begin(), value.end(), '\0'), value.end());
    return value;
}

} // namespace qm

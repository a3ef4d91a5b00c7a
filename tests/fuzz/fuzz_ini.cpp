// INI contents (the round history info.qv, the own phrases chat.txt) through the profile functions and the INI
// class: every section and key the file names is read; a value written reads back as written, whatever was there.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "table/ini_file.h"

namespace {

const std::filesystem::path& File() {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("qm-fuzz-ini-" + std::to_string(::getpid())) / "info.qv";
    static const bool made = std::filesystem::create_directories(file.parent_path()) || true;
    (void)made;
    return file;
}

// The names the file's lines give, as a reader would ask for them.
void Names(const std::string& text, std::vector<std::string>& sections, std::vector<std::string>& keys) {
    std::size_t pos = 0;
    while (pos < text.size() && sections.size() + keys.size() < 256) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line[0] == '[') {
            sections.push_back(
                line.substr(1, line.find(']') == std::string::npos ? std::string::npos : line.find(']') - 1));
        } else if (const std::size_t eq = line.find('='); eq != std::string::npos) {
            keys.push_back(line.substr(0, eq));
        }
        pos = end + 1;
    }
}

[[noreturn]] void Differs(const char* what, const std::string& a, const std::string& b) {
    std::fprintf(stderr, "fuzz_ini: %s: '%s' != '%s'\n", what, a.c_str(), b.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 65536) return -1;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!plat::WriteFileBytes(File(), text)) return 0;
    std::vector<std::string> sections = {"0", "chat", "CHAT"}, keys = {"num", "1", "Name0", "Count0"};
    Names(text, sections, keys);

    qm::classIniFile ini;
    ini.SetINIFileName(File());
    plat::ProfileView view;
    for (const std::string& s : sections)
        for (const std::string& k : keys) {
            const std::string once = plat::GetPrivateProfileString(s, k, "dflt", File());
            if (view.Get(s, k, "dflt", File()) != once)
                Differs("the view and a single read", view.Get(s, k, "dflt", File()), once);
            (void)ini.GetIniKey(s, k);
        }

    // A plain value written under a plain name reads back unchanged, through the class and the profile function.
    std::string value;
    for (std::size_t i = 0; i < size && value.size() < 40; ++i)
        if (data[i] >= 'a' && data[i] <= 'z') value += static_cast<char>(data[i]);
    ini.WriteIniKey("fuzz", "written", value);
    const std::string back = ini.GetIniKey("fuzz", "written");
    if (back != value) Differs("read back through the class", back, value);
    if (plat::GetPrivateProfileString("FUZZ", "Written", "", File()) != value)
        Differs("read back through the profile function", plat::GetPrivateProfileString("FUZZ", "Written", "", File()),
                value);
    return 0;
}

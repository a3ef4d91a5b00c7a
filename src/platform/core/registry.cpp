#include "platform/core/registry.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/text.h"

namespace plat {

namespace {

namespace fs = std::filesystem;

// Each key is a folder; its string values live in this file inside it. No key piece may take this name.
constexpr const char* kValuesFile = ".values";

// Splits "A\\B\\C" into pieces; nullopt when a piece could leave the root or address something that is no key.
std::optional<std::vector<std::string>> SplitKey(std::string_view key) {
    std::vector<std::string> pieces;
    std::size_t pos = 0;
    for (;;) {
        std::size_t sep = key.find('\\', pos);
        std::string_view p = key.substr(pos, sep == key.npos ? key.npos : sep - pos);
        if (p.empty() || p == "." || p == ".." || p.find('/') != p.npos || p.find('\0') != p.npos ||
            EqualsNoCase(p, kValuesFile))
            return std::nullopt;
        pieces.emplace_back(p);
        if (sep == key.npos) break;
        pos = sep + 1;
    }
    return pieces;
}

// Key names are case-insensitive: an existing folder of any case is the key.
fs::path FindPiece(const fs::path& dir, const std::string& piece) {
    std::error_code ec;
    if (fs::is_directory(dir / piece, ec)) return dir / piece;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (EqualsNoCase(it->path().filename().string(), piece) && it->is_directory(ec)) return it->path();
    }
    return dir / piece;
}

// The values file: one "name TAB value" line per value, with backslash escapes for TAB, CR, LF and backslash.
std::string Escape(std::string_view s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string Unescape(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        char c = s[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

using Values = std::vector<std::pair<std::string, std::string>>;

Values ParseValues(const std::string& bytes) {
    Values values;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t nl = bytes.find('\n', pos);
        std::string_view line = std::string_view(bytes).substr(pos, nl == bytes.npos ? bytes.npos : nl - pos);
        pos = nl == bytes.npos ? bytes.size() : nl + 1;
        std::size_t tab = line.find('\t');
        if (tab == line.npos) continue;
        values.emplace_back(Unescape(line.substr(0, tab)), Unescape(line.substr(tab + 1)));
    }
    return values;
}

std::string Describe(int err) {
    return std::strerror(err);
}

} // namespace

Registry::Registry() {
    const char* env = std::getenv("QM_REGISTRY_ROOT");
    root_ = (env && *env) ? fs::path(env) : DefaultUserRoot();
}

std::filesystem::path Registry::DefaultUserRoot() {
    // The importer and the client of one user share this store; another user's programs never see it.
    const fs::path own = fs::path("qmrox") / "registry";
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return fs::path(xdg) / own;
    fs::path home;
    if (const char* h = std::getenv("HOME"); h && *h == '/') {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && *pw->pw_dir == '/') {
        home = pw->pw_dir;
    }
    if (home.empty()) return {};
    return home / ".local" / "share" / own;
}

std::filesystem::path Registry::KeyDir(std::string_view key) const {
    std::optional<std::vector<std::string>> pieces = SplitKey(key);
    if (!pieces) return {};
    fs::path dir = root_;
    for (const std::string& p : *pieces)
        dir = FindPiece(dir, p);
    return dir;
}

bool Registry::CreateKey(std::string_view key) {
    lastError_.clear();
    std::optional<std::vector<std::string>> pieces = SplitKey(key);
    if (!pieces) {
        lastError_ = "invalid key name: " + std::string(key);
        return false;
    }
    if (root_.empty()) {
        lastError_ = "no registry store: the user has no home folder (set XDG_DATA_HOME or QM_REGISTRY_ROOT)";
        return false;
    }
    std::error_code ec;
    if (!fs::is_directory(root_, ec)) {
        if (root_.has_parent_path()) fs::create_directories(root_.parent_path(), ec);
        // The store is the user's own: nobody else reads or plants keys in it.
        if (!ec && ::mkdir(root_.c_str(), 0700) != 0 && errno != EEXIST)
            ec = std::error_code(errno, std::generic_category());
    }
    if (ec || !fs::is_directory(root_, ec)) {
        lastError_ = "cannot create the registry root " + root_.string() + ": " + (ec ? ec.message() : "not a folder");
        return false;
    }
    fs::path dir = root_;
    for (const std::string& p : *pieces) {
        dir = FindPiece(dir, p);
        if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
            lastError_ = "cannot create key " + std::string(key) + ": " + Describe(errno);
            return false;
        }
        struct stat st {};
        if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            lastError_ = "cannot create key " + std::string(key) + ": " + dir.string() + " is not a key folder";
            return false;
        }
    }
    return true;
}

bool Registry::SetStringValue(std::string_view key, std::string_view name, std::string_view value) {
    // A registry string ends at its first NUL; refuse rather than store something else than was asked.
    if (name.find('\0') != name.npos || value.find('\0') != value.npos) {
        lastError_ = "a value name or value holds a NUL character";
        return false;
    }
    if (!CreateKey(key)) return false;
    fs::path file = KeyDir(key) / kValuesFile;
    Values values;
    std::error_code ec;
    if (fs::exists(file, ec)) {
        std::optional<std::string> bytes = ReadFileBytes(file);
        if (!bytes) {
            lastError_ = "cannot read the values of key " + std::string(key);
            return false;
        }
        values = ParseValues(*bytes);
    }
    bool replaced = false;
    for (auto& [n, v] : values) {
        if (EqualsNoCase(n, name)) {
            v = std::string(value);
            replaced = true;
            break;
        }
    }
    if (!replaced) values.emplace_back(std::string(name), std::string(value));
    std::string out;
    for (const auto& [n, v] : values)
        out += Escape(n) + "\t" + Escape(v) + "\n";
    if (!WriteFileBytes(file, out)) {
        lastError_ = "cannot write value " + std::string(name) + " of key " + std::string(key) + ": " + Describe(errno);
        return false;
    }
    lastError_.clear();
    return true;
}

std::optional<std::string> Registry::GetStringValue(std::string_view key, std::string_view name) const {
    fs::path dir = KeyDir(key);
    if (dir.empty()) return std::nullopt;
    std::optional<std::string> bytes = ReadFileBytes(dir / kValuesFile);
    if (!bytes) return std::nullopt;
    for (const auto& [n, v] : ParseValues(*bytes))
        if (EqualsNoCase(n, name)) return v;
    return std::nullopt;
}

} // namespace plat

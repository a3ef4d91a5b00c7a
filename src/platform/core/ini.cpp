#include "platform/core/ini.h"

#include <time.h>

#include <algorithm>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/text.h"

namespace plat {

namespace {

// The longest value the profile functions hand back, in bytes of the file's code page.
constexpr std::size_t kMaxValueBytes = 1023;

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

// Blanks and tabs are single bytes that no GBK trail byte can be, so trimming raw GBK is safe.
std::string_view TrimRaw(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsSpace(s[b]))
        ++b;
    while (e > b && IsSpace(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// The first `c` (ASCII) that is a character of its own in the GBK text, not the trail byte of another.
std::size_t FindGbkChar(std::string_view gbk, char c) {
    for (std::size_t pos = 0; pos < gbk.size(); pos += GbkCharLength(gbk, pos))
        if (gbk[pos] == c) return pos;
    return std::string_view::npos;
}

enum class LineKind { Other, Section, Key };

struct Line {
    std::string raw; // GBK bytes without the line end
    LineKind kind = LineKind::Other;
    std::string name;     // section or key name, UTF-8 (so that it compares without ASCII case), trimmed
    std::string rawKey;   // key as written in the file (GBK, trimmed)
    std::string rawValue; // value as written (GBK, trimmed)
};

// The section a header line opens (its name in UTF-8), or nullopt for any other line.
std::optional<std::string> SectionHeaderName(std::string_view raw) {
    std::string_view t = TrimRaw(raw);
    if (t.empty() || t.front() != '[') return std::nullopt;
    // `]` can be a GBK trail byte, so the closing one is looked for only at character boundaries.
    std::string_view body = t.substr(1);
    std::size_t close = FindGbkChar(body, ']');
    if (close == std::string_view::npos) return std::nullopt;
    return GbkToUtf8(TrimRaw(body.substr(0, close)));
}

Line ParseLine(std::string raw) {
    Line line;
    line.raw = std::move(raw);
    std::string_view t = TrimRaw(line.raw);
    if (t.empty()) return line;
    if (t.front() == '[') {
        std::optional<std::string> name = SectionHeaderName(t);
        if (!name) return line;
        line.kind = LineKind::Section;
        line.name = std::move(*name);
        return line;
    }
    // '=' (0x3D) is below every GBK trail byte, so the first one in the raw bytes is the first character '='.
    std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) return line;
    line.kind = LineKind::Key;
    line.rawKey = std::string(TrimRaw(t.substr(0, eq)));
    line.rawValue = std::string(TrimRaw(t.substr(eq + 1)));
    line.name = GbkToUtf8(line.rawKey);
    return line;
}

// The lines of the file without their ends (LF, or CR LF).
std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t nl = bytes.find('\n', pos);
        std::size_t end = nl == std::string::npos ? bytes.size() : nl;
        std::size_t stop = end;
        if (stop > pos && bytes[stop - 1] == '\r') --stop;
        lines.push_back(bytes.substr(pos, stop - pos));
        pos = nl == std::string::npos ? bytes.size() : nl + 1;
    }
    return lines;
}

std::vector<Line> ParseFile(const std::string& bytes) {
    std::vector<Line> lines;
    for (std::string_view raw : SplitLines(bytes))
        lines.push_back(ParseLine(std::string(raw)));
    return lines;
}

// The first section of that name: [header, end) as line indexes; nullopt when absent.
struct SectionRange {
    std::size_t header;
    std::size_t end;
};

std::optional<SectionRange> FindSection(const std::vector<Line>& lines, std::string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != LineKind::Section || !EqualsNoCase(lines[i].name, section)) continue;
        std::size_t end = i + 1;
        while (end < lines.size() && lines[end].kind != LineKind::Section)
            ++end;
        return SectionRange{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> FindKey(const std::vector<Line>& lines, SectionRange r, std::string_view key) {
    for (std::size_t i = r.header + 1; i < r.end; ++i)
        if (lines[i].kind == LineKind::Key && EqualsNoCase(lines[i].name, key)) return i;
    return std::nullopt;
}

// A value wrapped in a matching pair of quotes loses them on read. Quotes are below every GBK trail byte.
std::string_view StripQuotes(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

std::string Result(std::string_view gbk) {
    return GbkToUtf8(GbkPrefix(gbk, kMaxValueBytes));
}

bool HasLineBreakOrNul(std::string_view s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) != s.npos;
}

// The trimmed section and key of a write, or false for one that is refused: a line break or NUL would forge
// further lines (or cut this one) in the file; an empty name, a key holding '=' or opening a section header, or a
// section name holding ']' would read back as something else.
bool AcceptedNames(std::string_view section, std::string_view key, std::string_view value, std::string& s,
                   std::string& k) {
    if (HasLineBreakOrNul(section) || HasLineBreakOrNul(key) || HasLineBreakOrNul(value)) return false;
    s = std::string(TrimRaw(section));
    k = std::string(TrimRaw(key));
    return !(s.empty() || k.empty() || k.find('=') != k.npos || k.front() == '[' || s.find(']') != s.npos);
}

// Sets key = value in the lines of a file (or of one section and what follows it), as one write does.
void SetKey(std::vector<Line>& lines, const std::string& s, const std::string& k, std::string_view value) {
    std::string gbkKey = Utf8ToGbk(k);
    std::string gbkValue = Utf8ToGbk(value);
    std::optional<SectionRange> r = FindSection(lines, s);
    if (!r) {
        lines.push_back(ParseLine("[" + Utf8ToGbk(s) + "]"));
        lines.push_back(ParseLine(gbkKey + "=" + gbkValue));
    } else if (std::optional<std::size_t> at = FindKey(lines, *r, k)) {
        lines[*at] = ParseLine(lines[*at].rawKey + "=" + gbkValue);
    } else {
        // After the section's last non-blank line, so blank lines before the next section stay where they are.
        std::size_t insert = r->header + 1;
        for (std::size_t i = r->header + 1; i < r->end; ++i)
            if (!TrimRaw(lines[i].raw).empty()) insert = i + 1;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert), ParseLine(gbkKey + "=" + gbkValue));
    }
}

// Comfortably more than the file system's time granularity (a scheduler tick).
constexpr long long kRacyNs = 100LL * 1000 * 1000;

bool RecentlyChanged(const FileStamp& s) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long nowNs = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    return nowNs - std::max(s.modifiedNs, s.changedNs) < kRacyNs;
}

} // namespace

// The first section of each name with the first value of each of its keys, looked up by lower-cased name.
struct ProfileView::Parsed {
    std::filesystem::path file;
    FileStamp stamp;
    // File times tick coarsely: a file changed within a tick of being read could change again, at the same size,
    // without its stamp showing it. Such a parse is used once and not trusted for the next read.
    bool racy = false;
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> sections;
};

ProfileView::ProfileView() = default;
ProfileView::~ProfileView() = default;
ProfileView::ProfileView(ProfileView&&) noexcept = default;
ProfileView& ProfileView::operator=(ProfileView&&) noexcept = default;

std::string ProfileView::Get(std::string_view section, std::string_view key, std::string_view defaultValue,
                             const std::filesystem::path& file) {
    // Trailing blanks of the default are dropped, as the system function does.
    std::string fallback = Result(Utf8ToGbk(RTrim(defaultValue)));
    std::string s(TrimRaw(section)), k(TrimRaw(key));
    if (s.empty() || k.empty()) return fallback;
    // The stamp is taken before the bytes are read: a change while reading shows as a new stamp next time.
    const std::optional<FileStamp> stamp = StampOf(file);
    if (!stamp) {
        parsed_.reset();
        return fallback;
    }
    if (!parsed_ || parsed_->racy || parsed_->file != file || !(parsed_->stamp == *stamp)) {
        parsed_.reset();
        std::optional<std::string> bytes = ReadFileBytes(file);
        if (!bytes) return fallback;
        auto p = std::make_unique<Parsed>();
        p->file = file;
        p->stamp = *stamp;
        p->racy = RecentlyChanged(*stamp);
        std::unordered_map<std::string, std::string>* current = nullptr;
        for (Line& line : ParseFile(*bytes)) {
            if (line.kind == LineKind::Section) {
                auto [it, added] = p->sections.try_emplace(LowerAscii(line.name));
                current = added ? &it->second : nullptr; // a later section of the same name is never read
            } else if (line.kind == LineKind::Key && current) {
                current->try_emplace(LowerAscii(line.name), std::move(line.rawValue));
            }
        }
        parsed_ = std::move(p);
    }
    const auto sec = parsed_->sections.find(LowerAscii(s));
    if (sec == parsed_->sections.end()) return fallback;
    const auto at = sec->second.find(LowerAscii(k));
    if (at == sec->second.end()) return fallback;
    return Result(StripQuotes(at->second));
}

bool ProfileView::Write(std::string_view section, std::string_view key, std::string_view value,
                        const std::filesystem::path& file) {
    parsed_.reset();
    return WritePrivateProfileString(section, key, value, file);
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    const std::filesystem::path& file) {
    return ProfileView().Get(section, key, defaultValue, file);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::filesystem::path& file) {
    std::string s, k;
    if (!AcceptedNames(section, key, value, s, k)) return false;

    std::error_code ec;
    bool exists = std::filesystem::exists(file, ec);
    if (ec) return false;
    std::vector<Line> lines;
    if (exists) {
        // An existing file that cannot be read must not be replaced by one holding only this key.
        std::optional<std::string> bytes = ReadFileBytes(file);
        if (!bytes) return false;
        lines = ParseFile(*bytes);
    }

    SetKey(lines, s, k, value);

    std::string out;
    for (const Line& line : lines) {
        out += line.raw;
        out += "\r\n";
    }
    return WriteFileBytes(file, out);
}

bool WritePrivateProfileStrings(std::span<const ProfileEntry> entries, const std::filesystem::path& file) {
    if (entries.empty()) return true;
    std::error_code ec;
    bool exists = std::filesystem::exists(file, ec);
    if (ec) return false;
    std::string bytes;
    if (exists) {
        std::optional<std::string> read = ReadFileBytes(file);
        if (!read) return false;
        bytes = std::move(*read);
    }

    // The file in pieces: the lines before the first section, then one piece per section. Only the pieces the
    // entries touch are parsed; the others are copied, whole where every line already ends in CR LF, so a long
    // history costs little.
    struct Piece {
        std::string_view bytes; // its lines in the file, line ends included
        bool crlf = true;       // every line ends in CR LF: written back as it is
        std::string name;       // UTF-8; empty for the lines before the first section
        std::vector<Line> lines;
        bool parsed = false;
    };
    std::vector<Piece> pieces(1);
    const std::string_view all(bytes);
    std::size_t begin = 0; // of the current piece
    for (std::size_t pos = 0; pos < all.size();) {
        const std::size_t nl = all.find('\n', pos);
        const std::size_t end = nl == std::string_view::npos ? all.size() : nl;
        const bool cr = end > pos && all[end - 1] == '\r';
        const bool crlf = cr && nl != std::string_view::npos;
        const std::string_view raw = all.substr(pos, end - pos - (cr ? 1 : 0)); // as SplitLines cuts it
        if (std::optional<std::string> name = SectionHeaderName(raw)) {
            pieces.back().bytes = all.substr(begin, pos - begin);
            begin = pos;
            pieces.push_back(Piece{});
            pieces.back().name = std::move(*name);
        }
        if (!crlf) pieces.back().crlf = false;
        pos = nl == std::string_view::npos ? all.size() : nl + 1;
    }
    pieces.back().bytes = all.substr(begin);

    bool allAccepted = true, anyAccepted = false;
    std::size_t last = 0; // the piece the previous entry went to; 0 for none
    for (const ProfileEntry& e : entries) {
        std::string s, k;
        if (!AcceptedNames(e.section, e.key, e.value, s, k)) {
            allAccepted = false;
            continue;
        }
        anyAccepted = true;
        // The first section of that name, as a single write finds it; a new one goes at the end.
        // A record's entries come section by section, so the last one found is tried first.
        if (last == 0 || !EqualsNoCase(pieces[last].name, s)) {
            last = 0;
            for (std::size_t i = 1; i < pieces.size() && last == 0; ++i)
                if (EqualsNoCase(pieces[i].name, s)) last = i;
            if (last == 0) {
                pieces.push_back(Piece{});
                last = pieces.size() - 1;
                pieces.back().name = s;
                pieces.back().parsed = true;
            }
        }
        Piece* piece = &pieces[last];
        if (!piece->parsed) {
            for (std::string_view raw : SplitLines(piece->bytes))
                piece->lines.push_back(ParseLine(std::string(raw)));
            piece->parsed = true;
        }
        // A section's piece holds it to the next section, which is all a single write looks at.
        SetKey(piece->lines, s, k, e.value);
    }

    if (!anyAccepted) return false; // as refused single writes, it leaves the file untouched
    std::string out;
    out.reserve(bytes.size() + 4096);
    for (const Piece& piece : pieces) {
        if (piece.parsed) {
            for (const Line& line : piece.lines) {
                out += line.raw;
                out += "\r\n";
            }
        } else if (piece.crlf) {
            out += piece.bytes;
        } else {
            for (std::string_view raw : SplitLines(piece.bytes)) {
                out += raw;
                out += "\r\n";
            }
        }
    }
    return WriteFileBytes(file, out) && allAccepted;
}

} // namespace plat

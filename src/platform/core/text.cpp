#include "platform/core/text.h"

#include <iconv.h>

#include <cerrno>

#include "platform/core/runtime_error.h"

namespace plat {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One UTF-8 character at `pos`: its code point and byte length. A malformed byte is U+FFFD of length 1, so every
// byte belongs to exactly one character and counting never runs past the text.
struct Utf8Char {
    char32_t cp;
    std::size_t len;
};

Utf8Char DecodeUtf8(std::string_view s, std::size_t pos) {
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[pos + i]); };
    unsigned char c = b(0);
    if (c < 0x80) return {c, 1};
    std::size_t len;
    char32_t cp;
    char32_t min;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2, cp = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3, cp = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return {kReplacement, 1};
    }
    if (pos + len > s.size()) return {kReplacement, 1};
    for (std::size_t i = 1; i < len; ++i) {
        if ((b(i) & 0xC0) != 0x80) return {kReplacement, 1};
        cp = (cp << 6) | (b(i) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {kReplacement, 1};
    return {cp, len};
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Byte offset of the 1-based character `i1` (the text's size when past the end).
std::size_t OffsetOfChar(std::string_view s, std::size_t i1) {
    std::size_t pos = 0;
    for (std::size_t i = 1; i < i1 && pos < s.size(); ++i)
        pos += DecodeUtf8(s, pos).len;
    return pos;
}

// An iconv conversion opened once per thread. Each call converts one whole character, so a failure is confined to
// that character and the state never carries over.
class Converter {
public:
    Converter(const char* to, const char* from, const char* fromAlt) {
        cd_ = iconv_open(to, from);
        if (cd_ == reinterpret_cast<iconv_t>(-1) && fromAlt) cd_ = iconv_open(to, fromAlt);
    }
    ~Converter() {
        if (Ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts exactly `in` (one character); false when the character has no conversion.
    bool One(std::string_view in, std::string& out) {
        if (!Ok()) return false;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buf[16];
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char* dst = buf;
        std::size_t dstLeft = sizeof buf;
        if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1) || srcLeft != 0) return false;
        // Flush any shift state (none for these code pages, but cheap).
        if (iconv(cd_, nullptr, nullptr, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return false;
        if (dst == buf) return false;
        out.append(buf, static_cast<std::size_t>(dst - buf));
        return true;
    }

private:
    bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t cd_;
};

Converter& ToGbk() {
    thread_local Converter c("CP936", "UTF-8", nullptr);
    return c;
}
Converter& FromGbk() {
    thread_local Converter c("UTF-8", "CP936", "GBK");
    return c;
}
Converter& FromGb18030() {
    thread_local Converter c("UTF-8", "GB18030", nullptr);
    return c;
}

bool IsBlank(char c) {
    return c == ' ';
}

} // namespace

std::size_t GbkCharLength(std::string_view gbk, std::size_t pos) {
    auto c = static_cast<unsigned char>(gbk[pos]);
    if (c < 0x81 || c == 0xFF) return 1;
    if (pos + 1 >= gbk.size()) return 1;
    auto t = static_cast<unsigned char>(gbk[pos + 1]);
    // GB18030 four-byte form: lead, digit, lead, digit.
    if (t >= 0x30 && t <= 0x39) {
        if (pos + 3 < gbk.size()) {
            auto t2 = static_cast<unsigned char>(gbk[pos + 2]);
            auto t3 = static_cast<unsigned char>(gbk[pos + 3]);
            if (t2 >= 0x81 && t2 <= 0xFE && t3 >= 0x30 && t3 <= 0x39) return 4;
        }
        return 1;
    }
    if (t >= 0x40 && t <= 0xFE && t != 0x7F) return 2;
    return 1;
}

std::string Utf8ToGbk(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        Utf8Char ch = DecodeUtf8(utf8, pos);
        if (ch.cp < 0x80) {
            out += static_cast<char>(ch.cp);
        } else if (ch.cp == kReplacement || !ToGbk().One(utf8.substr(pos, ch.len), out)) {
            out += '?';
        }
        pos += ch.len;
    }
    return out;
}

std::string GbkToUtf8(std::string_view gbk) {
    std::string out;
    out.reserve(gbk.size() * 3 / 2);
    for (std::size_t pos = 0; pos < gbk.size();) {
        auto c = static_cast<unsigned char>(gbk[pos]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++pos;
            continue;
        }
        std::size_t len = GbkCharLength(gbk, pos);
        std::string_view unit = gbk.substr(pos, len);
        bool ok = len < 4 && FromGbk().One(unit, out);
        if (!ok && len > 1) ok = FromGb18030().One(unit, out);
        if (!ok) {
            // An invalid lead gives up only itself: the next byte may be a character of its own.
            AppendUtf8(out, kReplacement);
            len = 1;
        }
        pos += len;
    }
    return out;
}

std::size_t GbkLength(std::string_view utf8) {
    return Utf8ToGbk(utf8).size();
}

std::size_t Len(std::string_view utf8) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < utf8.size(); pos += DecodeUtf8(utf8, pos).len)
        ++n;
    return n;
}

std::string Left(std::string_view utf8, std::size_t n) {
    if (n == std::string::npos) return std::string(utf8);
    return std::string(utf8.substr(0, OffsetOfChar(utf8, n + 1)));
}

std::string Right(std::string_view utf8, std::size_t n) {
    std::size_t len = Len(utf8);
    if (n >= len) return std::string(utf8);
    return std::string(utf8.substr(OffsetOfChar(utf8, len - n + 1)));
}

std::string Mid(std::string_view utf8, std::size_t start1, std::size_t n) {
    if (start1 == 0) Raise(ErrNo::InvalidProcedureCall, "Invalid procedure call: Mid start 0");
    std::size_t from = OffsetOfChar(utf8, start1);
    std::string_view rest = utf8.substr(from);
    return Left(rest, n);
}

std::string CharAt(std::string_view utf8, std::size_t i1) {
    if (i1 == 0) return {};
    std::size_t pos = OffsetOfChar(utf8, i1);
    if (pos >= utf8.size()) return {};
    return std::string(utf8.substr(pos, DecodeUtf8(utf8, pos).len));
}

unsigned AnsiCode(std::string_view utf8) {
    if (utf8.empty()) Raise(ErrNo::InvalidProcedureCall, "Invalid procedure call: Asc of an empty string");
    std::string g = Utf8ToGbk(utf8.substr(0, DecodeUtf8(utf8, 0).len));
    if (g.size() == 1) return static_cast<unsigned char>(g[0]);
    return (static_cast<unsigned>(static_cast<unsigned char>(g[0])) << 8) | static_cast<unsigned char>(g[1]);
}

bool IsHalfWidthChar(std::string_view utf8) {
    return AnsiCode(utf8) <= 0xFF;
}

std::string LTrim(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    return std::string(s.substr(i));
}

std::string RTrim(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && IsBlank(s[n - 1]))
        --n;
    return std::string(s.substr(0, n));
}

std::string Trim(std::string_view s) {
    return LTrim(RTrim(s));
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = LowerAscii(c);
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

std::string GbkFieldToUtf8(const std::uint8_t* bytes, std::size_t maxLen) {
    std::size_t n = 0;
    while (n < maxLen && bytes[n] != 0)
        ++n;
    return GbkToUtf8(std::string_view(reinterpret_cast<const char*>(bytes), n));
}

std::u32string ToU32(std::string_view utf8) {
    std::u32string out;
    for (std::size_t pos = 0; pos < utf8.size();) {
        Utf8Char ch = DecodeUtf8(utf8, pos);
        out += ch.cp;
        pos += ch.len;
    }
    return out;
}

std::string FromU32(std::u32string_view s) {
    std::string out;
    for (char32_t cp : s)
        AppendUtf8(out, cp);
    return out;
}

std::string GbkPrefix(std::string_view gbk, std::size_t maxBytes) {
    std::size_t pos = 0;
    while (pos < gbk.size()) {
        std::size_t len = GbkCharLength(gbk, pos);
        if (pos + len > maxBytes) break;
        pos += len;
    }
    return std::string(gbk.substr(0, pos));
}

} // namespace plat

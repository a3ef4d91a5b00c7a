// Stands in for the ANSI code page (GBK, code page 936) and VB's character-counting string functions.
// Strings are UTF-8 inside the program; GBK bytes only on the wire and in files.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// UTF-8 to GBK bytes; a character GBK cannot hold becomes '?'.
std::string Utf8ToGbk(std::string_view utf8);
// GBK bytes to UTF-8 (GB18030 as the fallback for codes beyond GBK); an invalid byte becomes U+FFFD.
std::string GbkToUtf8(std::string_view gbk);
// Bytes of the text in GBK (the ANSI length, VB's LenB of the converted string).
std::size_t GbkLength(std::string_view utf8);

// VB Len/Left/Mid/Right on characters (code points), 1-based Mid.
std::size_t Len(std::string_view utf8);
std::string Left(std::string_view utf8, std::size_t n);
std::string Right(std::string_view utf8, std::size_t n);
std::string Mid(std::string_view utf8, std::size_t start1, std::size_t n = std::string::npos);
// The character at 1-based position i ("" past the end).
std::string CharAt(std::string_view utf8, std::size_t i1);
// VB Asc: the code of the first character in the ANSI code page as an unsigned 16-bit value (GBK lead*256+trail).
unsigned AnsiCode(std::string_view utf8);
// Half-width when the ANSI code written in hexadecimal has at most two digits.
bool IsHalfWidthChar(std::string_view utf8);
// VB Trim/LTrim/RTrim (blanks only).
std::string Trim(std::string_view s);
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);
// ASCII letters folded to lower case; every other byte (UTF-8 and GBK included) as it is.
char LowerAscii(char c);
std::string LowerAscii(std::string_view s);
// Comparisons that ignore the case of ASCII letters only. Safe on UTF-8, where no byte of a multi-byte character
// is a letter (on GBK a trail byte can be one).
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view s, std::string_view prefix);
// Decodes a GBK byte field that ends at the first 0 byte (or its end).
std::string GbkFieldToUtf8(const std::uint8_t* bytes, std::size_t maxLen);
// Code points of a UTF-8 text (for per-character work).
std::u32string ToU32(std::string_view utf8);
std::string FromU32(std::u32string_view s);

// Bytes of the GBK character starting at `pos` (1, 2, or 4 for the GB18030 form); a stray byte counts 1.
// Trail bytes include a backslash, `]` and ASCII letters, so GBK text is only ever cut at these boundaries.
std::size_t GbkCharLength(std::string_view gbk, std::size_t pos);
// The longest prefix of the GBK text that fits in `maxBytes` without splitting a character.
std::string GbkPrefix(std::string_view gbk, std::size_t maxBytes);

} // namespace plat

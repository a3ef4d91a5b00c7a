/*
 * Finds a picture's format from its leading bytes and its size from fixed offsets or a walk over
 * its blocks, decoding no pixels. ReadPictureHeader matches the signature and passes the whole
 * buffer to one format's reader, which returns nullopt when the data ends before the size. Sizes
 * come back as stored, zero or huge included; the limit in kMaxPictureSide is not applied here.
 */
#include "platform/ui/picture_header.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

using Bytes = std::span<const std::uint8_t>;

// None of these four readers checks bounds: the caller must first make sure that the last byte
// read lies inside the buffer.
std::uint32_t Le16(Bytes b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t Le32(Bytes b, std::size_t at) {
    return Le16(b, at) | (Le16(b, at + 2) << 16);
}
std::uint32_t Be16(Bytes b, std::size_t at) {
    return static_cast<std::uint32_t>((b[at] << 8) | b[at + 1]);
}
std::uint32_t Be32(Bytes b, std::size_t at) {
    return (Be16(b, at) << 16) | Be16(b, at + 2);
}
bool StartsWith(Bytes b, const char* magic, std::size_t n) {
    return b.size() >= n && std::memcmp(b.data(), magic, n) == 0;
}

// The logical screen, then the blocks up to the first image descriptor (whose size the decoder allocates).
std::optional<PictureHeader> Gif(Bytes b) {
    if (b.size() < 13) return std::nullopt;
    PictureHeader h{PictureFormat::Gif, Le16(b, 6), Le16(b, 8)};
    const std::uint8_t flags = b[10];
    std::size_t pos = 13;
    // A global colour table follows the screen descriptor, three bytes per entry: low bits 7 give
    // 3 << 8 = 768 bytes, so the blocks start at 781.
    if (flags & 0x80) pos += std::size_t{3} << ((flags & 7) + 1);
    while (pos < b.size()) {
        const std::uint8_t block = b[pos];
        if (block == 0x2C) {
            if (pos + 9 > b.size()) return std::nullopt;
            // Each side is maximised separately: a 100x100 screen with a 300x50 frame gives
            // 300x100.
            h.width = std::max<std::int64_t>(h.width, Le16(b, pos + 5));
            h.height = std::max<std::int64_t>(h.height, Le16(b, pos + 7));
            return h;
        }
        if (block != 0x21) return std::nullopt; // the trailer or garbage before any image
        // Skips the introducer and label, then the length-prefixed sub-blocks up to the zero
        // length that ends them.
        pos += 2;
        while (pos < b.size() && b[pos] != 0)
            pos += std::size_t{b[pos]} + 1;
        ++pos;
    }
    return std::nullopt;
}

std::optional<PictureHeader> Png(Bytes b) {
    if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return std::nullopt;
    return PictureHeader{PictureFormat::Png, Be32(b, 16), Be32(b, 20)};
}

// The first frame header (SOF0..SOF15 but the table markers) before the scan starts.
std::optional<PictureHeader> Jpeg(Bytes b) {
    std::size_t pos = 2;
    while (pos + 4 <= b.size()) {
        if (b[pos] != 0xFF) return std::nullopt;
        const std::uint8_t marker = b[pos + 1];
        if (marker == 0xFF) {
            ++pos; // fill byte
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            pos += 2; // no length
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return std::nullopt; // a scan or the end before any frame header
        const std::size_t len = Be16(b, pos + 2);
        // C4, C8 and CC lie in the SOF range but hold no frame size.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (pos + 9 > b.size()) return std::nullopt;
            return PictureHeader{PictureFormat::Jpeg, Be16(b, pos + 7), Be16(b, pos + 5)};
        }
        // The length counts its own two bytes, so a smaller value is malformed; the marker's two
        // are added below.
        if (len < 2) return std::nullopt;
        pos += 2 + len;
    }
    return std::nullopt;
}

std::optional<PictureHeader> Bmp(Bytes b) {
    if (b.size() < 26) return std::nullopt;
    // A 12-byte info header stores 16-bit sides; the others are read as 32-bit.
    if (Le32(b, 14) == 12) return PictureHeader{PictureFormat::Bmp, Le16(b, 18), Le16(b, 20)};
    // A negative height is a top-down picture of that many rows.
    const auto height = static_cast<std::int32_t>(Le32(b, 22));
    // Widened before negating, because -2147483648 has no positive 32-bit counterpart.
    return PictureHeader{PictureFormat::Bmp, static_cast<std::int32_t>(Le32(b, 18)),
                         height < 0 ? -static_cast<std::int64_t>(height) : height};
}

} // namespace

std::optional<PictureHeader> ReadPictureHeader(Bytes bytes) {
    if (StartsWith(bytes, "GIF87a", 6) || StartsWith(bytes, "GIF89a", 6)) return Gif(bytes);
    if (StartsWith(bytes, "\x89PNG\r\n\x1a\n", 8)) return Png(bytes);
    if (StartsWith(bytes, "\xFF\xD8", 2)) return Jpeg(bytes);
    if (StartsWith(bytes, "BM", 2)) return Bmp(bytes);
    return std::nullopt;
}

} // namespace plat

/*
 * Turns the bytes of a GIF into the RGBA pixels of its first image. DecodeGif walks the blocks
 * through one Reader, whose position all the helpers advance, so the calls must follow the order
 * of the fields in the stream. Colour tables go through ReadPalette, and the image's sub-blocks
 * are joined by ReadSubBlocks and unpacked to palette indexes by Decompress. The indexes are then
 * put into row order and coloured. Image data that ends early still gives a full frame, while a
 * broken header or descriptor gives false and a reason.
 */
#include "platform/ui/gif_decoder.h"

#include <array>

namespace plat {

namespace {

// A cursor over bytes owned by the caller. It keeps pos_ <= b_.size(), and the subtractions in
// Skip and Take rely on that. Reading past the end yields 0 instead of failing, so callers that
// must tell a missing byte from a zero ask Has first.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> b) : b_(b) {}
    bool Has(std::size_t n) const { return pos_ + n <= b_.size(); }
    std::uint8_t Byte() { return pos_ < b_.size() ? b_[pos_++] : 0; }
    unsigned Le16() {
        const unsigned lo = Byte();
        return lo | (static_cast<unsigned>(Byte()) << 8);
    }
    // Compares n with what is left rather than adding first, so a large n cannot wrap pos_; it
    // stops at the end.
    void Skip(std::size_t n) { pos_ = n > b_.size() - pos_ ? b_.size() : pos_ + n; }
    std::span<const std::uint8_t> Take(std::size_t n) {
        n = std::min(n, b_.size() - pos_);
        auto s = b_.subspan(pos_, n);
        pos_ += n;
        return s;
    }
    bool AtEnd() const { return pos_ >= b_.size(); }

private:
    std::span<const std::uint8_t> b_;
    std::size_t pos_ = 0;
};

using Palette = std::vector<Rgba>;

Palette ReadPalette(Reader& r, std::uint8_t flags) {
    // The low three bits give the table size as a power of two: 1 in them means 4 colours, 7 means
    // 256.
    const std::size_t n = std::size_t{1} << ((flags & 7) + 1);
    Palette p;
    p.reserve(n);
    // A table cut short gives a shorter palette; DecodeGif checks each index against its real
    // size.
    for (std::size_t i = 0; i < n && r.Has(3); ++i) {
        const std::uint8_t red = r.Byte(), green = r.Byte(), blue = r.Byte();
        p.push_back(Rgba{red, green, blue, 255});
    }
    return p;
}

// The image's data sub-blocks, joined.
std::vector<std::uint8_t> ReadSubBlocks(Reader& r) {
    std::vector<std::uint8_t> out;
    while (!r.AtEnd()) {
        const std::uint8_t n = r.Byte();
        // A length of 0 closes the chain. Running out of bytes also ends it, and what was read so
        // far is kept.
        if (n == 0) break;
        const auto part = r.Take(n);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// LZW codes to palette indexes, at most `count` of them.
std::vector<std::uint8_t> Decompress(const std::vector<std::uint8_t>& data, int minSize, std::size_t count) {
    constexpr int kMaxCodes = 4096;
    std::vector<std::uint8_t> out;
    out.reserve(count);
    // Only entries the stream has made are read: the tables need no clearing.
    std::array<std::uint16_t, kMaxCodes> prefix;
    std::array<std::uint8_t, kMaxCodes> suffix;
    std::array<std::uint8_t, kMaxCodes> first;
    // Holds one string back to front. A prefix is a smaller code than its own entry, so a chain
    // ends and cannot outgrow the table.
    std::array<std::uint8_t, kMaxCodes> stack;
    const int clear = 1 << minSize, end = clear + 1;
    for (int i = 0; i < clear; ++i) {
        suffix[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        first[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    }
    // With minSize 2, clear is 4, end is 5, the first free entry is 6 and codes start at 3 bits.
    // prev = -1 means that no code has come since the last clear.
    int size = minSize + 1, next = end + 1, prev = -1;
    std::uint32_t bits = 0;
    int held = 0;
    std::size_t at = 0;
    // The string of a code, written out; false when the frame is full.
    auto emit = [&](int code) {
        // The chain runs from the last index to the first, so it is stacked and then popped to
        // come out in order.
        int n = 0;
        for (int c = code; c >= clear; c = prefix[static_cast<std::size_t>(c)])
            stack[static_cast<std::size_t>(n++)] = suffix[static_cast<std::size_t>(c)];
        int root = code;
        while (root >= clear)
            root = prefix[static_cast<std::size_t>(root)];
        stack[static_cast<std::size_t>(n++)] = static_cast<std::uint8_t>(root);
        while (n > 0 && out.size() < count)
            out.push_back(stack[static_cast<std::size_t>(--n)]);
        return out.size() < count;
    };
    for (;;) {
        while (held < size && at < data.size()) {
            // Codes are packed from the low bit up. At most 11 bits are held before a byte is
            // added, so 32 bits are ample.
            bits |= static_cast<std::uint32_t>(data[at++]) << held;
            held += 8;
        }
        if (held < size) break;
        const int code = static_cast<int>(bits & ((1u << size) - 1));
        bits >>= size;
        held -= size;
        if (code == clear) {
            size = minSize + 1;
            next = end + 1;
            prev = -1;
            continue;
        }
        if (code == end) break;
        // The first code after a clear has no predecessor, so it is written out without making an
        // entry.
        if (prev < 0) {
            if (code >= clear) break; // a first code that is no colour
            if (!emit(code)) break;
            prev = code;
            continue;
        }
        // Stays -1 when the table is full: codes are still written out, but nothing is added until
        // the next clear.
        int added = -1;
        if (code < next) {
            if (next < kMaxCodes) added = first[static_cast<std::size_t>(code)];
        } else if (code == next && next < kMaxCodes) {
            // The code names the entry about to be made, whose last index must equal its first.
            // With minSize 2, the codes clear, 1, 6 make entry 6 as "1 1" and give 1 1 1.
            added = first[static_cast<std::size_t>(prev)];
        } else {
            break; // a code that is not yet in the table
        }
        if (added >= 0) {
            // The entry must be stored before emit runs, because code may be this very entry.
            prefix[static_cast<std::size_t>(next)] = static_cast<std::uint16_t>(prev);
            suffix[static_cast<std::size_t>(next)] = static_cast<std::uint8_t>(added);
            first[static_cast<std::size_t>(next)] = first[static_cast<std::size_t>(prev)];
            ++next;
            // Codes widen as soon as the next entry needs another bit, for example from 3 to 4
            // bits when next reaches 8, and stay at 12 from there on.
            if (next == (1 << size) && size < 12) ++size;
        }
        if (!emit(code)) break;
        prev = code;
    }
    return out;
}

bool Fail(std::string* why, const char* text) {
    if (why) *why = text;
    return false;
}

} // namespace

// Each return of false comes before the first write to out, so a refused stream leaves the
// caller's frame as it was.
bool DecodeGif(std::span<const std::uint8_t> bytes, GifFrame& out, std::string* why) {
    Reader r(bytes);
    // Six bytes of signature and seven of screen descriptor, so the fixed reads below need no
    // checks of their own.
    if (!r.Has(13)) return Fail(why, "GIF header cut short");
    const auto sig = r.Take(6);
    if (!(sig[0] == 'G' && sig[1] == 'I' && sig[2] == 'F' && sig[3] == '8' && (sig[4] == '7' || sig[4] == '9') &&
          sig[5] == 'a'))
        return Fail(why, "not a GIF");
    r.Skip(4); // the logical screen's size
    const std::uint8_t screenFlags = r.Byte();
    r.Skip(2); // background colour, aspect
    Palette global;
    if (screenFlags & 0x80) global = ReadPalette(r, screenFlags);
    int transparent = -1;
    while (!r.AtEnd()) {
        const std::uint8_t block = r.Byte();
        if (block == 0x21) {
            const std::uint8_t label = r.Byte();
            // Read for every extension, even an ignored one, since this is what moves the reader
            // on to the next block.
            const std::vector<std::uint8_t> body = ReadSubBlocks(r);
            // Graphic control: the transparent index of the image that follows.
            if (label == 0xF9 && body.size() >= 4) transparent = (body[0] & 1) ? body[3] : -1;
            continue;
        }
        if (block != 0x2C) return Fail(why, "GIF without an image");
        if (!r.Has(9)) return Fail(why, "GIF image descriptor cut short");
        r.Skip(4); // its place on the screen
        const int w = static_cast<int>(r.Le16()), h = static_cast<int>(r.Le16());
        const std::uint8_t flags = r.Byte();
        if (w <= 0 || h <= 0) return Fail(why, "GIF image without pixels");
        const Palette local = (flags & 0x80) ? ReadPalette(r, flags) : Palette{};
        // The image's own table replaces the global one entirely. The reference needs local to
        // stay alive until the pixels are coloured.
        const Palette& palette = (flags & 0x80) ? local : global;
        const int minSize = r.Byte();
        // The upper limit makes the first codes 12 bits wide, the widest that the 4096-entry
        // tables can serve.
        if (minSize < 1 || minSize > 11) return Fail(why, "GIF code size out of range");
        const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
        std::vector<std::uint8_t> indexes = Decompress(ReadSubBlocks(r), minSize, count);
        indexes.resize(count, 0);

        // Interlaced rows come in four passes: every 8th from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
        std::vector<int> rowOf(static_cast<std::size_t>(h));
        // A frame 10 rows high arrives as rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
        if (flags & 0x40) {
            int n = 0;
            const int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = starts[pass]; y < h; y += steps[pass])
                    rowOf[static_cast<std::size_t>(n++)] = y;
        } else {
            for (int y = 0; y < h; ++y)
                rowOf[static_cast<std::size_t>(y)] = y;
        }
        out.width = w;
        out.height = h;
        out.pixels.assign(count, Rgba{});
        for (int k = 0; k < h; ++k) {
            // k counts rows as they arrive, row is where that one belongs in the picture.
            const std::size_t row = static_cast<std::size_t>(rowOf[static_cast<std::size_t>(k)]) * w;
            for (int x = 0; x < w; ++x) {
                const std::uint8_t i = indexes[static_cast<std::size_t>(k) * w + x];
                // An index beyond the palette becomes opaque black. The test below cannot match
                // when transparent is -1, as i is unsigned.
                Rgba c = i < palette.size() ? palette[i] : Rgba{0, 0, 0, 255};
                if (i == transparent) c.a = 0;
                out.pixels[row + static_cast<std::size_t>(x)] = c;
            }
        }
        return true;
    }
    return Fail(why, "GIF without an image");
}

} // namespace plat

// A few bytes can name a picture of a billion pixels: pictures are judged by the sizes their headers give before
// anything is decoded, and one larger than 4096 x 4096 (or of a format not decoded here) is a failed load.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ui/picture.h"
#include "platform/ui/picture_header.h"

namespace plat {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first and needs two bytes from `at` on inside the buffer. Bits above the low
// 16 are lost: 4097 (0x1001) is stored as 01 10.
void PutLe16(Bytes& b, std::size_t at, unsigned v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// Low half first, so the four bytes come out in little-endian order as BMP wants them.
void PutLe32(Bytes& b, std::size_t at, std::uint32_t v) {
    PutLe16(b, at, v & 0xFFFF);
    PutLe16(b, at + 2, v >> 16);
}
// PNG stores its numbers high byte first: the shift goes 24, 16, 8, 0, and 100000 becomes 00 01 86
// A0.
void PutBe32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// A one-pixel GIF with a graphic-control extension; the logical screen and the frame get the sizes asked for.
Bytes Gif(unsigned screenW, unsigned screenH, unsigned frameW, unsigned frameH) {
    Bytes b = {'G', 'I', 'F', '8', '9', 'a',  1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0,    0,    0x21, 0xF9, 4,
               1,   0,   0,   0,   0,   0x2C, 0, 0, 0, 0, 1,    0, 1, 0,    0,    2,    2, 0x44, 0x01, 0,    0x3B};
    // The screen size sits at offsets 6 and 8, the frame size at 32 and 34. The image data stays
    // that of one pixel, so large sizes are only claimed by the headers.
    PutLe16(b, 6, screenW);
    PutLe16(b, 8, screenH);
    PutLe16(b, 32, frameW);
    PutLe16(b, 34, frameH);
    return b;
}

// An uncompressed 24-bit BMP; `rows` negative is a top-down picture. Only the header when `pixels` is false.
Bytes Bmp(std::int32_t w, std::int32_t rows, bool pixels = true) {
    // BMP rows are padded to a multiple of 4 bytes: 3 pixels take 9 bytes and become 12, 5 pixels
    // take 15 and become 16.
    const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) / 4 * 4;
    const std::size_t n = pixels ? stride * static_cast<std::size_t>(rows < 0 ? -rows : rows) : 0;
    // The 54 bytes are the 14-byte file header and the 40-byte info header; the fill value 0x7F
    // remains as the grey of the pixels.
    Bytes b(54 + n, 0x7F);
    b[0] = 'B';
    b[1] = 'M';
    PutLe32(b, 2, static_cast<std::uint32_t>(b.size()));
    PutLe32(b, 6, 0);
    PutLe32(b, 10, 54);
    PutLe32(b, 14, 40);
    PutLe32(b, 18, static_cast<std::uint32_t>(w));
    // The cast keeps the two's complement bits, so -3 is stored as 0xFFFFFFFD and reads back as a
    // negative height.
    PutLe32(b, 22, static_cast<std::uint32_t>(rows));
    PutLe16(b, 26, 1);
    PutLe16(b, 28, 24);
    PutLe32(b, 30, 0);
    PutLe32(b, 34, static_cast<std::uint32_t>(n));
    // Clears the rest of the info header, which still holds the 0x7F fill.
    for (std::size_t i = 38; i < 54; ++i)
        b[i] = 0;
    return b;
}

Bytes Png(int w, int h) {
    // The process id keeps test processes running side by side from sharing the file. Calls within
    // one process reuse the name, which works because each removes the file before returning.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("qm-picture-size-" + std::to_string(::getpid()) + ".png")).string();
    std::vector<Rgba> px(static_cast<std::size_t>(w) * h, Rgba{10, 20, 30, 255});
    EXPECT_TRUE(SavePng(path, w, h, px.data()));
    std::ifstream in(path, std::ios::binary);
    Bytes b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(path);
    return b;
}

// SOI, then a frame header (baseline) with the size; the decoder is never reached for these.
Bytes JpegHeader(unsigned w, unsigned h) {
    Bytes b = {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0, 0xFF, 0xC0, 0, 11, 8, 0, 0, 0, 0, 1, 1, 0x11, 0};
    // JPEG puts the height before the width, both high byte first: 65000 is stored as FD E8.
    b[13] = static_cast<std::uint8_t>(h >> 8);
    b[14] = static_cast<std::uint8_t>(h & 0xFF);
    b[15] = static_cast<std::uint8_t>(w >> 8);
    b[16] = static_cast<std::uint8_t>(w & 0xFF);
    return b;
}

TEST(PictureSizeTest, PicturesLargerThanTheLimitAreFailedLoads) {
    Bytes bigPng = Png(2, 2);
    // The width follows the 8-byte signature and the length and type of the first chunk, 4 bytes
    // each, hence offset 16.
    PutBe32(bigPng, 16, 100000);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Frame and screen are oversized separately, so checking just one of them would let a case
    // through. 4097 is the smallest refused width, the counterpart of the 4096 accepted in the
    // next test.
    const Case refused[] = {
        {"GIF whose frame is 65535 x 65535 on a 1 x 1 screen", Gif(1, 1, 65535, 65535)},
        {"GIF whose screen is 65535 x 65535 around a 1 x 1 frame", Gif(65535, 65535, 1, 1)},
        {"GIF one column wider than the limit", Gif(4097, 1, 4097, 1)},
        {"PNG 100000 wide", bigPng},
        {"BMP 1 x 5000", Bmp(1, 5000, false)},
        {"BMP top-down 1 x 5000", Bmp(1, -5000, false)},
        {"BMP 70000 x 1", Bmp(70000, 1, false)},
        {"JPEG 65000 x 65000", JpegHeader(65000, 65000)},
        {"a format not decoded here (PNM)",
         Bytes{'P', '6', ' ', '9', '9', '9', '9', '9', ' ', '9', '9', '9', '9', '9', ' ', '2', '5', '5', '\n'}},
        {"GIF cut short before its first frame", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}},
    };
    // Both entry points must agree: TryLoadPicture returns an empty picture with a reason,
    // LoadPicture throws.
    for (const Case& k : refused) {
        SCOPED_TRACE(k.what);
        std::string why;
        EXPECT_TRUE(TryLoadPicture(k.bytes, &why).Empty());
        EXPECT_FALSE(why.empty());
        EXPECT_THROW(LoadPicture(k.bytes), RuntimeError);
    }
}

TEST(PictureSizeTest, PicturesUpToTheLimitStillLoad) {
    struct Case {
        const char* what;
        Bytes bytes;
        int w, h;
    };
    // The limit is inclusive and tested on each axis. The top-down BMP goes in with -3 rows and
    // must report a height of 3.
    const Case loaded[] = {
        {"1 x 1 GIF", Gif(1, 1, 1, 1), 1, 1},
        {"PNG 4096 x 2", Png(4096, 2), 4096, 2},
        {"BMP 3 x 4096", Bmp(3, 4096), 3, 4096},
        {"BMP top-down 5 x 3", Bmp(5, -3), 5, 3},
    };
    for (const Case& k : loaded) {
        SCOPED_TRACE(k.what);
        std::string why;
        const Picture p = TryLoadPicture(k.bytes, &why);
        ASSERT_FALSE(p.Empty()) << why;
        EXPECT_EQ(p.Width(), k.w);
        EXPECT_EQ(p.Height(), k.h);
    }
}

TEST(PictureSizeTest, HeaderGivesTheLargerOfTheScreenAndTheFirstFrame) {
    // Each axis is taken by itself: the width is max(10, 200) from the frame, the height max(300,
    // 20) from the screen.
    const auto h = ReadPictureHeader(Gif(10, 300, 200, 20));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->format, PictureFormat::Gif);
    EXPECT_EQ(h->width, 200);
    EXPECT_EQ(h->height, 300);
}

} // namespace
} // namespace plat

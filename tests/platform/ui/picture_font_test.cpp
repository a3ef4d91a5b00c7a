/*
 * Covers decoding, sharing and error reporting of pictures, then font lookup, text measuring and
 * line layout, and finally the choice of a display by name. Picture input is built in memory by
 * helpers, so no image files are needed, while the font tests depend on a Chinese font being
 * installed.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "ui_fixture.h"

namespace {

// JPEG bytes of a w x h picture of one colour, made with SDL_image.
std::vector<std::uint8_t> MakeJpeg(int w, int h, plat::Rgba c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, 255));
    // Fixed room for the encoded file: the memory stream cannot grow, so a picture needing more
    // than 64 KiB fails to save and yields an empty vector.
    std::vector<std::uint8_t> buf(64 * 1024);
    SDL_RWops* rw = SDL_RWFromMem(buf.data(), static_cast<int>(buf.size()));
    const int rc = IMG_SaveJPG_RW(s, rw, 0, 95);
    // The write position after saving is the encoded length. It has to be read before SDL_RWclose,
    // which frees the stream.
    const auto size = SDL_RWtell(rw);
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    if (rc != 0 || size <= 0) return {};
    buf.resize(static_cast<std::size_t>(size));
    return buf;
}

TEST(PictureTest, GifKeepsTheTransparentColourAndJpegDecodes) {
    const plat::Picture gif = uitest::HalfTransparentGif(8, 4, {10, 20, 30, 255});
    EXPECT_EQ(gif.Width(), 8);
    EXPECT_EQ(gif.Height(), 4);
    EXPECT_EQ(gif.Pixel(1, 1), (plat::Rgba{255, 0, 255, 0})) << "transparent, its colour kept";
    EXPECT_EQ(gif.Pixel(6, 1), (plat::Rgba{10, 20, 30, 255}));
    // Columns run from 0 to 7, so x = 8 is the first one outside and reads as a default Rgba
    // instead of failing.
    EXPECT_EQ(gif.Pixel(8, 0), plat::Rgba{}) << "outside";
    EXPECT_TRUE(gif.Data()->hasTransparency);

    const auto jpeg = MakeJpeg(16, 8, {200, 40, 40, 255});
    ASSERT_FALSE(jpeg.empty());
    const plat::Picture j = plat::LoadPicture(jpeg);
    EXPECT_EQ(j.Width(), 16);
    EXPECT_EQ(j.Height(), 8);
    const plat::Rgba p = j.Pixel(8, 4);
    // JPEG is lossy, so the colours may be off by up to 8, but the format has no alpha and the
    // result must be fully opaque.
    EXPECT_NEAR(p.r, 200, 8);
    EXPECT_NEAR(p.g, 40, 8);
    EXPECT_EQ(p.a, 255);
}

TEST(PictureTest, BadBytesAreTheInvalidPictureError) {
    // A valid GIF signature followed by too few bytes for the screen descriptor, so the failure
    // comes after the format is recognised.
    const std::vector<std::uint8_t> junk = {'G', 'I', 'F', '8', '9', 'a', 1, 2, 3};
    try {
        plat::LoadPicture(junk);
        ADD_FAILURE() << "no error";
    } catch (const plat::RuntimeError& e) {
        EXPECT_EQ(e.Number(), plat::kErrInvalidPicture);
    }
    std::string why;
    EXPECT_TRUE(plat::TryLoadPicture({}, &why).Empty());
    EXPECT_FALSE(why.empty());
    // A truncated GIF must not read past its bytes (ASan watches).
    auto gif = uitest::MakeGif(4, 4, {{0, 0, 0, 255}, {255, 255, 255, 255}}, std::vector<int>(16, 1));
    // Cuts the file at 0, 3, 6 and so on bytes. The results are ignored because only the memory
    // accesses matter here.
    for (std::size_t n = 0; n < gif.size(); n += 3) {
        std::vector<std::uint8_t> part(gif.begin(), gif.begin() + static_cast<std::ptrdiff_t>(n));
        plat::TryLoadPicture(part);
    }
}

TEST(PictureTest, AssigningAPictureSharesIt) {
    plat::ManualClock clock;
    plat::Loop loop{clock};
    plat::Desktop desktop{loop};
    uitest::TestForm f(desktop);
    plat::Image a(f, "a"), b(f, "b");
    f.FinishDesign();
    a.SetPicture(plat::Picture::Solid(3, 3, {1, 1, 1, 255}));
    b.SetPicture(a.Picture());
    EXPECT_TRUE(b.Picture().SameAs(a.Picture()));
    EXPECT_EQ(b.Picture().Handle(), a.Picture().Handle());
    EXPECT_NE(b.Picture().Handle(), 0u);
    // 3 pixels at 15 twips each make 45.
    EXPECT_FLOAT_EQ(b.Width(), 45.0f) << "an unstretched image takes the picture's size (twips)";
}

TEST(FontTest, ChineseFamilyNamesResolveToAFontWithChinese) {
    const std::string cjk = plat::ResolveFontFile("宋体");
    ASSERT_FALSE(cjk.empty()) << "no CJK font installed (fonts-wqy-microhei)";
    EXPECT_TRUE(std::filesystem::exists(cjk));
    for (const char* name : {"SimSun", "黑体", "新宋体", "MS Sans Serif", ""})
        EXPECT_FALSE(plat::ResolveFontFile(name).empty()) << name;
    // At 96 dots per inch a point is 96/72 pixels, so 9 points give 12 pixels and 12 points give
    // 16.
    EXPECT_EQ(plat::PointsToPixels(9.0f), 12);
    EXPECT_EQ(plat::PointsToPixels(12.0f), 16);
    const plat::Font f{"宋体", 12.0f};
    EXPECT_GT(plat::MeasureText(f, "中文").width, plat::MeasureText(f, "中").width);
    EXPECT_GE(plat::LineHeight(f), 16);
}

TEST(FontTest, LayoutBreaksAtCrLfAndWrapsBetweenChineseCharacters) {
    const plat::Font f{"宋体", 9.0f};
    // CR LF counts as one break; counted as two it would leave an empty line between the first
    // two.
    EXPECT_EQ(plat::LayoutTextLines("一\r\n二\n三", f, 0), (std::vector<std::string>{"一", "二", "三"}));
    const int w = plat::MeasureText(f, "一二").width;
    // The limit is exactly two characters wide, so a line that just fits must stay whole and the
    // fifth character is left alone.
    EXPECT_EQ(plat::LayoutTextLines("一二三四五", f, w), (std::vector<std::string>{"一二", "三四", "五"}));
    const int ab = plat::MeasureText(f, "ab cd").width;
    // A break at a space drops that space: the second line is "ef", not " ef".
    EXPECT_EQ(plat::LayoutTextLines("ab cd ef", f, ab), (std::vector<std::string>{"ab cd", "ef"}));
}

TEST(DisplayChoiceTest, KindsByName) {
    std::string why;
    auto h = plat::ChooseDisplay("headless", &why);
    ASSERT_TRUE(h);
    EXPECT_TRUE(h->Headless());
    EXPECT_EQ(plat::ChooseDisplay("bogus", &why), nullptr);
    EXPECT_NE(why.find("bogus"), std::string::npos);
}

} // namespace

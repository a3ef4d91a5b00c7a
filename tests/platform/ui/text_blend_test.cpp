// Text is blended into the frame exactly as one pixel of its colour with the glyph's coverage as alpha would be,
// over every kind of background (the fast path that takes four pixels at a time included).
#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "platform/ui/font_engine.h"

namespace {

plat::Rgba Blended(plat::Rgba under, plat::Rgba colour, unsigned a) {
    const unsigned ia = 255 - a;
    auto ch = [&](unsigned c, unsigned d) { return static_cast<std::uint8_t>((c * a + d * ia + 127) / 255); };
    return {ch(colour.r, under.r), ch(colour.g, under.g), ch(colour.b, under.b),
            static_cast<std::uint8_t>(a + (under.a * ia + 127) / 255)};
}

TEST(TextBlendTest, EveryPixelIsTheColourBlendedByCoverage) {
    const plat::Font font{"宋体", 12.0f};
    const std::string text = "东南西北 1234 得分";
    const plat::detail::TextMask* m = plat::detail::RenderMask(font, text);
    ASSERT_NE(m, nullptr) << "no font installed";
    plat::Frame frame(m->width + 9, m->height + 4);
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x)
            frame.SetPixel(x, y,
                           {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 31),
                            static_cast<std::uint8_t>(x * y), static_cast<std::uint8_t>(x % 3 ? 255 : x * 5)});
    const plat::Frame before = frame;
    const plat::Rgba colour{200, 30, 90, 255};
    plat::Canvas canvas(frame);
    for (int x0 : {3, 4, 5, 6}) { // every alignment of the four-pixel steps
        frame = before;
        canvas.DrawTextLine(text, font, colour.ToColor(), x0, 2);
        int inked = 0;
        for (int y = 0; y < frame.Height(); ++y)
            for (int x = 0; x < frame.Width(); ++x) {
                const int mx = x - x0, my = y - 2;
                const bool inside = mx >= 0 && my >= 0 && mx < m->width && my < m->height;
                const unsigned a = inside ? m->alpha[static_cast<std::size_t>(my * m->width + mx)] : 0;
                inked += a > 0;
                ASSERT_EQ(frame.Pixel(x, y), Blended(before.Pixel(x, y), colour, a)) << x0 << ": " << x << "," << y;
            }
        EXPECT_GT(inked, 100);
    }
}

} // namespace

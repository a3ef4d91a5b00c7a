// Stands in for the GDI fonts: a VB Font (name, size in points, bold, italic, underline) drawn with SDL2_ttf.
// Every family name (宋体/SimSun, 黑体, 新宋体, MS Sans Serif, ...) maps to the installed CJK font found through
// fontconfig, so Chinese text shows whatever name the window design gives.
#pragma once
#include <string>
#include <string_view>

namespace plat {

struct Font {
    std::string Name = "宋体";
    float Size = 9.0f; // points at 96 dpi
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool operator==(const Font&) const = default;
};

// Pixel height of a point size at 96 dpi.
inline int PointsToPixels(float points) {
    return static_cast<int>(points * 96.0f / 72.0f + 0.5f);
}

struct TextExtent {
    int width = 0;
    int height = 0;
};

// Size of one line of text (no line breaks) in pixels.
TextExtent MeasureText(const Font& font, std::string_view utf8);
// Height of one line in pixels (the font's line skip).
int LineHeight(const Font& font);
// The font file that a family name resolves to ("" when no font is installed).
std::string ResolveFontFile(std::string_view family);

} // namespace plat

// Stands in for a GDI device context: software drawing into an RGBA frame (fills, pictures, text, lines), clipped.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/font.h"
#include "platform/ui/geometry.h"
#include "platform/ui/picture.h"

namespace plat {

// An RGBA frame in memory (bytes R, G, B, A per pixel, row-major): what the compositor draws and a window shows.
class Frame {
public:
    Frame() = default;
    Frame(int width, int height, Rgba fill = {0, 0, 0, 255}) { Resize(width, height, fill); }
    void Resize(int width, int height, Rgba fill = {0, 0, 0, 255}) {
        width_ = width < 0 ? 0 : width;
        height_ = height < 0 ? 0 : height;
        pixels_.assign(static_cast<std::size_t>(width_) * height_, fill);
    }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    // Outside the frame: {0,0,0,0}.
    Rgba Pixel(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
        return pixels_[static_cast<std::size_t>(y) * width_ + x];
    }
    void SetPixel(int x, int y, Rgba c) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
    }
    Rgba* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    const Rgba* Row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    Rgba* Data() { return pixels_.data(); }
    const Rgba* Data() const { return pixels_.data(); }
    bool SavePng(const std::string& path) const { return plat::SavePng(path, width_, height_, pixels_.data()); }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgba> pixels_;
};

enum class TextAlign : int { Left = 0, Right = 1, Center = 2 };

// Text laid out for a box: kept by a control and drawn again while its text, font and box width stay the same.
struct TextLines {
    std::vector<std::string> lines;
    std::vector<int> widths; // of each line in pixels; empty when only left-aligned drawing is asked for
};

// Drawing into a frame through a clip rectangle. Coordinates are frame pixels.
class Canvas {
public:
    explicit Canvas(Frame& frame) : frame_(frame), clip_{0, 0, frame.Width(), frame.Height()} {}

    Frame& Target() { return frame_; }
    const RectI& Clip() const { return clip_; }
    // Narrows the clip (intersection); returns the previous clip for RestoreClip.
    RectI PushClip(const RectI& r) {
        RectI old = clip_;
        clip_ = clip_.Intersect(r);
        return old;
    }
    void RestoreClip(const RectI& old) { clip_ = old; }

    void Fill(const RectI& r, Color bgr);
    void FillRgba(const RectI& r, Rgba c);
    // A one-pixel outline inside r.
    void Outline(const RectI& r, Color bgr);
    // A raised (up) or sunken (!up) 3-D border two pixels wide inside r.
    void Bevel(const RectI& r, bool up);
    // The picture drawn into dst, stretched (nearest neighbour) from src of the picture (whole picture when src is
    // empty); alpha-blended, so transparent GIF pixels show what lies beneath.
    void DrawPicture(const Picture& pic, const RectI& dst, const RectI& src = {});
    // Copies pixels of another frame (src rectangle of it) stretched into dst, blending by alpha; `opaque` says
    // that every pixel of it is opaque, so rows are copied.
    void DrawFrame(const Frame& from, const RectI& dst, const RectI& src, bool opaque = false);
    // One line of text with its top-left at (x, y); returns the width drawn.
    int DrawTextLine(std::string_view utf8, const Font& font, Color bgr, int x, int y);
    // Text laid out in box: explicit CR LF / LF breaks; with wrap, lines broken to fit the box width (between CJK
    // characters and at blanks); aligned; cut off below the box.
    void DrawText(std::string_view utf8, const Font& font, Color bgr, const RectI& box, TextAlign align, bool wrap);
    // The same for text laid out already (MeasureTextLines).
    void DrawTextLines(const TextLines& text, const Font& font, Color bgr, const RectI& box, TextAlign align);

private:
    Frame& frame_;
    RectI clip_;
};

// The lines of a text as DrawText lays them out (used for AutoSize and tests).
std::vector<std::string> LayoutTextLines(std::string_view utf8, const Font& font, int wrapWidth /* <=0: no wrap */);
// The lines with their widths measured (for any alignment).
TextLines MeasureTextLines(std::string_view utf8, const Font& font, int wrapWidth /* <=0: no wrap */);

// The AutoRedraw drawing surface that forms and picture boxes share.
// A surface of w x h pixels: the back colour, the picture unstretched at the top left, and over them what `kept`
// (the old surface, when given) holds, where it still fits.
Frame NewSurface(int w, int h, Color back, const Picture& picture, const Frame* kept);
// Destination and source rectangles in pixels of PaintPicture, from its arguments in scale units (`upp` units per
// pixel). Omitted sizes take the picture's own size; omitted source values the whole picture.
struct PaintRects {
    RectI dst, src;
};
PaintRects PaintPictureRects(const Picture& pic, float upp, float x1, float y1, std::optional<float> width1,
                             std::optional<float> height1, std::optional<float> x2, std::optional<float> y2,
                             std::optional<float> width2, std::optional<float> height2);

} // namespace plat

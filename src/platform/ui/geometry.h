// Stands in for the Windows drawing basics: twips, BGR colour Longs, rectangles and window regions.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/vb.h"

namespace plat {

// Twips per pixel on our 96-dpi screen (Screen.TwipsPerPixelX and Y).
constexpr int kTwipsPerPixel = 15;

// A colour as VB stores it: a Long &H00BBGGRR.
using Color = Long;
constexpr Color RGB(int r, int g, int b) {
    return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(Color c) {
    return c & 0xFF;
}
constexpr int GreenOf(Color c) {
    return (c >> 8) & 0xFF;
}
constexpr int BlueOf(Color c) {
    return (c >> 16) & 0xFF;
}

// The system colour "button face" that forms, labels and buttons start with.
constexpr Color kButtonFace = RGB(240, 240, 240);
constexpr Color kWindowBack = RGB(255, 255, 255);

// The units a container counts its children's positions in (VB ScaleMode 1 and 3).
enum class ScaleMode : int { Twips = 1, Pixels = 3 };
constexpr float UnitsPerPixel(ScaleMode m) {
    return m == ScaleMode::Twips ? float(kTwipsPerPixel) : 1.0f;
}

// A position or size in pixels rounded to the nearest one; clamped, so that a far-off value cannot overflow an int.
inline int RoundPx(double v) {
    if (v > 1e8) return 100000000;
    if (v < -1e8) return -100000000;
    return static_cast<int>(std::lround(v));
}

// A pixel rectangle; Right and Bottom are excluded.
struct RectI {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool Empty() const { return Right <= Left || Bottom <= Top; }
    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    RectI Intersect(const RectI& o) const {
        return {std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right), std::min(Bottom, o.Bottom)};
    }
    RectI Offset(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
    bool operator==(const RectI&) const = default;
};

// A window region: a union of rectangles in the window's pixels (CreateRectRgn + CombineRgn RGN_OR).
class Region {
public:
    Region() = default;
    explicit Region(const RectI& r) { Add(r); }
    void Add(const RectI& r) {
        if (!r.Empty()) rects_.push_back(r);
    }
    void Add(const Region& o) { rects_.insert(rects_.end(), o.rects_.begin(), o.rects_.end()); }
    bool Contains(int x, int y) const {
        for (const auto& r : rects_)
            if (r.Contains(x, y)) return true;
        return false;
    }
    bool Empty() const { return rects_.empty(); }
    const std::vector<RectI>& Rects() const { return rects_; }
    RectI Bounds() const {
        if (rects_.empty()) return {};
        RectI b = rects_.front();
        for (const auto& r : rects_) {
            b.Left = std::min(b.Left, r.Left);
            b.Top = std::min(b.Top, r.Top);
            b.Right = std::max(b.Right, r.Right);
            b.Bottom = std::max(b.Bottom, r.Bottom);
        }
        return b;
    }

private:
    std::vector<RectI> rects_;
};

} // namespace plat

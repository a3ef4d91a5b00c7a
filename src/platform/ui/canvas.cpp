/*
 * Draws fills, borders, pictures, other frames and text into an RGBA frame in software, and breaks
 * text into lines. Each drawing step first intersects its target with the canvas clip and the
 * frame bounds, then walks only the rows and columns left, so the pixel loops do no bounds checks
 * of their own. Pictures and frames go through Stretch, or through a run copy for unstretched
 * pictures with run tables; partly covered pixels end in Blend or its four-pixel counterpart for
 * text. Boxed text is first split by LayoutTextLines, measured if its alignment needs widths, then
 * drawn line by line under a narrowed clip. The clip is the state these calls share, so whoever
 * narrows it must restore it.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/text.h"
#include "platform/ui/font_engine.h"

namespace plat {

namespace {

// Source-over with straight (not premultiplied) colour. Adding 127 before the division rounds to
// nearest: 200 at alpha 128 over 100 gives (25600 + 12700 + 127) / 255 = 150. Over an opaque pixel
// the alpha stays 255, because a + (255 - a) is 255.
inline void Blend(Rgba& d, const Rgba& s) {
    if (s.a == 255) {
        d = s;
        return;
    }
    if (s.a == 0) return;
    const unsigned a = s.a, ia = 255 - a;
    d.r = static_cast<std::uint8_t>((s.r * a + d.r * ia + 127) / 255);
    d.g = static_cast<std::uint8_t>((s.g * a + d.g * ia + 127) / 255);
    d.b = static_cast<std::uint8_t>((s.b * a + d.b * ia + 127) / 255);
    d.a = static_cast<std::uint8_t>(a + (d.a * ia + 127) / 255);
}

// Text of one colour over `n` pixels with the coverage `mask`: what Blend gives pixel by pixel (the colour's alpha
// is 255, so out = (colour * a + under * (255 - a) + 127) / 255 in every channel, alpha included).
void BlendCoverage(Rgba* out, const std::uint8_t* mask, int n, Rgba colour) {
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time in 16-bit lanes; x / 255 for x <= 65152 is (x + 1 + (x >> 8)) >> 8 exactly.
    const __m128i zero = _mm_setzero_si128();
    // _mm_set_epi16 takes the highest lane first, so in memory order this is r, g, b, 255 twice,
    // matching the byte order of two pixels. The 255 in the alpha lane makes alpha follow the same
    // formula as the colours.
    const __m128i c16 = _mm_set_epi16(255, colour.b, colour.g, colour.r, 255, colour.b, colour.g, colour.r);
    const __m128i full = _mm_set1_epi16(255), round = _mm_set1_epi16(127), one = _mm_set1_epi16(1);
    for (; i + 4 <= n; i += 4) {
        std::uint32_t m4 = 0;
        std::memcpy(&m4, mask + i, 4);
        // Four uncovered pixels stay as they are, so the load, blend and store can be skipped.
        if (m4 == 0) continue;
        const __m128i a8 = _mm_cvtsi32_si128(static_cast<int>(m4));
        // a0 a0 a0 a0 a1 a1 a1 a1 | a2 ... as 16-bit lanes.
        const __m128i a16 = _mm_unpacklo_epi8(a8, zero);  // a0 a1 a2 a3 (16-bit)
        const __m128i a32 = _mm_unpacklo_epi16(a16, a16); // a0 a0 a1 a1 a2 a2 a3 a3
        const __m128i aLo = _mm_unpacklo_epi32(a32, a32); // a0 x4, a1 x4
        const __m128i aHi = _mm_unpackhi_epi32(a32, a32); // a2 x4, a3 x4
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(static_cast<void*>(out + i)));
        auto blend = [&](__m128i d16, __m128i a) {
            // The two products add up to at most 255 * 255 = 65025, and 65152 with the rounding
            // term, so nothing wraps in an unsigned 16-bit lane. Values may exceed 32767, which is
            // why the shifts below must be logical, not arithmetic.
            __m128i x = _mm_add_epi16(_mm_mullo_epi16(c16, a), _mm_mullo_epi16(d16, _mm_sub_epi16(full, a)));
            x = _mm_add_epi16(x, round);
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
        };
        const __m128i lo = blend(_mm_unpacklo_epi8(d, zero), aLo);
        const __m128i hi = blend(_mm_unpackhi_epi8(d, zero), aHi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(static_cast<void*>(out + i)), _mm_packus_epi16(lo, hi));
    }
#endif
    // Handles the last one to three pixels, or the whole span without SSE2. It must round exactly
    // as the loop above does, or text would change with the position of its span.
    for (; i < n; ++i)
        if (mask[i]) Blend(out[i], Rgba{colour.r, colour.g, colour.b, mask[i]});
}

// Characters between which a line may break anywhere (CJK and other wide scripts).
inline bool BreaksAnywhere(char32_t c) {
    // A single threshold on the code point: Latin, Greek and Cyrillic letters lie below it and
    // stay together as words, while everything above, including general punctuation such as
    // dashes, may be split from its neighbours.
    return c >= 0x1100;
}

// Copies src (w x h pixels, row stride srcStride) from (sx0, sy0) stretched into dst, through clip.
template <typename GetRow>
void Stretch(Frame& frame, const RectI& clip, const RectI& dst, const RectI& src, bool opaque, GetRow row) {
    // Only the loop bounds are clipped; the scale below still comes from the full dst and src.
    // Repainting a small part therefore picks the same source pixels as painting the whole. src
    // itself is not checked here, so callers must pass one that lies inside the source.
    RectI d = dst.Intersect(clip).Intersect({0, 0, frame.Width(), frame.Height()});
    if (d.Empty() || src.Empty() || dst.Empty()) return;
    const int dw = dst.Width(), dh = dst.Height(), sw = src.Width(), sh = src.Height();
    if (dw == sw && dh == sh) {
        // Unstretched: rows are copied (opaque) or blended pixel for pixel, without a source column table.
        const int dx = src.Left - dst.Left, dy = src.Top - dst.Top;
        const std::size_t n = static_cast<std::size_t>(d.Width());
        for (int y = d.Top; y < d.Bottom; ++y) {
            const Rgba* s = row(y + dy) + d.Left + dx;
            Rgba* out = frame.Row(y) + d.Left;
            if (opaque) {
                std::memcpy(out, s, sizeof(Rgba) * n);
            } else {
                for (std::size_t i = 0; i < n; ++i)
                    Blend(out[i], s[i]);
            }
        }
        return;
    }
    // Source column of each destination column, computed once per call.
    thread_local std::vector<int> cols;
    cols.resize(static_cast<std::size_t>(d.Width()));
    // Nearest neighbour, rounding down: 2 source columns over 4 destination columns give 0, 0, 1,
    // 1. The last column maps to (dw - 1) * sw / dw, which is below sw, so the index never leaves
    // src. The product is taken in 64 bits so that large sizes cannot overflow.
    for (int x = d.Left; x < d.Right; ++x)
        cols[std::size_t(x - d.Left)] = src.Left + static_cast<int>((static_cast<long long>(x - dst.Left) * sw) / dw);
    for (int y = d.Top; y < d.Bottom; ++y) {
        int sy = src.Top + static_cast<int>((static_cast<long long>(y - dst.Top) * sh) / dh);
        const Rgba* s = row(sy);
        Rgba* out = frame.Row(y) + d.Left;
        if (opaque) {
            for (int i = 0; i < d.Width(); ++i)
                out[i] = s[cols[std::size_t(i)]];
        } else {
            for (int i = 0; i < d.Width(); ++i)
                Blend(out[i], s[cols[std::size_t(i)]]);
        }
    }
}

} // namespace

void Canvas::FillRgba(const RectI& r, Rgba c) {
    RectI d = r.Intersect(clip_).Intersect({0, 0, frame_.Width(), frame_.Height()});
    if (d.Empty()) return;
    if (c.a == 255) {
        // One row a pixel (one 32-bit store) at a time, the others copied from it.
        Rgba* first = frame_.Row(d.Top) + d.Left;
        const std::size_t n = static_cast<std::size_t>(d.Width());
        std::fill(first, first + n, c);
        for (int y = d.Top + 1; y < d.Bottom; ++y)
            std::memcpy(frame_.Row(y) + d.Left, first, n * sizeof(Rgba));
        return;
    }
    // A translucent colour depends on what lies beneath each pixel, so rows cannot be copied from
    // the first one.
    for (int y = d.Top; y < d.Bottom; ++y) {
        Rgba* row = frame_.Row(y);
        for (int x = d.Left; x < d.Right; ++x)
            Blend(row[x], c);
    }
}

void Canvas::Fill(const RectI& r, Color bgr) {
    FillRgba(r, OpaqueRgba(bgr));
}

void Canvas::Outline(const RectI& r, Color bgr) {
    // Without this check a rectangle of zero width would still get a one-pixel column, since the
    // side strips are built from Left + 1 and Right - 1.
    if (r.Empty()) return;
    Fill({r.Left, r.Top, r.Right, r.Top + 1}, bgr);
    Fill({r.Left, r.Bottom - 1, r.Right, r.Bottom}, bgr);
    Fill({r.Left, r.Top, r.Left + 1, r.Bottom}, bgr);
    Fill({r.Right - 1, r.Top, r.Right, r.Bottom}, bgr);
}

void Canvas::Bevel(const RectI& r, bool up) {
    // Two borders of two pixels need at least four pixels in each direction; anything smaller gets
    // a plain grey outline.
    if (r.Width() < 4 || r.Height() < 4) {
        Outline(r, RGB(105, 105, 105));
        return;
    }
    const Color light = RGB(255, 255, 255), mid = RGB(160, 160, 160), dark = RGB(105, 105, 105), black = RGB(0, 0, 0);
    Color tl1 = up ? light : mid, br1 = up ? black : light, tl2 = up ? RGB(227, 227, 227) : dark,
          br2 = up ? dark : RGB(227, 227, 227);
    // Top and left are filled before bottom and right, so the shared top-right and bottom-left
    // corners take the bottom-right colour. The inner ring repeats the same order one pixel
    // further in.
    Fill({r.Left, r.Top, r.Right, r.Top + 1}, tl1);
    Fill({r.Left, r.Top, r.Left + 1, r.Bottom}, tl1);
    Fill({r.Left, r.Bottom - 1, r.Right, r.Bottom}, br1);
    Fill({r.Right - 1, r.Top, r.Right, r.Bottom}, br1);
    RectI i{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    Fill({i.Left, i.Top, i.Right, i.Top + 1}, tl2);
    Fill({i.Left, i.Top, i.Left + 1, i.Bottom}, tl2);
    Fill({i.Left, i.Bottom - 1, i.Right, i.Bottom}, br2);
    Fill({i.Right - 1, i.Top, i.Right, i.Bottom}, br2);
}

void Canvas::DrawPicture(const Picture& pic, const RectI& dst, const RectI& srcIn) {
    const PictureData* d = pic.Data();
    if (!d) return;
    RectI src = srcIn.Empty() ? RectI{0, 0, d->width, d->height} : srcIn;
    // A source beyond the picture draws only the part that exists, at the same scale.
    RectI inside = src.Intersect({0, 0, d->width, d->height});
    if (inside.Empty()) return;
    RectI dstPart = dst;
    if (!(inside == src)) {
        // Maps a source edge to its place in dst at the original scale. With src from -10 to 10
        // and dst from 0 to 40, the existing part 0 to 10 lands on 20 to 40, and the left half of
        // dst is left untouched.
        auto mapX = [&](int sx) {
            return dst.Left + static_cast<int>((static_cast<long long>(sx - src.Left) * dst.Width()) / src.Width());
        };
        auto mapY = [&](int sy) {
            return dst.Top + static_cast<int>((static_cast<long long>(sy - src.Top) * dst.Height()) / src.Height());
        };
        dstPart = {mapX(inside.Left), mapY(inside.Top), mapX(inside.Right), mapY(inside.Bottom)};
        src = inside;
    }
    if (!d->rowRuns.empty() && dstPart.Width() == src.Width() && dstPart.Height() == src.Height()) {
        // Unstretched, with only opaque and clear pixels: the opaque runs of each row are copied whole.
        const RectI c = dstPart.Intersect(clip_).Intersect({0, 0, frame_.Width(), frame_.Height()});
        // These offsets go from picture to frame, the opposite direction to dx and dy in Stretch,
        // so they are subtracted to find the source row and column.
        const int dx = dstPart.Left - src.Left, dy = dstPart.Top - src.Top;
        for (int y = c.Top; y < c.Bottom; ++y) {
            const std::size_t sy = static_cast<std::size_t>(y - dy);
            const Rgba* from = d->pixels.data() + sy * static_cast<std::size_t>(d->width);
            Rgba* to = frame_.Row(y);
            // rowRuns[sy] and rowRuns[sy + 1] bound this row's entries in opaqueRuns, so the table
            // needs one entry more than there are rows.
            for (std::uint32_t i = d->rowRuns[sy]; i < d->rowRuns[sy + 1]; ++i) {
                // Run columns are moved to frame columns and cut to the visible part. A run 3 to 8
                // with dx 10 and c.Left 15 becomes 15 to 18, copied from picture columns 5 to 7.
                // As c lies inside dstPart, this also keeps the copy within src.
                const int b = std::max(d->opaqueRuns[i].begin + dx, c.Left);
                const int e = std::min(d->opaqueRuns[i].end + dx, c.Right);
                if (b < e) std::memcpy(to + b, from + (b - dx), sizeof(Rgba) * static_cast<std::size_t>(e - b));
            }
        }
        return;
    }
    Stretch(frame_, clip_, dstPart, src, !d->hasTransparency,
            [d](int sy) { return d->pixels.data() + static_cast<std::size_t>(sy) * d->width; });
}

void Canvas::DrawFrame(const Frame& from, const RectI& dst, const RectI& srcIn, bool opaque) {
    // An empty source draws nothing here, whereas DrawPicture takes it to mean the whole picture.
    // The cut source is stretched over the full dst, so the scale follows what remains of it.
    RectI src = srcIn.Intersect({0, 0, from.Width(), from.Height()});
    if (src.Empty()) return;
    Stretch(frame_, clip_, dst, src, opaque, [&from](int sy) { return from.Row(sy); });
}

int Canvas::DrawTextLine(std::string_view utf8, const Font& font, Color bgr, int x, int y) {
    const detail::TextMask* m = detail::RenderMask(font, utf8);
    if (!m) return 0;
    RectI d =
        RectI{x, y, x + m->width, y + m->height}.Intersect(clip_).Intersect({0, 0, frame_.Width(), frame_.Height()});
    const Rgba c = OpaqueRgba(bgr);
    for (int py = d.Top; py < d.Bottom; ++py) {
        Rgba* row = frame_.Row(py);
        const std::size_t my = static_cast<std::size_t>(py - y);
        const std::uint8_t* mr = m->alpha.data() + my * m->width;
        // Each mask row records where its ink starts and ends, so blank margins are not visited.
        // Both ends are also limited to the clipped area.
        const int from = std::max(d.Left, x + m->inkBegin[my]), to = std::min(d.Right, x + m->inkEnd[my]);
        if (from < to) BlendCoverage(row + from, mr + (from - x), to - from, c);
    }
    // The full width of the line is returned even when clipping hid part or all of it.
    return m->width;
}

std::vector<std::string> LayoutTextLines(std::string_view utf8, const Font& font, int wrapWidth) {
    std::vector<std::string> lines;
    // Nothing can split this text, so it is returned as it is; empty text gives one empty line,
    // not none.
    if (wrapWidth <= 0 && utf8.find_first_of("\r\n") == std::string_view::npos) {
        lines.emplace_back(utf8);
        return lines;
    }
    TTF_Font* const ttf = wrapWidth > 0 ? detail::OpenTtf(font) : nullptr;
    // Works on whole code points, so a break cannot fall inside a UTF-8 sequence.
    std::u32string all = ToU32(utf8);
    std::size_t start = 0;
    auto wrapParagraph = [&](std::u32string_view para) {
        if (wrapWidth <= 0 || para.empty()) {
            lines.push_back(FromU32(para));
            return;
        }
        std::size_t i = 0;
        while (i < para.size()) {
            int width = 0;
            std::size_t j = i;
            std::size_t lastBreak = std::u32string::npos; // index where the next line may start
            std::size_t lastBreakEnd = i;                 // end of the text kept on this line at that break
            while (j < para.size()) {
                char32_t c = para[j];
                int adv = detail::Advance(ttf, c);
                // The j > i test lets each line take at least one character, so a box narrower
                // than a glyph still makes progress. A blank never overflows a line; it hangs over
                // the edge and is trimmed later.
                if (width + adv > wrapWidth && j > i && c != U' ') break;
                // A blank is dropped at a break: the line ends before it and the next starts after
                // it. With 10-pixel characters and a width of 40, "ab cd" overflows at "d", goes
                // back to this break and gives "ab" and "cd".
                if (c == U' ') {
                    lastBreak = j + 1;
                    lastBreakEnd = j;
                } else if (BreaksAnywhere(c) && j > i) {
                    lastBreak = j;
                    lastBreakEnd = j;
                }
                width += adv;
                ++j;
                if (BreaksAnywhere(c)) {
                    lastBreak = j;
                    lastBreakEnd = j;
                }
            }
            // The rest fits, so it is kept whole, trailing blanks included; only lines ended by
            // wrapping are trimmed.
            if (j >= para.size()) {
                lines.push_back(FromU32(para.substr(i)));
                break;
            }
            // With no break point on the line, a long word is cut at the character that
            // overflowed. Either way next is greater than i, which the outer loop needs in order
            // to end.
            std::size_t end = j, next = j;
            if (lastBreak != std::u32string::npos && lastBreak > i) {
                end = lastBreakEnd;
                next = lastBreak;
            }
            std::u32string_view line = para.substr(i, end - i);
            while (!line.empty() && line.back() == U' ')
                line.remove_suffix(1);
            lines.push_back(FromU32(line));
            i = next;
            while (i < para.size() && para[i] == U' ')
                ++i;
        }
    };
    // k runs one past the last character so that the end of the text closes the final paragraph.
    // Text ending in a line break thus gives a last empty line.
    for (std::size_t k = 0; k <= all.size(); ++k) {
        if (k == all.size() || all[k] == U'\n' || all[k] == U'\r') {
            wrapParagraph(std::u32string_view(all).substr(start, k - start));
            // CR LF counts as one break; a lone CR or LF is a break too. Without the skip, each CR
            // LF would add an empty line.
            if (k < all.size() && all[k] == U'\r' && k + 1 < all.size() && all[k + 1] == U'\n') ++k;
            start = k + 1;
        }
    }
    return lines;
}

TextLines MeasureTextLines(std::string_view utf8, const Font& font, int wrapWidth) {
    TextLines t;
    t.lines = LayoutTextLines(utf8, font, wrapWidth);
    t.widths.reserve(t.lines.size());
    for (const std::string& line : t.lines)
        t.widths.push_back(MeasureText(font, line).width);
    return t;
}

void Canvas::DrawText(std::string_view utf8, const Font& font, Color bgr, const RectI& box, TextAlign align,
                      bool wrap) {
    if (utf8.empty() || box.Empty()) return;
    // Zero means no wrapping to the layout; the empty-box check above keeps a wrapped box from
    // passing it by accident.
    const int wrapWidth = wrap ? box.Width() : 0;
    // Left-aligned lines need no widths.
    DrawTextLines(align == TextAlign::Left ? TextLines{LayoutTextLines(utf8, font, wrapWidth), {}}
                                           : MeasureTextLines(utf8, font, wrapWidth),
                  font, bgr, box, align);
}

void Canvas::DrawTextLines(const TextLines& text, const Font& font, Color bgr, const RectI& box, TextAlign align) {
    if (text.lines.empty() || box.Empty()) return;
    RectI old = PushClip(box);
    const int lh = LineHeight(font);
    int y = box.Top;
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        // Lines only move down, so once one starts below the box or the clip the rest are hidden
        // too. Lines above the clip are still passed on and clipped there.
        if (y >= box.Bottom || y >= clip_.Bottom) break;
        // Right and centred text relies on the measured widths; a missing one counts as 0. A
        // centred line wider than the box starts left of it and loses both ends to the clip.
        const int w = align == TextAlign::Left || i >= text.widths.size() ? 0 : text.widths[i];
        const int x = align == TextAlign::Left    ? box.Left
                      : align == TextAlign::Right ? box.Right - w
                                                  : box.Left + (box.Width() - w) / 2;
        DrawTextLine(text.lines[i], font, bgr, x, y);
        y += lh;
    }
    RestoreClip(old);
}

// The order matters: the kept pixels are copied as opaque and replace the picture beneath them.
// Growing a 100-pixel-wide surface to 200 therefore shows the new picture only in the added
// columns, if the height is unchanged.
Frame NewSurface(int w, int h, Color back, const Picture& picture, const Frame* kept) {
    Frame surface(w, h, OpaqueRgba(back));
    Canvas c(surface);
    if (picture) c.DrawPicture(picture, {0, 0, picture.Width(), picture.Height()});
    if (kept && !kept->Empty())
        c.DrawFrame(*kept, {0, 0, kept->Width(), kept->Height()}, {0, 0, kept->Width(), kept->Height()}, true);
    return surface;
}

PaintRects PaintPictureRects(const Picture& pic, float upp, float x1, float y1, std::optional<float> width1,
                             std::optional<float> height1, std::optional<float> x2, std::optional<float> y2,
                             std::optional<float> width2, std::optional<float> height2) {
    PaintRects r;
    // The source is worked out first because an omitted destination size falls back to it. At 15
    // units per pixel, x2 of 120 on a picture 32 pixels wide gives source columns 8 to 32, so an
    // omitted width1 draws 24 pixels unstretched. upp must not be zero.
    r.src = {RoundPx(x2.value_or(0) / upp), RoundPx(y2.value_or(0) / upp), 0, 0};
    r.src.Right = r.src.Left + (width2 ? RoundPx(*width2 / upp) : pic.Width() - r.src.Left);
    r.src.Bottom = r.src.Top + (height2 ? RoundPx(*height2 / upp) : pic.Height() - r.src.Top);
    r.dst = {RoundPx(x1 / upp), RoundPx(y1 / upp), 0, 0};
    // Position and size are converted separately, so the pixel size does not vary with where the
    // picture is placed.
    r.dst.Right = r.dst.Left + (width1 ? RoundPx(*width1 / upp) : r.src.Width());
    r.dst.Bottom = r.dst.Top + (height1 ? RoundPx(*height1 / upp) : r.src.Height());
    return r;
}

} // namespace plat

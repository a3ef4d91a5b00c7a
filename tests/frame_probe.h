// Checks of a composed frame against the controls that should be drawn in it: what a player sees, not the state.
#pragma once

#include <algorithm>

#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"

namespace qmtest {

// Share (0..1) of the opaque pixels of the image's picture, within its visible rectangle, that the frame shows
// unchanged; 0 for a hidden or empty image. A stretched picture is sampled as the compositor samples it.
inline double ShownShare(const plat::Frame& frame, const plat::Image& image) {
    if (!image.EffectivelyVisible() || image.Picture().Empty()) return 0;
    const plat::PictureData& p = *image.Picture().Data();
    const plat::RectI whole = image.RectOnForm();
    const plat::RectI seen = image.VisibleRectOnForm();
    if (whole.Empty()) return 0;
    int opaque = 0, same = 0;
    for (int y = seen.Top; y < seen.Bottom; ++y)
        for (int x = seen.Left; x < seen.Right; ++x) {
            // Nearest source pixel, as the compositor stretches.
            const int px = static_cast<int>(static_cast<long long>(x - whole.Left) * p.width / whole.Width());
            const int py = static_cast<int>(static_cast<long long>(y - whole.Top) * p.height / whole.Height());
            const plat::Rgba want = p.pixels[static_cast<std::size_t>(py) * p.width + px];
            if (want.a != 255) continue;
            ++opaque;
            const plat::Rgba got = frame.Pixel(x, y);
            if (got.r == want.r && got.g == want.g && got.b == want.b) ++same;
        }
    return opaque ? static_cast<double>(same) / opaque : 0;
}

} // namespace qmtest

// Two composed frames compared pixel for pixel.
#pragma once
#include <cstring>

#include "platform/ui/canvas.h"

namespace qm::test {

// The first pixel (y * width + x) in which the frames differ; 0 when their sizes differ, -1 when they are the same.
inline int FirstDifference(const plat::Frame& a, const plat::Frame& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return 0;
    if (std::memcmp(a.Data(), b.Data(), sizeof(plat::Rgba) * static_cast<std::size_t>(a.Width()) * a.Height()) == 0)
        return -1;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (!(a.Pixel(x, y) == b.Pixel(x, y))) return y * a.Width() + x;
    return -1;
}

} // namespace qm::test

// Shared pieces of the ui tests: a desktop on the manual clock, a form to put controls on, and pictures made in
// memory (a tiny GIF encoder, so transparency is tested through the real decoder).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/loop.h"
#include "platform/core/process.h"
#include "platform/ui/ui.h"

namespace uitest {

// A form whose controls a test adds itself; FinishDesign is left to the test.
class TestForm : public plat::Form {
public:
    explicit TestForm(plat::Desktop& d, std::string name = "TestForm") : plat::Form(d, std::move(name)) {}
};

struct UiFixture : ::testing::Test {
    plat::ManualClock clock;
    plat::Loop loop{clock};
    plat::Process process;
    plat::Desktop desktop{loop, &process};
};

// A GIF of the given palette (up to 4 colours) and pixels (palette indices), with an optional transparent index.
// Codes stay 3 bits wide: a clear code after every two pixels keeps the table from growing.
inline std::vector<std::uint8_t> MakeGif(int w, int h, const std::vector<plat::Rgba>& palette,
                                         const std::vector<int>& pixels, int transparentIndex = -1) {
    std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    auto u16 = [&](int v) {
        out.push_back(static_cast<std::uint8_t>(v & 0xFF));
        out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    };
    u16(w);
    u16(h);
    out.push_back(0xF1); // global colour table of 4 entries
    out.push_back(0);
    out.push_back(0);
    for (int i = 0; i < 4; ++i) {
        plat::Rgba c = i < static_cast<int>(palette.size()) ? palette[static_cast<std::size_t>(i)] : plat::Rgba{};
        out.push_back(c.r);
        out.push_back(c.g);
        out.push_back(c.b);
    }
    if (transparentIndex >= 0) {
        out.insert(out.end(), {0x21, 0xF9, 0x04, 0x01, 0, 0, static_cast<std::uint8_t>(transparentIndex), 0});
    }
    out.push_back(0x2C);
    u16(0);
    u16(0);
    u16(w);
    u16(h);
    out.push_back(0);
    out.push_back(2); // minimum code size
    std::vector<std::uint8_t> data;
    std::uint32_t acc = 0;
    int bits = 0;
    auto emit = [&](int code) {
        acc |= static_cast<std::uint32_t>(code) << bits;
        bits += 3;
        while (bits >= 8) {
            data.push_back(static_cast<std::uint8_t>(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    };
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (i % 2 == 0) emit(4);
        emit(pixels[i]);
    }
    emit(5);
    if (bits > 0) data.push_back(static_cast<std::uint8_t>(acc & 0xFF));
    for (std::size_t i = 0; i < data.size(); i += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - i);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(i),
                   data.begin() + static_cast<std::ptrdiff_t>(i + n));
    }
    out.push_back(0);
    out.push_back(0x3B);
    return out;
}

// A w x h GIF: colour 1 everywhere, colour 0 (transparent when asked) in the left half.
inline plat::Picture HalfTransparentGif(int w, int h, plat::Rgba colour, bool transparent = true) {
    std::vector<int> px(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[static_cast<std::size_t>(y * w + x)] = x < w / 2 ? 0 : 1;
    return plat::LoadPicture(MakeGif(w, h, {{255, 0, 255, 255}, colour}, px, transparent ? 0 : -1));
}

inline plat::Rgba Px(const plat::Frame& f, int x, int y) {
    return f.Pixel(x, y);
}

// Where the test writes files that a person may want to look at.
inline std::filesystem::path OutputDir() {
    std::filesystem::path p = std::filesystem::path(QM_BINARY_DIR) / "test-output" / "ui";
    std::filesystem::create_directories(p);
    return p;
}

} // namespace uitest

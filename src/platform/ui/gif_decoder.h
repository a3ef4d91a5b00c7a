// The first frame of a GIF, decoded here rather than by the image library: its decoder reads out of bounds on
// malformed streams, and pictures reach the client from the plug-in too. Every read is checked against the bytes
// given and every write against the frame.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/ui/picture.h"

namespace plat {

struct GifFrame {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels; // the frame's own size; the transparent colour keeps its colour with a = 0
};

// False (and why) for a stream that is not a GIF or has no image; pixels the stream leaves out are index 0.
bool DecodeGif(std::span<const std::uint8_t> bytes, GifFrame& out, std::string* why = nullptr);

} // namespace plat

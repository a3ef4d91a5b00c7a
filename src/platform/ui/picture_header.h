// The format and size a picture's header gives, read before anything is decoded: a few bytes can ask a decoder
// for gigabytes of pixels, so a picture is judged by its header first.
#pragma once
#include <cstdint>
#include <optional>
#include <span>

namespace plat {

enum class PictureFormat { Gif, Png, Jpeg, Bmp };

struct PictureHeader {
    PictureFormat format = PictureFormat::Gif;
    // The larger of every size the header names (for a GIF, the logical screen's and the first frame's).
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// No picture is larger than the largest window that could show it.
constexpr std::int64_t kMaxPictureSide = 4096;

// nullopt for a format that is not decoded here, or a header cut short before the size.
std::optional<PictureHeader> ReadPictureHeader(std::span<const std::uint8_t> bytes);

} // namespace plat

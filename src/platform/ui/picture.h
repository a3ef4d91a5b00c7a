// Stands in for VB's StdPicture and LoadPicture: a decoded picture (GIF first frame, JPEG, PNG) shared by assignment.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/runtime_error.h"
#include "platform/ui/geometry.h"

namespace plat {

// VB's "Invalid picture" run-time error number.
constexpr ErrNo kErrInvalidPicture = static_cast<ErrNo>(481);

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
    Color ToColor() const { return RGB(r, g, b); }
};

// The opaque pixel of a colour.
inline Rgba OpaqueRgba(Color c) {
    return Rgba{static_cast<std::uint8_t>(RedOf(c)), static_cast<std::uint8_t>(GreenOf(c)),
                static_cast<std::uint8_t>(BlueOf(c)), 255};
}

// Immutable pixels of a picture: RGBA, row-major, no padding. Transparent GIF pixels keep their colour with a = 0.
struct PictureData {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;
    bool hasTransparency = false; // any pixel with a < 255
    std::uint32_t handle = 0;     // nonzero, unique in the process
    // When every pixel is either opaque or clear (GIF transparency): the opaque runs [begin, end) of the rows,
    // row y's in opaqueRuns[rowRuns[y] .. rowRuns[y + 1]), so that drawing copies them whole. Empty otherwise.
    struct Run {
        int begin, end;
    };
    std::vector<Run> opaqueRuns;
    std::vector<std::uint32_t> rowRuns;
};

// A picture handle. Copying shares the pixels (VB `Set a.Picture = b.Picture`); an empty Picture is "nothing".
class Picture {
public:
    Picture() = default;
    explicit Picture(std::shared_ptr<const PictureData> data) : data_(std::move(data)) {}

    bool Empty() const { return !data_; }
    explicit operator bool() const { return !Empty(); }
    // Size in pixels (0 when empty).
    int Width() const { return data_ ? data_->width : 0; }
    int Height() const { return data_ ? data_->height : 0; }
    // The picture handle (0 when empty), as the API's Picture.Handle.
    std::uint32_t Handle() const { return data_ ? data_->handle : 0; }
    // Pixel (x, y); outside the picture or empty: {0,0,0,0}.
    Rgba Pixel(int x, int y) const;
    const PictureData* Data() const { return data_.get(); }
    bool SameAs(const Picture& o) const { return data_ == o.data_; }

    // A picture from RGBA pixels (generated art, tests); size must match.
    static Picture FromRgba(int width, int height, std::vector<Rgba> pixels);
    // A picture of one colour.
    static Picture Solid(int width, int height, Rgba colour);

private:
    std::shared_ptr<const PictureData> data_;
};

// Decodes GIF (first frame, transparent colour kept as a = 0), JPEG, PNG or BMP from memory; no temporary files.
// An undecodable buffer raises the run-time error kErrInvalidPicture.
Picture LoadPicture(std::span<const std::uint8_t> bytes);
// The same, but an undecodable buffer gives an empty picture and the reason in *error (when given).
Picture TryLoadPicture(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

// The picture of an embedded resource (resources.h), decoded at its first use and shared after: resources never
// change, so showing one again costs no decoding. Empty when there is no such resource or it is no picture.
Picture ResourcePicture(int id, std::string_view type);

// Encodes RGBA pixels as a PNG file (for looking at frames); false when the file cannot be written.
bool SavePng(const std::string& path, int width, int height, const Rgba* pixels);

} // namespace plat

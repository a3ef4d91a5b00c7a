/*
 * Builds Picture objects from raw pixels, encoded bytes or program resources, and writes pixels
 * out as PNG. Encoded bytes have their header read first, which fixes the decoder and bounds the
 * size; GIFs go to DecodeGif, the others to SDL_image and then through FromIndexed or FromAny. All
 * routes that yield pixels end in MakeData, which works out transparency and assigns a handle.
 * TryLoadPicture reports trouble as an empty picture with a reason, whereas LoadPicture and
 * FromRgba raise an error.
 */
#include "platform/ui/picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <limits>
#include <map>
#include <mutex>
#include <new>
#include <utility>

#include "platform/core/resources.h"
#include "platform/core/text.h"
#include "platform/ui/gif_decoder.h"
#include "platform/ui/picture_header.h"

namespace plat {

namespace {
std::uint32_t NextHandle() {
    // Atomic, so pictures made on different threads get different handles. The first one given out
    // is 0x20004, as += returns the new value.
    static std::atomic<std::uint32_t> next{0x20000};
    return next += 4;
}

// Lists the stretches of visible pixels in each row as begin and excluded end. Alphas 0, 255, 255,
// 0, 255 give {1, 3} and {4, 5}. The runs of row y are those from rowRuns[y] up to rowRuns[y + 1].
void IndexOpaqueRuns(PictureData& d) {
    d.rowRuns.reserve(static_cast<std::size_t>(d.height) + 1);
    for (int y = 0; y < d.height; ++y) {
        d.rowRuns.push_back(static_cast<std::uint32_t>(d.opaqueRuns.size()));
        const Rgba* row = d.pixels.data() + static_cast<std::size_t>(y) * d.width;
        for (int x = 0; x < d.width;) {
            if (row[x].a == 0) {
                ++x;
                continue;
            }
            const int begin = x;
            while (x < d.width && row[x].a != 0)
                ++x;
            d.opaqueRuns.push_back({begin, x});
        }
    }
    // Closes the last row, so that y + 1 is a valid entry for it too.
    d.rowRuns.push_back(static_cast<std::uint32_t>(d.opaqueRuns.size()));
}

std::shared_ptr<PictureData> MakeData(int w, int h, std::vector<Rgba> px) {
    auto d = std::make_shared<PictureData>();
    d->width = w;
    d->height = h;
    d->pixels = std::move(px);
    bool binary = true;
    for (const Rgba& p : d->pixels) {
        if (p.a != 255) d->hasTransparency = true;
        if (p.a != 255 && p.a != 0) binary = false;
    }
    // Runs say only visible or not, so they are built just for pictures whose alphas are all 0 or
    // 255. Opaque pictures and those with partial alpha keep both lists empty.
    if (d->hasTransparency && binary) IndexOpaqueRuns(*d);
    d->handle = NextHandle();
    return d;
}

// Reads the pixels of an indexed surface ourselves so that the colour of a transparent index stays known.
bool FromIndexed(SDL_Surface* s, std::vector<Rgba>& out) {
    SDL_Palette* pal = s->format->palette;
    // False here means "not this kind of surface", and the caller goes on to FromAny.
    if (!pal || s->format->BitsPerPixel != 8) return false;
    Uint32 key = 0;
    bool hasKey = SDL_GetColorKey(s, &key) == 0;
    out.resize(static_cast<std::size_t>(s->w) * s->h);
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // Rows are pitch bytes apart, which can be more than the width because of padding.
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            Uint8 i = row[x];
            SDL_Color c = i < pal->ncolors ? pal->colors[i] : SDL_Color{0, 0, 0, 255};
            Uint8 a = (hasKey && i == key) ? 0 : 255;
            out[static_cast<std::size_t>(y) * s->w + x] = Rgba{c.r, c.g, c.b, a};
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return true;
}

bool FromAny(SDL_Surface* s, std::vector<Rgba>& out) {
    // RGBA32 is SDL's name for the byte order r, g, b, a on any machine, which lets the rows be
    // copied straight into Rgba.
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    if (!conv) return false;
    out.resize(static_cast<std::size_t>(conv->w) * conv->h);
    if (SDL_MUSTLOCK(conv)) SDL_LockSurface(conv);
    for (int y = 0; y < conv->h; ++y) {
        const Rgba* row =
            reinterpret_cast<const Rgba*>(static_cast<const Uint8*>(conv->pixels) + std::size_t(y) * conv->pitch);
        std::copy(row, row + conv->w, out.begin() + std::ptrdiff_t(y) * conv->w);
    }
    if (SDL_MUSTLOCK(conv)) SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    return true;
}
} // namespace

Rgba Picture::Pixel(int x, int y) const {
    if (!data_ || x < 0 || y < 0 || x >= data_->width || y >= data_->height) return {};
    return data_->pixels[static_cast<std::size_t>(y) * data_->width + x];
}

Picture Picture::FromRgba(int width, int height, std::vector<Rgba> pixels) {
    // The signs are tested before the product, so a negative size is not turned into a huge count.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height)
        Raise(kErrInvalidPicture, "Invalid picture: pixel count does not match the size");
    return Picture(MakeData(width, height, std::move(pixels)));
}

Picture Picture::Solid(int width, int height, Rgba colour) {
    return FromRgba(width, height, std::vector<Rgba>(static_cast<std::size_t>(width) * height, colour));
}

namespace {

// The decoder of the header's format only: letting the library guess would reach formats whose size we never read.
SDL_Surface* Decode(SDL_RWops* rw, PictureFormat format) {
    switch (format) {
    case PictureFormat::Gif:
        return nullptr; // decoded by DecodeGif
    case PictureFormat::Png:
        return IMG_LoadPNG_RW(rw);
    case PictureFormat::Jpeg:
        return IMG_LoadJPG_RW(rw);
    case PictureFormat::Bmp:
        return IMG_LoadBMP_RW(rw);
    }
    return nullptr;
}

bool TooLarge(std::int64_t w, std::int64_t h) {
    return w > kMaxPictureSide || h > kMaxPictureSide;
}

Picture Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return {};
}

} // namespace

Picture TryLoadPicture(std::span<const std::uint8_t> bytes, std::string* error) {
    if (bytes.empty()) return Fail(error, "no picture data");
    // SDL takes the length as an int, so the cast further down relies on this limit.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return Fail(error, "too many bytes");
    const std::optional<PictureHeader> head = ReadPictureHeader(bytes);
    if (!head) return Fail(error, "not a GIF, PNG, JPEG or BMP picture");
    // Tested on the header's figures, before any decoder allocates memory for the pixels.
    if (TooLarge(head->width, head->height)) return Fail(error, "picture larger than 4096 x 4096");
    if (head->format == PictureFormat::Gif) {
        try {
            GifFrame frame;
            std::string why;
            if (!DecodeGif(bytes, frame, &why)) return Fail(error, why);
            return Picture(MakeData(frame.width, frame.height, std::move(frame.pixels)));
        } catch (const std::bad_alloc&) {
            return Fail(error, "out of memory");
        }
    }
    // Reads the caller's bytes in place without copying them, so they must stay valid until the
    // close below. The decoded surface has its own pixels.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return Fail(error, SDL_GetError());
    SDL_Surface* s = Decode(rw, head->format);
    SDL_RWclose(rw);
    if (!s) return Fail(error, IMG_GetError());
    std::vector<Rgba> px;
    const int w = s->w, h = s->h;
    bool ok = false;
    try {
        // The size is tested again because the surface, not the header, decides how much is
        // copied. FromIndexed comes first, as converting could lose the colour under a transparent
        // index.
        ok = !TooLarge(w, h) && (FromIndexed(s, px) || FromAny(s, px));
    } catch (const std::bad_alloc&) {
        // Caught here so that the surface is still freed below.
        ok = false;
    }
    SDL_FreeSurface(s);
    if (!ok || w <= 0 || h <= 0) return Fail(error, "cannot convert the picture");
    try {
        return Picture(MakeData(w, h, std::move(px)));
    } catch (const std::bad_alloc&) {
        return Fail(error, "out of memory");
    }
}

Picture LoadPicture(std::span<const std::uint8_t> bytes) {
    std::string why;
    Picture p = TryLoadPicture(bytes, &why);
    if (p.Empty()) Raise(kErrInvalidPicture, "Invalid picture: " + why);
    return p;
}

// Decodes a resource once and answers later calls from the map. A missing or undecodable resource
// gives an empty picture, and that is remembered as well, so it is not tried again.
Picture ResourcePicture(int id, std::string_view type) {
    static std::mutex lock;
    static std::map<std::pair<int, std::string>, Picture> decoded;
    std::string key = LowerAscii(type); // types ignore case, as the table does
    // Held during decoding too, so two threads asking for the same picture do not both decode it;
    // a different one has to wait meanwhile.
    std::lock_guard<std::mutex> hold(lock);
    auto it = decoded.find({id, key});
    if (it != decoded.end()) return it->second;
    Picture pic = HasResource(id, type) ? TryLoadPicture(LoadResData(id, type)) : Picture{};
    decoded.emplace(std::make_pair(id, std::move(key)), pic);
    return pic;
}

bool SavePng(const std::string& path, int width, int height, const Rgba* pixels) {
    if (width <= 0 || height <= 0) return false;
    // The surface borrows the caller's pixels at 4 bytes each with no padding between rows.
    // Freeing it leaves them alone, and the cast is there because SDL takes a non-const pointer.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Rgba*>(pixels), width, height, 32, width * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

} // namespace plat

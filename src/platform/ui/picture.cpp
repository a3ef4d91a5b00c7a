#include "platform/ui/picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <map>
#include <mutex>
#include <utility>

#include "platform/core/resources.h"

namespace plat {

namespace {
std::uint32_t NextHandle() {
    static std::atomic<std::uint32_t> next{0x20000};
    return next += 4;
}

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
    if (d->hasTransparency && binary) IndexOpaqueRuns(*d);
    d->handle = NextHandle();
    return d;
}

// Reads the pixels of an indexed surface ourselves so that the colour of a transparent index stays known.
bool FromIndexed(SDL_Surface* s, std::vector<Rgba>& out) {
    SDL_Palette* pal = s->format->palette;
    if (!pal || s->format->BitsPerPixel != 8) return false;
    Uint32 key = 0;
    bool hasKey = SDL_GetColorKey(s, &key) == 0;
    out.resize(static_cast<std::size_t>(s->w) * s->h);
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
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
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height)
        Raise(kErrInvalidPicture, "Invalid picture: pixel count does not match the size");
    return Picture(MakeData(width, height, std::move(pixels)));
}

Picture Picture::Solid(int width, int height, Rgba colour) {
    return FromRgba(width, height, std::vector<Rgba>(static_cast<std::size_t>(width) * height, colour));
}

Picture TryLoadPicture(std::span<const std::uint8_t> bytes, std::string* error) {
    if (bytes.empty()) {
        if (error) *error = "no picture data";
        return {};
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        if (error) *error = SDL_GetError();
        return {};
    }
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    if (!s) {
        if (error) *error = IMG_GetError();
        return {};
    }
    std::vector<Rgba> px;
    bool ok = FromIndexed(s, px) || FromAny(s, px);
    int w = s->w, h = s->h;
    SDL_FreeSurface(s);
    if (!ok || w <= 0 || h <= 0) {
        if (error) *error = "cannot convert the picture";
        return {};
    }
    return Picture(MakeData(w, h, std::move(px)));
}

Picture LoadPicture(std::span<const std::uint8_t> bytes) {
    std::string why;
    Picture p = TryLoadPicture(bytes, &why);
    if (p.Empty()) Raise(kErrInvalidPicture, "Invalid picture: " + why);
    return p;
}

Picture ResourcePicture(int id, std::string_view type) {
    static std::mutex lock;
    static std::map<std::pair<int, std::string>, Picture> decoded;
    std::string key(type);
    for (char& ch : key)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A'); // types ignore case, as the table does
    std::lock_guard<std::mutex> hold(lock);
    auto it = decoded.find({id, key});
    if (it != decoded.end()) return it->second;
    Picture pic = HasResource(id, type) ? TryLoadPicture(LoadResData(id, type)) : Picture{};
    decoded.emplace(std::make_pair(id, std::move(key)), pic);
    return pic;
}

bool SavePng(const std::string& path, int width, int height, const Rgba* pixels) {
    if (width <= 0 || height <= 0) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Rgba*>(pixels), width, height, 32, width * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

} // namespace plat

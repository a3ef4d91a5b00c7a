// The client decodes GIFs itself (the image library's decoder reads out of bounds on malformed streams): every
// GIF compiled into the program comes out pixel for pixel as the library decodes it, transparency included.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <string>
#include <vector>

#include "platform/core/resources.h"
#include "platform/ui/gif_decoder.h"
#include "qm_assets/asset_manifest.h"

namespace qm {
namespace {

// The library's first frame, read as the client read it before: palette colours, the key colour with a = 0.
bool LibraryFrame(std::span<const std::uint8_t> bytes, plat::GifFrame& out) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* s = IMG_LoadGIF_RW(rw);
    SDL_RWclose(rw);
    if (!s) return false;
    Uint32 key = 0;
    const bool hasKey = SDL_GetColorKey(s, &key) == 0;
    out.width = s->w;
    out.height = s->h;
    out.pixels.clear();
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const Uint8 i = static_cast<const Uint8*>(s->pixels)[y * s->pitch + x];
            const SDL_Color c = s->format->palette->colors[i];
            out.pixels.push_back({c.r, c.g, c.b, static_cast<std::uint8_t>(hasKey && i == key ? 0 : 255)});
        }
    SDL_FreeSurface(s);
    return true;
}

TEST(GifFramesTest, EveryProgramGifDecodesAsTheLibraryDecodesIt) {
    int compared = 0;
    for (const assets::PictureInfo& info : assets::Pictures) {
        if (std::string(info.type) != "GIF" || !plat::HasResource(info.id, "GIF")) continue;
        SCOPED_TRACE(info.id);
        const auto bytes = plat::LoadResData(info.id, "GIF");
        plat::GifFrame ours, library;
        std::string why;
        ASSERT_TRUE(plat::DecodeGif(bytes, ours, &why)) << why;
        ASSERT_TRUE(LibraryFrame(bytes, library));
        EXPECT_EQ(ours.width, library.width);
        EXPECT_EQ(ours.height, library.height);
        EXPECT_TRUE(ours.pixels == library.pixels);
        ++compared;
    }
    EXPECT_GT(compared, 300);
}

} // namespace
} // namespace qm

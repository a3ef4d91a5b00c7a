// Internal to the ui layer: SDL2_ttf fonts by (file, pixel size, style), glyph advances and rendered text masks,
// cached. Loop thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/font.h"

typedef struct _TTF_Font TTF_Font;

namespace plat::detail {

struct TextMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha; // coverage 0..255, row-major
    // Per row, the columns [inkBegin, inkEnd) outside which the coverage is 0: drawing skips the empty margins.
    std::vector<int> inkBegin, inkEnd;
};

// The opened font (nullptr when no font file is installed).
TTF_Font* OpenTtf(const Font& font);
// Advance of one character in pixels (0 without a font).
int Advance(TTF_Font* font, char32_t ch);
// Coverage mask of one line of text; cached; nullptr for empty text or no font.
const TextMask* RenderMask(const Font& font, std::string_view utf8);

} // namespace plat::detail

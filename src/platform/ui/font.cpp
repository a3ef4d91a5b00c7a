/*
 * Turns a font description and UTF-8 text into sizes and coverage masks, with fontconfig choosing
 * the font file and SDL_ttf opening and rendering it. A request goes from family name to file,
 * then to an opened font shared by requests with the same file, pixel size and style. Measuring
 * adds up glyph advances of that font; rendering keeps one mask per font and text. The results sit
 * in static caches without locks, and two of them use font pointers as keys, which works because
 * opened fonts stay open until the program exits.
 */
#include "platform/ui/font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <array>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

#include "platform/core/text.h"
#include "platform/ui/font_engine.h"

namespace plat {

namespace {

// Fontconfig's best match for a pattern, only if it can show Chinese.
std::string MatchCjk(const char* pattern) {
    std::string out;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) return out;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &res);
    if (match) {
        FcChar8* file = nullptr;
        FcCharSet* cs = nullptr;
        // FcFontMatch returns the nearest font even when the family is not installed, so the glyph
        // test decides whether it is usable. The file string belongs to the match and must be
        // copied before the pattern is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetCharSet(match, FC_CHARSET, 0, &cs) == FcResultMatch && FcCharSetHasChar(cs, 0x4E2D) &&
            FcCharSetHasChar(cs, 'A'))
            out = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return out;
}

// The search runs once; its result, even an empty one, is kept for the rest of the run.
const std::string& CjkFontFile() {
    static const std::string file = [] {
        FcInit();
        std::string f = MatchCjk("WenQuanYi Micro Hei");
        if (f.empty()) f = MatchCjk(":lang=zh-cn");
        return f;
    }();
    return file;
}

void EnsureTtf() {
    static const bool ok = [] { return TTF_WasInit() || TTF_Init() == 0; }();
    (void)ok;
}

struct TtfKey {
    std::string file;
    int px;
    int style;
    // Requests that agree in all three fields share one opened font, so two family names that fall
    // back to the same file do not open it twice.
    bool operator<(const TtfKey& o) const { return std::tie(file, px, style) < std::tie(o.file, o.px, o.style); }
};

struct TtfCloser {
    void operator()(TTF_Font* f) const {
        // The cache is a static destroyed at exit, possibly after SDL_ttf has shut down; closing a
        // font then would touch a library that is gone.
        if (f && TTF_WasInit()) TTF_CloseFont(f);
    }
};

std::map<TtfKey, std::unique_ptr<TTF_Font, TtfCloser>>& TtfCache() {
    static std::map<TtfKey, std::unique_ptr<TTF_Font, TtfCloser>> cache;
    return cache;
}

int StyleOf(const Font& f) {
    int s = TTF_STYLE_NORMAL;
    if (f.Bold) s |= TTF_STYLE_BOLD;
    if (f.Italic) s |= TTF_STYLE_ITALIC;
    if (f.Underline) s |= TTF_STYLE_UNDERLINE;
    return s;
}

// Converts points to pixels and clamps to 1..400. 9 points give 9 * 96 / 72 + 0.5 = 12.5, cut to
// 12; a size of 0 gives 0 and is raised to 1.
int PixelSize(const Font& f) {
    int px = PointsToPixels(f.Size);
    return px < 1 ? 1 : (px > 400 ? 400 : px);
}

} // namespace

std::string ResolveFontFile(std::string_view family) {
    static std::unordered_map<std::string, std::string> cache;
    std::string key(family);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    // Families of the window designs (宋体, SimSun, 黑体, MS Sans Serif...) are not installed here; every name
    // resolves to a font that has both Chinese and Latin glyphs, the installed one of that family when it has.
    std::string file;
    // These characters are syntax in a fontconfig pattern, so a name holding one goes straight to
    // the fallback instead of being parsed as properties.
    if (!key.empty() && key.find_first_of(":,=") == std::string::npos) file = MatchCjk(key.c_str());
    if (file.empty()) file = CjkFontFile();
    cache.emplace(key, file);
    return file;
}

namespace detail {

TTF_Font* OpenTtf(const Font& font) {
    // Text is measured and drawn character by character at every paint, with a handful of fonts in use: the last
    // few are found without building the file and size key again.
    struct Recent {
        Font font;
        TTF_Font* f = nullptr;
    };
    // A ring that overwrites the oldest entry. Its plain pointers stay valid because TtfCache,
    // which owns the fonts, does not erase entries.
    static std::array<Recent, 8> recent;
    static std::size_t next = 0;
    for (const Recent& r : recent)
        if (r.f && r.font == font) return r.f;
    EnsureTtf();
    std::string file = ResolveFontFile(font.Name);
    if (file.empty()) return nullptr;
    TtfKey key{file, PixelSize(font), StyleOf(font)};
    auto& cache = TtfCache();
    auto it = cache.find(key);
    TTF_Font* f = nullptr;
    if (it != cache.end()) {
        f = it->second.get();
    } else {
        f = TTF_OpenFont(file.c_str(), key.px);
        if (f) {
            TTF_SetFontStyle(f, key.style);
            TTF_SetFontHinting(f, TTF_HINTING_NORMAL);
        }
        // A failed open is stored as null too, so the same file, size and style are not tried
        // again.
        cache.emplace(key, std::unique_ptr<TTF_Font, TtfCloser>(f));
    }
    if (f) {
        recent[next] = Recent{font, f};
        next = (next + 1) % recent.size();
    }
    return f;
}

int Advance(TTF_Font* f, char32_t ch) {
    struct Key {
        TTF_Font* f;
        char32_t c;
        bool operator==(const Key& o) const { return f == o.f && c == o.c; }
    };
    struct Hash {
        std::size_t operator()(const Key& k) const { return std::hash<void*>()(k.f) ^ (std::size_t(k.c) * 31); }
    };
    static std::unordered_map<Key, int, Hash> cache;
    if (!f) return 0;
    Key k{f, ch};
    auto it = cache.find(k);
    if (it != cache.end()) return it->second;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    // A glyph without metrics counts as width 0, and that answer is cached like the others.
    if (TTF_GlyphMetrics32(f, static_cast<Uint32>(ch), &minx, &maxx, &miny, &maxy, &adv) != 0) adv = 0;
    cache.emplace(k, adv);
    return adv;
}

// The returned pointer belongs to the cache and lasts only until a later call clears it, so use it
// before rendering more text.
const TextMask* RenderMask(const Font& font, std::string_view utf8) {
    if (utf8.empty()) return nullptr;
    TTF_Font* f = OpenTtf(font);
    if (!f) return nullptr;
    struct Key {
        TTF_Font* f;
        std::string_view text;
        bool operator==(const Key& o) const { return f == o.f && text == o.text; }
    };
    struct Hash {
        std::size_t operator()(const Key& k) const {
            return std::hash<void*>()(k.f) ^ std::hash<std::string_view>()(k.text);
        }
    };
    // Keyed by views of the texts the cache owns (node-based, so they stay put): a lookup copies nothing.
    static std::unordered_map<Key, std::pair<std::unique_ptr<std::string>, TextMask>, Hash> cache;
    if (auto it = cache.find(Key{f, utf8}); it != cache.end()) return &it->second.second;
    // Bounded: a chat-heavy session renders many different lines.
    if (cache.size() > 4096) cache.clear();
    auto text = std::make_unique<std::string>(utf8);
    TextMask mask;
    // Drawn in white so that only the alpha channel matters. Converting to RGBA32 fixes the byte
    // order, which puts alpha at byte 3 of each pixel.
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text->c_str(), SDL_Color{255, 255, 255, 255});
    if (s) {
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (conv) {
            mask.width = conv->w;
            mask.height = conv->h;
            mask.alpha.resize(static_cast<std::size_t>(conv->w) * conv->h);
            if (SDL_MUSTLOCK(conv)) SDL_LockSurface(conv);
            for (int y = 0; y < conv->h; ++y) {
                const Uint8* row = static_cast<const Uint8*>(conv->pixels) + std::size_t(y) * conv->pitch;
                for (int x = 0; x < conv->w; ++x)
                    mask.alpha[std::size_t(y) * conv->w + x] = row[x * 4 + 3];
            }
            if (SDL_MUSTLOCK(conv)) SDL_UnlockSurface(conv);
            SDL_FreeSurface(conv);
        }
    }
    mask.inkBegin.assign(static_cast<std::size_t>(mask.height), 0);
    mask.inkEnd.assign(static_cast<std::size_t>(mask.height), 0);
    for (int y = 0; y < mask.height; ++y) {
        const std::uint8_t* row = mask.alpha.data() + std::size_t(y) * mask.width;
        // Trims zeros from both ends: coverage 0 0 90 255 0 gives [2, 4). In a blank row b runs up
        // to the width, giving an empty range there.
        int b = 0, e = mask.width;
        while (b < e && row[b] == 0)
            ++b;
        while (e > b && row[e - 1] == 0)
            --e;
        mask.inkBegin[std::size_t(y)] = b;
        mask.inkEnd[std::size_t(y)] = e;
    }
    // The view must be taken before text is moved. Moving the unique_ptr leaves the string object
    // where it is, so the key stays valid inside the cache.
    const Key key{f, *text};
    auto [pos, _] = cache.emplace(key, std::pair{std::move(text), std::move(mask)});
    return &pos->second.second;
}

} // namespace detail

// Width is the plain sum of the advances, without kerning. Empty text still has the height of one
// line.
TextExtent MeasureText(const Font& font, std::string_view utf8) {
    TextExtent e;
    e.height = LineHeight(font);
    TTF_Font* f = detail::OpenTtf(font);
    for (char32_t c : ToU32(utf8))
        e.width += detail::Advance(f, c);
    return e;
}

int LineHeight(const Font& font) {
    TTF_Font* f = detail::OpenTtf(font);
    if (!f) return PixelSize(font);
    return TTF_FontLineSkip(f);
}

} // namespace plat

// The stand-in art compiled into the program: every picture the tables name, in the size the layout needs, and
// readable where a player must tell pictures apart.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/core/resources.h"
#include "platform/ui/picture.h"
#include "platform/ui/picture_header.h"
#include "qm_assets/asset_manifest.h"
#include "table/design_pictures.h"
#include "table/pictures.h"

namespace qm {
namespace {

// Goes from resource id to decoded picture without a check of its own; the size test asks
// HasResource first and Empty() afterwards, so that a bad id fails with its number.
plat::Picture Gif(int id) {
    return plat::TryLoadPicture(plat::LoadResData(id, "GIF"));
}

struct Range {
    int first, last;
    int width, height; // 0: given by the row's own rule
};

// The GIF resources by id range, with the sizes the layout places them at.
const Range kResources[] = {
    {101, 102, 48, 30},  {103, 120, 55, 31}, {126, 129, 77, 77},   {130, 133, 70, 29},   {134, 137, 64, 26},
    {144, 158, 50, 71},  {161, 176, 0, 0},   {184, 190, 0, 0},     {191, 200, 85, 90},   {201, 380, 0, 0},
    {381, 398, 43, 24},  {401, 410, 85, 90}, {420, 425, 130, 102}, {426, 428, 215, 141}, {430, 437, 66, 38},
    {440, 442, 93, 116}, {500, 503, 57, 13}, {550, 551, 55, 31},   {600, 605, 24, 24},
};

// Tile picture sizes per set: faces, entry 7 and entry 8.
const int kTileSizes[5][3][2] = {{{50, 58}, {50, 77}, {38, 56}},
                                 {{59, 46}, {33, 66}, {50, 44}},
                                 {{34, 37}, {34, 50}, {33, 37}},
                                 {{59, 46}, {34, 66}, {50, 44}},
                                 {{50, 77}, {50, 77}, {38, 56}}};

// Walks the id ranges and checks each picture, then compares the ids met with the files in the
// picture folder, so that a missing picture and an extra one both fail. Ranges with size 0 in the
// table are measured by the rules in the branches below.
TEST(AssetsTest, EveryNamedGifIsThereInItsSize) {
    std::set<int> named;
    for (const auto& r : kResources) {
        for (int id = r.first; id <= r.last; ++id) {
            named.insert(id);
            ASSERT_TRUE(plat::HasResource(id, "GIF")) << id;
            const auto bytes = plat::LoadResData(id, "GIF");
            ASSERT_GE(bytes.size(), 6u);
            EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF89a") << id;
            const plat::Picture pic = Gif(id);
            ASSERT_FALSE(pic.Empty()) << id;
            int w = r.width, h = r.height;
            if (id >= 201 && id <= 380) {
                // The tile pictures are five sets of 36, one after the other from 201. Id 245 is
                // 44 past the start, so it is entry 8 of set 1 and must measure 50 x 44. Entries 7
                // and 8 have sizes of their own; the other entries share the face size.
                const int entry = (id - 201) % 36, set = (id - 201) / 36;
                const int which = entry == 7 ? 1 : entry == 8 ? 2 : 0;
                w = kTileSizes[set][which][0];
                h = kTileSizes[set][which][1];
            } else if (id >= 161 && id <= 176) {
                // These pictures may be 6 pixels off 50 either way. The continue is needed because
                // w and h are 0 here and the exact comparison at the end of the loop would fail.
                EXPECT_NEAR(pic.Width(), 50, 6) << id;
                EXPECT_NEAR(pic.Height(), 50, 6) << id;
                continue;
            } else if (id >= 184 && id <= 190) {
                EXPECT_TRUE(pic.Width() >= 43 && pic.Width() <= 84) << id;
                EXPECT_TRUE(pic.Height() >= 27 && pic.Height() <= 58) << id;
                continue;
            }
            EXPECT_EQ(pic.Width(), w) << id;
            EXPECT_EQ(pic.Height(), h) << id;
        }
    }
    // The set keeps an id once, so an id listed in two ranges would not be counted twice towards
    // the 320. The tile sets alone make up 5 × 36 = 180 of them.
    EXPECT_EQ(named.size(), 320u);
    // Nothing else is compiled in: a role without a picture must keep the control's old one. The folder is what
    // the program embeds (other tests of this executable register stand-ins of their own, so the resource table
    // here may hold more).
    std::set<int> compiled;
    // File names carry the ids, as in 201.gif. A .gif whose name does not begin with a number
    // makes stoi throw, which fails the test.
    for (const auto& entry : std::filesystem::directory_iterator(QM_ASSET_PICTURES))
        if (entry.path().extension() == ".gif") compiled.insert(std::stoi(entry.path().stem().string()));
    EXPECT_EQ(compiled, named);
    EXPECT_FALSE(compiled.count(PictureId(NoPicture)));
}

// Builds the tables for both layout scales, since the entries may depend on the scale, and gathers
// their strings into one list. The loop bounds include UBound, as the tables name their last index
// and not their length.
TEST(AssetsTest, EveryTableEntryNamesAPictureOrNone) {
    for (float scale : {1.0f, 0.78125f}) {
        PictureTables t;
        BuildPictureTables(t, scale);
        std::vector<std::string> all;
        auto add = [&](const auto& table) {
            for (long i = table.LBound; i <= table.UBound; ++i)
                all.push_back(table[i]);
        };
        add(t.ButtonPictures), add(t.TilePictures), add(t.OperationPictures), add(t.DicePictures);
        add(t.WordPictures), add(t.AvatarPictures), add(t.DialogButtonPictures), add(t.CompassPictures);
        add(t.DecisionPictures), add(t.BubblePictures), add(t.DiceResultPictures);
        for (const auto& e : all) {
            // The comparison works in both directions: a named picture must exist, and NoPicture
            // must lead to an id without a resource. If that id had a picture, a control meant to
            // keep its old one would get a new one.
            EXPECT_EQ(plat::HasResource(PictureId(e), "GIF"), e != NoPicture) << e << " at scale " << scale;
        }
    }
}

TEST(AssetsTest, ManifestMatchesTheCompiledPictures) {
    int gifs = 0, pngs = 0;
    for (const auto& p : assets::Pictures) {
        ASSERT_TRUE(plat::HasResource(p.id, p.type)) << p.id << " " << p.type;
        const plat::Picture pic = plat::TryLoadPicture(plat::LoadResData(p.id, p.type));
        ASSERT_FALSE(pic.Empty()) << p.id;
        EXPECT_EQ(pic.Width(), p.width) << p.id << " " << p.role;
        EXPECT_EQ(pic.Height(), p.height) << p.id << " " << p.role;
        EXPECT_EQ(pic.Data()->hasTransparency, p.transparent) << p.id << " " << p.role;
        (std::string(p.type) == "GIF" ? gifs : pngs)++;
    }
    // The same number as the id ranges add up to in the size test, so adding or removing a GIF
    // means changing both.
    EXPECT_EQ(gifs, 320);
    // The window code names the design pictures through design_pictures.h; the generator checks the names.
    for (int id : {design::TableBackground, design::TableBackgroundSmall, design::SpeakBox0, design::SpeakBox3,
                   design::SkinFrame, design::ChiButton, design::PlayerCardBackground})
        EXPECT_TRUE(plat::HasResource(id, design::DesignPictureType)) << id;
    EXPECT_GT(pngs, 30);
}

struct Mean {
    double r = 0, g = 0, b = 0;
    double Light() const { return (r + g + b) / 3; }
};
// The rectangle includes x0 and y0 but not x1 and y1; it has to lie inside the picture and hold at
// least one pixel, as the sums are divided by the pixel count. Alpha is ignored, so the stored
// colour of transparent pixels counts as well.
Mean MeanOf(const plat::Picture& p, int x0, int y0, int x1, int y1) {
    Mean m;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const plat::Rgba c = p.Pixel(x, y);
            m.r += c.r, m.g += c.g, m.b += c.b, ++n;
        }
    m.r /= n, m.g /= n, m.b /= n;
    return m;
}
Mean MeanOf(const plat::Picture& p) {
    return MeanOf(p, 0, 0, p.Width(), p.Height());
}

// Which suit colour the face's ink has most of: 1 green (条), 2 red (万), 3 blue (筒), 0 none.
int InkSuit(const plat::Picture& p) {
    // Place 0 is never counted up, so a face without clear ink gives 0. The strict comparison
    // further down leaves a tie with the lower suit number.
    int counts[4] = {0, 0, 0, 0};
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) {
            const plat::Rgba c = p.Pixel(x, y);
            if (c.a == 0) continue;
            const int r = c.r, g = c.g, b = c.b;
            // A channel must lead the others by a wide margin, so pale face colours count for no
            // suit. The limit on r + b also drops light greens: (20, 120, 40) counts, while (90,
            // 200, 120) passes both margins but its r + b of 210 is too high. No pixel can meet
            // two of the three conditions, since each needs a different channel to lead.
            if (g > r + 60 && g > b + 40 && r + b < 200) ++counts[1];
            if (r > g + 100 && r > b + 100) ++counts[2];
            if (b > r + 80 && b > g + 40) ++counts[3];
        }
    int best = 0;
    for (int s = 1; s <= 3; ++s)
        if (counts[s] > counts[best]) best = s;
    return best;
}

TEST(AssetsTest, TileFacesShowTheirSuitColourAndBacksAreNoFaces) {
    for (int set = 0; set <= 4; ++set) {
        const int base = 201 + 36 * set;
        const Mean back7 = MeanOf(Gif(base + 7)), back8 = MeanOf(Gif(base + 8));
        for (int suit = 1; suit <= 3; ++suit)
            for (int rank = 1; rank <= 9; ++rank) {
                // The suits fill entries 9 to 35 of a set: suit 1 rank 1 is 9 + 1 - 1 = 9 and suit
                // 3 rank 9 is 27 + 9 - 1 = 35. Entries 7 and 8 are the backs, which the loops over
                // faces leave out.
                const plat::Picture face = Gif(base + 9 * suit + rank - 1);
                EXPECT_EQ(InkSuit(face), suit) << "set " << set << " suit " << suit << " rank " << rank;
            }
        for (int entry = 0; entry < 36; ++entry) {
            if (entry == 7 || entry == 8) continue;
            const double light = MeanOf(Gif(base + entry)).Light();
            // Ivory faces against green backs: a back is far darker than any face.
            EXPECT_GT(light, back7.Light() + 50) << "set " << set << " entry " << entry;
            EXPECT_GT(light, back8.Light() + 40) << "set " << set << " entry " << entry;
        }
        EXPECT_GT(back7.g, back7.r + 30) << set;
    }
    // No two faces of a set are the same picture.
    for (int set = 0; set <= 4; ++set) {
        // Pixels as strings: g++ 12 at -O3 misreads the bounds of comparing vectors of bytes.
        std::set<std::string> seen;
        // The pixels of a face become one string, four bytes to a pixel, and insert reports false
        // for a string already seen. The set starts empty for each tile set, so equal faces in
        // different sets are allowed.
        for (int entry = 0; entry < 36; ++entry) {
            if (entry == 7 || entry == 8) continue;
            const plat::Picture p = Gif(201 + 36 * set + entry);
            std::string bytes;
            for (const auto& px : p.Data()->pixels)
                bytes += {static_cast<char>(px.r), static_cast<char>(px.g), static_cast<char>(px.b),
                          static_cast<char>(px.a)};
            EXPECT_TRUE(seen.insert(bytes).second) << "set " << set << " entry " << entry;
        }
    }
}

// Compares average colours, so the two pictures of a pair must differ in overall look and not just
// in a detail. The loops pair neighbours from 101/102 to 119/120 and from 381/382 to 397/398, and
// then ids four apart from 430/434 to 433/437. The three channel differences together must exceed
// 40.
TEST(AssetsTest, NormalAndHoverPicturesDiffer) {
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < 20; i += 2)
        pairs.push_back({101 + i, 102 + i});
    for (int i = 2; i < 20; i += 2)
        pairs.push_back({379 + i, 380 + i});
    for (int k = 0; k < 4; ++k)
        pairs.push_back({430 + k, 434 + k});
    pairs.insert(pairs.end(), {{130, 131}, {132, 133}, {134, 135}, {500, 501}, {502, 503}, {550, 551}});
    for (int b = 0; b < 4; ++b)
        pairs.push_back({144 + 3 * b, 145 + 3 * b}); // claim idle and offered
    for (const auto& [normal, hover] : pairs) {
        const Mean a = MeanOf(Gif(normal)), b = MeanOf(Gif(hover));
        const double d = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        EXPECT_GT(d, 40) << normal << " / " << hover;
    }
}

TEST(AssetsTest, PicturesShownOverTheTableHaveATransparentSurround) {
    std::vector<int> ids = {126, 167, 184, 186, 190};
    for (int id = 420; id <= 428; ++id)
        ids.push_back(id);
    for (int id = 440; id <= 442; ++id)
        ids.push_back(id);
    for (int id : ids) {
        const plat::Picture p = Gif(id);
        // Two opposite corners stand for the surround. The count of fully opaque pixels guards the
        // other side: a picture that is transparent nearly everywhere would pass the corner checks
        // but not reach a fifth of the area.
        EXPECT_EQ(p.Pixel(0, 0).a, 0) << id;
        EXPECT_EQ(p.Pixel(p.Width() - 1, p.Height() - 1).a, 0) << id;
        int opaque = 0;
        for (const auto& px : p.Data()->pixels)
            opaque += px.a == 255;
        EXPECT_GT(opaque, p.Width() * p.Height() / 5) << id;
    }
    // Tiles have rounded corners over the felt.
    EXPECT_EQ(Gif(201).Pixel(0, 0).a, 0);
    // Id 345 is entry 0 of set 4, a 50 x 58 face, so (25, 40) lies well inside it and must be
    // solid.
    EXPECT_EQ(Gif(345).Pixel(25, 40).a, 255);
}

TEST(AssetsTest, BubbleWindowSurroundColourNeverOccursInside) {
    const int ids[] = {design::SpeakBox0, design::SpeakBox1, design::SpeakBox2, design::SpeakBox3};
    for (int id : ids) {
        const plat::Picture p = plat::TryLoadPicture(plat::LoadResData(id, design::DesignPictureType));
        ASSERT_FALSE(p.Empty());
        const int w = p.Width(), h = p.Height();
        // The top left pixel defines the surround colour. A pixel of that colour enclosed by the
        // bubble is not reached from the edges, so it raises keyPixels without raising reached and
        // the two counts differ.
        const plat::Rgba key = p.Pixel(0, 0);
        // Flood the surround from the edges: every pixel of its colour must be reached.
        std::vector<char> seen(static_cast<std::size_t>(w * h), 0);
        std::vector<std::pair<int, int>> stack;
        for (int x = 0; x < w; ++x)
            stack.insert(stack.end(), {{x, 0}, {x, h - 1}});
        for (int y = 0; y < h; ++y)
            stack.insert(stack.end(), {{0, y}, {w - 1, y}});
        while (!stack.empty()) {
            auto [x, y] = stack.back();
            stack.pop_back();
            // Neighbours are pushed unchecked, so the bounds tests must stay first: they keep seen
            // and Pixel from being read outside the picture. A pixel can be on the stack several
            // times, and the seen mark makes the later visits end at once, so the loop finishes.
            // Steps go in four directions, so a spot joined to the surround by a corner alone
            // counts as enclosed.
            if (x < 0 || y < 0 || x >= w || y >= h || seen[y * w + x] || !(p.Pixel(x, y) == key)) continue;
            seen[y * w + x] = 1;
            stack.insert(stack.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
        }
        int keyPixels = 0, reached = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (!(p.Pixel(x, y) == key)) continue;
                ++keyPixels;
                reached += seen[y * w + x];
            }
        EXPECT_EQ(reached, keyPixels) << id;
        // The surround must stay under half of the area. Without this limit, a picture of one flat
        // colour would pass the check above, as its pixels would all be reached.
        EXPECT_LT(keyPixels, w * h / 2) << id;
        for (int y = 0; y < h; ++y)
            EXPECT_TRUE(p.Pixel(w - 1, y) == key) << id << " last column, row " << y;
    }
}

TEST(AssetsTest, ContactSheetIsWritten) {
    std::ifstream in(QM_CONTACT_SHEET, std::ios::binary);
    ASSERT_TRUE(in) << QM_CONTACT_SHEET;
    // Stream buffer iterators take the bytes as they are, without skipping white space, which
    // would damage binary data.
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Taller than any picture the client decodes: its header tells the size.
    const auto sheet = plat::ReadPictureHeader(bytes);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->format, plat::PictureFormat::Png);
    EXPECT_GE(sheet->width, 1024);
    EXPECT_GE(sheet->height, 2000);
}

} // namespace
} // namespace qm

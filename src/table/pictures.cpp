/*
 * Fills the role tables with resource ids as decimal text and turns tile codes into indexes for
 * them. A tile reaches the screen in three steps: PictureIndex or IndicatorFace gives the index,
 * the table gives the text, and PictureId turns that text into the number to load. The tables must
 * be built before ShowTileFace reads them.
 */
#include "table/pictures.h"

#include <charconv>

#include "client/client.h"
#include "platform/core/resources.h"
#include "platform/core/runtime_error.h"
#include "table/tiles.h"

namespace qm {

namespace {

// Runs to the table's own upper bound, so resizing a table changes which ids it claims:
// TilePictures, 0 to 179 from 201, ends at 380.
template <typename Table> void FillFrom(Table& table, long first, long idOfFirst) {
    for (long i = first; i <= Table::UBound; ++i)
        table[i] = std::to_string(idOfFirst + (i - first));
}

} // namespace

void BuildPictureTables(PictureTables& t, Single scaleX) {
    for (long i = 0; i <= 19; ++i) {
        // The small layout has its own toolbar pictures; the send button has one size for both.
        if (scaleX == 1.0f || i < 2)
            t.ButtonPictures[i] = std::to_string(101 + i);
        else
            t.ButtonPictures[i] = std::to_string(379 + i);
    }
    FillFrom(t.TilePictures, 0, TileResourceBase);
    for (long i = 0; i <= 2; ++i)
        t.OperationPictures[i] = std::string(NoPicture);
    FillFrom(t.OperationPictures, 3, 144);
    FillFrom(t.DicePictures, 0, 161);
    t.WordPictures[0] = std::string(NoPicture);
    FillFrom(t.WordPictures, 1, 184);
    for (long i = 0; i <= 9; ++i)
        t.AvatarPictures[i] = std::to_string(191 + i);
    // The first ten portraits end at 200, just below the tile faces, so the second ten continue at
    // 401 (391 + 10).
    for (long i = 10; i <= 19; ++i)
        t.AvatarPictures[i] = std::to_string(391 + i);
    FillFrom(t.DialogButtonPictures, 0, 130);
    FillFrom(t.CompassPictures, 0, 126);
    FillFrom(t.DecisionPictures, 0, 430);
    for (long i = 0; i <= 8; ++i)
        t.BubblePictures[i] = std::to_string(420 + i);
    t.BubblePictures[9] = "440";
    t.BubblePictures[10] = "441";
    t.BubblePictures[11] = "442";
    FillFrom(t.DiceResultPictures, 0, 600);
}

void BuildPictureTables(Client& c) {
    BuildPictureTables(c.pictures, c.window.ScaleX);
}

void ShowTileFace(Client& c, Integer image, Integer face) {
    ShowTileFaceOn(c.pictures, MainFormOf(c).MJ_Image[image], face);
}

// Each set takes 36 entries, nine per suit group. Set 4, group 3, rank 1 gives 144 + 27 + 0 = 171.
// Rank 0 would land one entry before its group, so callers must rule it out.
Integer PictureIndex(Integer set, Integer tileCode) {
    return static_cast<Integer>(36 * set + 9 * SeatIndex(static_cast<Byte>(TileSuit(tileCode))) + TileRank(tileCode) -
                                1);
}

Integer IndicatorFace(Integer side, Integer indicator) {
    const Integer suit = TileSuit(indicator), rank = TileRank(indicator);
    // Must come before the range test, which refuses rank 0 and would show the back instead.
    if (indicator == MakeTile(SuitHonours, 0)) return PictureIndex(side, MakeTile(SuitHonours, 1));
    const bool suited = suit == SuitBamboo || suit == SuitChars || suit == SuitDots;
    const bool tile = indicator <= 0xFF && rank >= 1 && ((suit == SuitHonours && rank <= 7) || (suited && rank <= 9));
    // Entry 8 of the side's set, so side 2 gives 80.
    if (!tile) return static_cast<Integer>(36 * side + 8);
    return PictureIndex(side, indicator);
}

int PictureId(std::string_view entry) {
    int value = 0;
    auto [end, ec] = std::from_chars(entry.data(), entry.data() + entry.size(), value);
    // The whole text must be consumed: "12a" stops early and raises, as do empty text and a number
    // too large for int.
    if (ec != std::errc() || end != entry.data() + entry.size() || entry.empty())
        plat::Raise(plat::ErrNo::TypeMismatch, "Type mismatch: '" + std::string(entry) + "'");
    return value;
}

plat::Picture DecodeResourcePicture(int id, std::string_view type) {
    // Decoded once, straight from the resource bytes: a temporary file under a guessable name in the program folder
    // could be replaced by another process, and a read-only folder would lose every picture.
    return plat::ResourcePicture(id, type);
}

} // namespace qm

// The picture tables: the resource id of every table picture by its role (tile faces and backs, buttons, dice,
// call words, avatars, bubbles), and the one routine through which such a picture reaches a control.
// Entries hold the id as decimal text; "1500" names no resource, so loading it leaves the control as it was.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/vb.h"
#include "platform/core/vb_array.h"
#include "platform/ui/picture.h"

namespace qm {

struct Client;
using plat::Integer;
using plat::Single;

// The entry of a role that has no picture.
inline constexpr std::string_view NoPicture = "1500";

// First resource id of the tile faces: resource = TileResourceBase + picture index.
inline constexpr int TileResourceBase = 201;

// Filled once at start-up, read for the rest of the process.
struct PictureTables {
    plat::VbArray<std::string, 0, 19> ButtonPictures;      // toolbar AnNiu(0..8): normal, then hover
    plat::VbArray<std::string, 0, 179> TilePictures;       // by picture index; 7 and 8 of each set are the backs
    plat::VbArray<std::string, 0, 17> OperationPictures;   // claim buttons: idle 3b, offered 3b + 1
    plat::VbArray<std::string, 0, 15> DicePictures;        // 0..5 faces, 6..15 tumbling
    plat::VbArray<std::string, 0, 7> WordPictures;         // call words by claim
    plat::VbArray<std::string, 0, 19> AvatarPictures;      // portraits
    plat::VbArray<std::string, 0, 7> DialogButtonPictures; // OK, cancel, switch off/on of the small windows
    plat::VbArray<std::string, 0, 3> CompassPictures;      // by own seat index
    plat::VbArray<std::string, 0, 7> DecisionPictures;     // dealer-decision buttons: normal 0..3, hover 4..7
    plat::VbArray<std::string, 0, 11> BubblePictures;      // 3g + view - 1
    plat::VbArray<std::string, 0, 5> DiceResultPictures;   // small dice faces, value - 1
};

// Fills every table. `scaleX` chooses the toolbar pictures: exactly 1 the full-size set, anything else the small.
void BuildPictureTables(PictureTables& t, Single scaleX);
// The same for the running client, with the window's scale factor.
void BuildPictureTables(Client& c);

// Picture index of a tile in a picture set (0..3 the view positions lying, 4 the own standing hand).
Integer PictureIndex(Integer set, Integer tileCode);
// The face of the wild-tile indicator lying on wall side `side` (0..3): the honour of rank 0, the server's "the four
// winds are wild", shows as 东; a code that names no tile (none known yet) shows the wall's back.
Integer IndicatorFace(Integer side, Integer indicator);

// A table entry as the id it names (the plain text-to-number conversion; not a number: the run-time error).
int PictureId(std::string_view entry);

// The picture of the resource (id, type) decoded from memory; an empty picture when there is no such resource or
// its bytes are not a picture. Decoded at the first use only; later uses share that picture.
plat::Picture DecodeResourcePicture(int id, std::string_view type);

// Loads the resource into the target's Picture. 1 when set; 0 on any failure, and the target keeps its picture.
template <typename Target> Integer LoadGifResource(int id, std::string_view type, Target& target) {
    plat::Picture pic = DecodeResourcePicture(id, type);
    if (pic.Empty()) return 0;
    target.SetPicture(std::move(pic));
    return 1;
}
// The same with a table entry.
template <typename Target> Integer LoadGifResource(std::string_view entry, std::string_view type, Target& target) {
    return LoadGifResource(PictureId(entry), type, target);
}

// Shows the face (picture index 0..179) on the tile picture MJ_Image(image) and makes it visible. The picture
// keeps its place and size; a face that fails to load leaves the previous picture, still made visible.
template <typename TilePicture> void ShowTileFaceOn(const PictureTables& t, TilePicture& picture, Integer face) {
    LoadGifResource(t.TilePictures[face], "GIF", picture);
    picture.SetVisible(true);
}
void ShowTileFace(Client& c, Integer image, Integer face);

} // namespace qm

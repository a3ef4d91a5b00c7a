// What the watcher procedures share: the tile sizes of each view position, the picture faces, the seat's view
// position, and the discard pool's cursor and the right pool's stacking, which live discards and the earlier
// discards of a joined hand lay alike.
#pragma once
#include "platform/core/vb.h"
#include "table/tiles.h"

namespace qm {

struct Client;
class MainForm;

namespace watchview {

// Layout sizes by view position (0 bottom, 1 left, 2 top, 3 right), before scaling.
constexpr int PoolW[4] = {36, 48, 30, 48};
constexpr int PoolH[4] = {50, 35, 36, 35};
constexpr int StandW[4] = {48, 35, 36, 35};
constexpr int StandH[4] = {78, 66, 50, 66};
constexpr int MeldW[4] = {45, 45, 34, 45};
constexpr int MeldH[4] = {56, 35, 40, 35};
// The top seat's standing width the discard leaves behind (the deal writes 36 again).
constexpr int DiscardLeavesTopW = 37;

// A layout size times the scale, rounded halves to even.
Integer Scaled(double units, float scale);
// The view position of a seat bit, seen from the watched seat.
int ViewOf(const Client& c, Byte seat);
// Face index of a tile lying in a view's picture set (0..3).
Integer FaceIn(int view, Integer tile);
// The face offset within a set: 9 x suit index + rank - 1.
Integer FaceOffset(Integer tile);
// The tile back of a view's set lying (36 x view + 8) and standing (36 x view + 7).
constexpr Integer WallBackFace(int view) {
    return static_cast<Integer>(36 * view + 8);
}
constexpr Integer StandingBackFace(int view) {
    return static_cast<Integer>(36 * view + 7);
}
// A real tile: honours 1..7 or a suit 1..9.
bool IsTile(long code);

// Writes the pool sizes (or the standing sizes) of one view into TileWidth/TileHeight.
void SetPoolSize(Client& c, int view);
void SetStandingSizes(Client& c);

// Moves the seat's pool cursor on after a tile was laid at it: eight to a row (bottom, top) or a column (sides).
void StepPoolCursor(Client& c, int view);
// Records the right seat's newest discard picture (a 25th and later ones are counted but have no entry) and
// brings the column's pictures to the front so that the oldest of each column ends in front.
void AddToRightPool(Client& c, Integer image);

// Stacking: to the front (0) or the back (1), as the views lay their pool tiles.
constexpr int PoolStacking(int view) {
    return view == 1 || view == 2 ? 0 : 1;
}

// The table picture box's size in its own units (its picture pixels).
float TableWidth(MainForm& f);
float TableHeight(MainForm& f);

} // namespace watchview
} // namespace qm

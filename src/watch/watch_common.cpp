/*
 * Converts seats, tile codes and layout units into view positions, face indexes and scaled sizes,
 * and keeps each seat's discard pool in order. Laying a pool tile takes three steps: SetPoolSize
 * writes the view's size into TileWidth and TileHeight, the caller places the picture at the pool
 * cursor, and StepPoolCursor moves the cursor on by those same sizes. The standing hand uses the
 * same two arrays, so the pool size must still be in them when the cursor steps.
 */
#include "watch/watch_common.h"

#include "client/client.h"
#include "table/layout.h"
#include "window/main_form.h"

namespace qm::watchview {

Integer Scaled(double units, float scale) {
    return plat::CInt(units * double(scale));
}

// Adding 4 keeps the difference positive for indexes 0..3 and the mask wraps it: watched seat
// index 1 and seat index 3 give (1 + 4 - 3) & 3 = 2, the top.
int ViewOf(const Client& c, Byte seat) {
    return (SeatIndex(c.table.SeatView[0].SeatFlag) + 4 - SeatIndex(seat)) & 3;
}

Integer FaceOffset(Integer tile) {
    return static_cast<Integer>(9 * SeatIndex(static_cast<Byte>((tile / 16) & 15)) + (tile & 15) - 1);
}

Integer FaceIn(int view, Integer tile) {
    return static_cast<Integer>(36 * view + FaceOffset(tile));
}

bool IsTile(long code) {
    if (code < 0 || code > 0xFF) return false;
    const long suit = code >> 4, rank = code & 15;
    if (suit == 1) return rank >= 1 && rank <= 7;
    if (suit == 2 || suit == 4 || suit == 8) return rank >= 1 && rank <= 9;
    return false;
}

void SetPoolSize(Client& c, int view) {
    c.table.TileWidth[view] = Scaled(PoolW[view], c.window.ScaleX);
    c.table.TileHeight[view] = Scaled(PoolH[view], c.window.ScaleY);
}

void SetStandingSizes(Client& c) {
    for (int v = 0; v <= 3; ++v) {
        c.table.TileWidth[v] = Scaled(StandW[v], c.window.ScaleX);
        c.table.TileHeight[v] = Scaled(StandH[v], c.window.ScaleY);
    }
}

void StepPoolCursor(Client& c, int view) {
    TableState& t = c.table;
    SeatViewRec& sv = t.SeatView[view];
    const float sx = c.window.ScaleX, sy = c.window.ScaleY;
    const int w = t.TileWidth[view], h = t.TileHeight[view];
    switch (view) {
    case 0:
        sv.PoolLeft = plat::CheckedInteger(sv.PoolLeft + w);
        // The cursor has already passed the tile just laid. At scale 1 the eighth leaves it 8 x 36
        // = 288 right of the row start, so the next row begins 50 - 18 = 32 higher.
        if ((sv.PoolLeft - sv.PoolRowLeft) / w == 8) {
            sv.PoolLeft = sv.PoolRowLeft;
            sv.PoolTop = plat::CInt(sv.PoolTop - h + 18.0 * sy);
        }
        break;
    case 1: {
        sv.PoolTop = plat::CInt(sv.PoolTop + h - 17.0 * sy);
        sv.PoolLeft = plat::CheckedInteger(sv.PoolLeft - 5);
        const Integer step = plat::CInt(h - 17.0 * sy);
        if (step != 0 && (sv.PoolTop - sv.PoolColTop) / step == 8) {
            sv.PoolTop = sv.PoolColTop;
            // Eight tiles drifted 5 left each; + 40 takes that back, and 48 - 5 = 43 at scale 1
            // starts the next column to the right.
            sv.PoolLeft = plat::CInt(sv.PoolLeft + 40 + w - 5.0 * sx);
        }
        break;
    }
    case 2:
        sv.PoolLeft = plat::CheckedInteger(sv.PoolLeft - w);
        if ((sv.PoolRowLeft - sv.PoolLeft) / w == 8) {
            sv.PoolLeft = sv.PoolRowLeft;
            sv.PoolTop = plat::CInt(sv.PoolTop + h - 14.0 * sy);
        }
        break;
    default: {
        sv.PoolTop = plat::CInt(sv.PoolTop - h + 17.0 * sy);
        sv.PoolLeft = plat::CheckedInteger(sv.PoolLeft - 5);
        const Integer step = plat::CInt(h - 17.0 * sy);
        if (step != 0 && (sv.PoolColTop - sv.PoolTop) / step == 8) {
            sv.PoolTop = sv.PoolColTop;
            sv.PoolLeft = plat::CInt(sv.PoolLeft + 40 - w + 5.0 * sx);
        }
        break;
    }
    }
}

void AddToRightPool(Client& c, Integer image) {
    TableState& t = c.table;
    constexpr int entries = 24;
    if (t.RightPoolCount >= 0 && t.RightPoolCount < entries) t.RightPoolImages[t.RightPoolCount] = image;
    t.RightPoolCount = plat::CheckedInteger(t.RightPoolCount + 1);
    auto& mj = MainFormOf(c).MJ_Image;
    auto front = [&](int from, int to) {
        // The last picture raised ends in front, so counting down leaves the lowest index on top.
        // With 18 discards, 15..8 are raised first and then 17 and 16, which puts the third column
        // over the second.
        for (int i = from; i >= to; --i)
            if (i >= 0 && i < entries) mj[t.RightPoolImages[i]].ZOrder(0);
    };
    const int n = t.RightPoolCount;
    if (n <= 8) {
        front(n - 1, 0);
    } else if (n <= 16) {
        front(n - 1, 8);
    } else {
        front(15, 8);
        front(n - 1, 16);
    }
}

float TableWidth(MainForm& f) {
    return f.Pic1.ScaleWidth();
}
float TableHeight(MainForm& f) {
    return f.Pic1.ScaleHeight();
}

} // namespace qm::watchview

// The watch-only table's claims, kongs and wins: another seat's claim announced with its bubble, call word and
// voice, the meld laid in the seat's hand (the claimed discard taken back out of its pool), the first win of the
// hand marked on the settlement sheet's names, and the side hands restacked.
#pragma once
#include "platform/core/vb.h"
#include "table/tiles.h"

namespace qm {

struct Client;
using plat::Byte;
using plat::Integer;

// The operation `op` (OpChi .. OpHu) of the seat (bit) with the command's three tile codes. An operation that the
// seat's hand cannot hold (slots past 18, too few concealed tiles, no discard in play to claim, a tile code where
// a face is to be shown that names none, the watched seat's shown run without the meld's tiles) is dropped
// before anything changes. Any other run-time error shows "操作错误，请退出后重新游戏！", restores the hall
// window and ends the program.
void WatchShowCall(Client& c, Integer op, Byte seat, CallTiles& tiles);

// The resource entry of the call word and the voice clip of an operation (clip "" for an operation that has
// none); `tile` is the operation's third tile code, which tells the three kinds of OpAddedKong apart.
struct CallWord {
    Integer Entry = -1; // WordPictures entry, -1 none
    const char* Clip = "";
};
CallWord CallWordOf(Integer op, Integer tile, Integer wildTile);

} // namespace qm

// The server's announcement of one seat's granted claim or win (CmdOperation), applied to the player's table:
// another seat's call is announced with its bubble, call word, effect and voice; every seat's meld is laid out
// in its orientation and the hand's counters move on (the own seat's through the confirmed-claim procedures).
#pragma once
#include "platform/core/vb.h"
#include "platform/core/vb_array.h"
#include "platform/ui/controls.h"
#include "table/tiles.h"

namespace qm {

struct Client;
using plat::Byte;
using plat::Integer;

// op: 4 chi, 8 peng, 16 exposed kong, 32 concealed kong, 64 added kong, 128 hu; seat: the calling seat's bit;
// tiles: Arg(1..3) of the command. A call the table cannot hold (a fifth meld or fifth kong of a kind, a claim or
// win that needs a discard when none is in play, tiles the own hand does not hold, aside counts past their
// places) is refused before anything changes. An own confirmation that differs from the claim sent in this
// prompt is laid from its own tiles. From the table change on, a run-time error restores the hall window and
// ends the program.
void ShowCall(Client& c, Integer op, Byte seat, CallTiles& tiles);

// The meld sizes of the four views, as ShowCall sets them first.
void SetMeldSizes(Client& c);

// The call word `Words` over the placed bubble, both shown in front: the own table's and the watcher's
// announcements put their bubbles apart but the word in the same place within it.
void ShowWordInBubble(Client& c, plat::Image& bubble);

} // namespace qm

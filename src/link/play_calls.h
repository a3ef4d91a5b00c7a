// The procedures of own-table play, the watcher view, the settlement and the item plug-in bridge that the
// dispatcher's commands call. The Call* wrappers run a test hook from LinkHooks when one is set, else the real
// procedure.
#pragma once
#include "platform/core/vb.h"
#include "platform/core/vb_array.h"
#include "play/calls.h"
#include "play/reveal.h"
#include "play/timeout_move.h"
#include "table/tiles.h"

namespace qm {

struct Client;

using TileArgs = plat::VbArray<Integer, 0, 3>;
using CallTiles = plat::VbArray<Integer, 0, 2>;

} // namespace qm

// The watcher headers include this one for the two array types above, so they come after them.
#include "settle/prop_bridge.h"
#include "settle/settlement.h"
#include "watch/watch_call.h"
#include "watch/watch_deal.h"
#include "watch/watch_discard.h"

namespace qm {

void CallOnTilesReceived(Client& c, Byte seat, Byte count, TileArgs& tiles);
void CallOnTileDiscarded(Client& c, Byte seat, Integer tile, Integer lastImage);
void CallTimeoutDefaultAction(Client& c);
void CallShowCall(Client& c, Integer op, Byte seat, CallTiles& tiles);
void CallRevealHand(Client& c, Byte seat, TileArgs& tiles);
void CallWatchGiveTiles(Client& c, Byte seat, Byte count, TileArgs& tiles);
void CallWatchShowDiscard(Client& c, Byte seat, Integer tile, Integer lastImage);
void CallWatchShowCall(Client& c, Integer op, Byte seat, CallTiles& tiles);
// BuildSettlementText, then ShowSettlement.
void CallShowSettlementSheet(Client& c);
void CallClearPropShow(Client& c);
void CallClearUser(Client& c, Integer view);
void CallInitShowEnd(Client& c);
void CallClearPropScoreData(Client& c);

} // namespace qm

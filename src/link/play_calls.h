// The procedures of own-table play, the watcher view, the settlement and the item plug-in bridge that the
// dispatcher's commands call. They are built in other folders; each is declared here weak, so the client links
// and runs before its folder provides it (the call then does nothing). The Call* wrappers run a test hook from
// LinkHooks when one is set, else the real procedure when it is linked.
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

// Own-table play (ShowCall, RevealHand, TimeoutDefaultAction, OnTilesReceived, OnTileDiscarded) is in play/.

// ---- watcher view (src/watch) ----
[[gnu::weak]] void WatchGiveTiles(Client& c, Byte seat, Byte count, TileArgs& tiles);
[[gnu::weak]] void WatchShowDiscard(Client& c, Byte seat, Integer tile, Integer lastImage);
[[gnu::weak]] void WatchShowCall(Client& c, Integer op, Byte seat, CallTiles& tiles);

// ---- settlement and item plug-in bridge (src/settle) ----
[[gnu::weak]] void BuildSettlementText(Client& c);
[[gnu::weak]] void ShowSettlement(Client& c);
// The plug-in's members ClearPropShow, ClearUser(view) and InitShowEnd.
[[gnu::weak]] void ClearPropShow(Client& c);
[[gnu::weak]] void ClearUser(Client& c, Integer view);
[[gnu::weak]] void InitShowEnd(Client& c);
// Empties PropScore, PropLines and ChestData before the plug-in scores a hand.
[[gnu::weak]] void ClearPropScoreData(Client& c);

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

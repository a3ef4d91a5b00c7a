/*
 * Gives callers one entry point per procedure of play, watching, settlement and plug-in display,
 * and decides at each call whether a hook from c.link.Hooks or the real procedure runs. Where both
 * take the same arguments, Route makes the choice; the two wrappers that do not fit it choose by
 * hand. Tile arrays travel by reference, so whatever the callee writes reaches the caller's array.
 */
#include "link/play_calls.h"

#include "link/link_hooks.h"
#include "play/deal.h"
#include "play/discard.h"
#include "window/client.h"

namespace qm {

namespace {
// The hook when a test set one, else the procedure.
template <typename Hook, typename Fn, typename... A> void Route(const Hook& hook, Fn* fn, Client& c, A&&... args) {
    // Only the procedure receives the Client; a hook gets just the remaining arguments. One branch
    // runs per call, so forwarding in both is sound.
    if (hook) {
        hook(std::forward<A>(args)...);
    } else {
        fn(c, std::forward<A>(args)...);
    }
}
} // namespace

void CallOnTilesReceived(Client& c, Byte seat, Byte count, TileArgs& tiles) {
    Route(c.link.Hooks.OnTilesReceived, &OnTilesReceived, c, seat, count, tiles);
}
// Written out because the hook takes lastImage and the procedure does not, so one argument list
// cannot serve both.
void CallOnTileDiscarded(Client& c, Byte seat, Integer tile, Integer lastImage) {
    // The procedure reads the tile in play (LastTileImage) itself.
    if (c.link.Hooks.OnTileDiscarded)
        c.link.Hooks.OnTileDiscarded(seat, tile, lastImage);
    else
        OnTileDiscarded(c, seat, tile);
}
void CallTimeoutDefaultAction(Client& c) {
    Route(c.link.Hooks.TimeoutDefaultAction, &TimeoutDefaultAction, c);
}
void CallShowCall(Client& c, Integer op, Byte seat, CallTiles& tiles) {
    Route(c.link.Hooks.ShowCall, &ShowCall, c, op, seat, tiles);
}
void CallRevealHand(Client& c, Byte seat, TileArgs& tiles) {
    Route(c.link.Hooks.RevealHand, &RevealHand, c, seat, tiles);
}
void CallWatchGiveTiles(Client& c, Byte seat, Byte count, TileArgs& tiles) {
    Route(c.link.Hooks.WatchGiveTiles, &WatchGiveTiles, c, seat, count, tiles);
}
void CallWatchShowDiscard(Client& c, Byte seat, Integer tile, Integer lastImage) {
    Route(c.link.Hooks.WatchShowDiscard, &WatchShowDiscard, c, seat, tile, lastImage);
}
void CallWatchShowCall(Client& c, Integer op, Byte seat, CallTiles& tiles) {
    Route(c.link.Hooks.WatchShowCall, &WatchShowCall, c, op, seat, tiles);
}
void CallShowSettlementSheet(Client& c) {
    // A hook stands in for both steps below; Route could pass on only one procedure.
    if (c.link.Hooks.ShowSettlementSheet) {
        c.link.Hooks.ShowSettlementSheet();
        return;
    }
    BuildSettlementText(c);
    ShowSettlement(c);
}
void CallClearPropShow(Client& c) {
    Route(c.link.Hooks.ClearPropShow, &ClearPropShow, c);
}
void CallClearUser(Client& c, Integer view) {
    Route(c.link.Hooks.ClearUser, &ClearUser, c, view);
}
void CallInitShowEnd(Client& c) {
    Route(c.link.Hooks.InitShowEnd, &InitShowEnd, c);
}
void CallClearPropScoreData(Client& c) {
    Route(c.link.Hooks.ClearPropScoreData, &ClearPropScoreData, c);
}

} // namespace qm

// The resets between hands and when the table is left. The callers combine them in fixed sequences and keep
// TableReset themselves: ready paths ClearTable, ResetTableView, ResetHandState; table preparations and the hall's
// connect request ClearTable, ResetTableView, ResetGameState; leave paths ResetTableForHall, ResetGameState,
// ResetTableView. Each advances TableEpoch, so a procedure waiting meanwhile sees that its table is gone.
#pragma once

namespace qm {

struct Client;

// Takes the table's pictures and buttons off the screen; resets the discard tile sizes, the tile in play and the
// collected seat names.
void ClearTable(Client& c);
// Per-seat hand state, per-hand counters and flags, per-hand settlement values. Keeps InGame.
void ResetHandState(Client& c);
// ResetHandState, and InGame cleared.
void ResetGameState(Client& c);
// Between-hands view: hand-time widgets and pop-ups hidden, the 136 tile pictures sized and placed as the wall
// (hidden), the hand and pool origins written, the slots' tile codes forgotten, the bubble windows closed.
void ResetTableView(Client& c);

// The discard (and wall) tile size of a view at the client's scale, rounded as the Integer state stores it.
int DiscardTileWidth(const Client& c, int view);
int DiscardTileHeight(const Client& c, int view);

} // namespace qm

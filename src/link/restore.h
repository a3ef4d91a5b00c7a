// The table restore of a hand joined while it runs (command 40, one packet per seat): each packet rebuilds one
// seat's laid-aside tiles, melds and face-down concealed tiles from the next pictures of the wall ring; after the
// fourth the standing wall is redrawn, every seat's earlier discards are laid face down and the front of the wall
// moves past the tiles already taken.
#pragma once
#include <span>

#include "link/command_table.h"
#include "platform/core/vb.h"
#include "platform/core/vb_array.h"
#include "table/packet.h"

namespace qm {

struct Client;

constexpr Integer CmdTableRestore = 40;

// Kind bytes of a restore packet's 24 (kind, tile) pairs.
constexpr Byte RestoreKindConcealed = 0x10;
constexpr Byte RestoreKindMeld = 0x20;
constexpr int RestorePairs = 24;
constexpr int RestorePairStart = 16;
constexpr int RestoreMaxConcealed = 14;

struct RestoreState {
    // The largest count of wall tiles taken from the front, and the smallest back counter, of the sequence.
    Integer WallLimit = 0;
    Integer RestoreBackMin = 0;
    // Tile pictures the restores have taken from the wall ring; kept across sequences and tables.
    Integer WallTaken = 0;
    // Discards each view position had made when the table was joined (laid face down at the end).
    plat::VbArray<Integer, 0, 3> EarlierDiscardCount;
    // -1 once a restore sequence has completed: the watcher procedures then draw the running hand.
    Integer WatchTableReady = 0;
    // Restore packets of the running sequence: the fourth completes it. Its own count, since the seat-name and
    // user-information packets that come before it keep theirs in MsgSeqCount.
    Integer RestoreSeqCount = 0;
};

// One seat's tiles of a restore packet, split by kind in pair order.
struct RestoreLists {
    plat::VbArray<Integer, 0, RestorePairs - 1> Melds;
    Integer MeldCount = 0;
    plat::VbArray<Integer, 0, RestorePairs - 1> Concealed;
    Integer ConcealedCount = 0;
};
RestoreLists SplitRestorePairs(const Packet& packet);

// The dispatcher's check: a seat bit, tile codes that name pictures, and tiles that fit the seat's 18 hand slots
// and its four places per kind of laid-aside tile. A packet that does not fit is dropped before anything changes.
bool CheckTableRestore(const Client& c, const CommandRecord& cmd, const Packet& packet);
// Command 40.
void OnTableRestore(Client& c, CommandRecord& cmd);

// The seat layout steps, in the order the restore runs them for the seat at `view`.
void RestoreLayAside(Client& c, Integer view, RestoreLists& lists);
void RestoreLayMelds(Client& c, Integer view, RestoreLists& lists);
void RestoreLayConcealed(Client& c, Integer view, const RestoreLists& lists);
void RestoreRestackSide(Client& c, Integer view);

void RegisterRestoreCommands(CommandTable& t);

} // namespace qm

// The shared table state: per-seat hand and layout records, the wall ring and its pointers, the tile in play,
// the own claim choices, the end-of-hand results, the wild tiles and the send ring. Fixed size, written in place,
// allocated once for the whole program. Per-seat arrays are indexed by view position (0 bottom, 1 left, 2 top,
// 3 right), wall data by wall position 0..135. Flags hold -1 (set) or 0.
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/vb.h"
#include "platform/core/vb_array.h"
#include "table/tiles.h"

namespace qm {

constexpr Integer WallPositions = 136;
constexpr Integer HandSlots = 18;

// One tile place of a hand.
struct HandSlot {
    Integer SlotState = 0;  // SlotEmpty .. SlotAddedKong
    Integer TileCode = 0;   // other seats' concealed tiles stay unknown until a meld or the reveal names them
    Integer ImageIndex = 0; // wall position, i.e. the MJ_Image showing this tile; -1 none
    bool operator==(const HandSlot&) const = default;
};

// One seat as seen from the local player.
struct SeatViewRec {
    std::string Account;         // "" = empty seat; SeatView(0).Account is the local user name
    std::int64_t ScoreTotal = 0; // the hand result's total, 64-bit as the server sends it
    Byte SeatFlag = 0; // seat bit 1, 2, 4, 8; 0 = not assigned. SeatView(0).SeatFlag goes into every command sent
    Integer Dealer = 0;
    Integer PoolLeft = 0;
    Integer PoolTop = 0;
    Integer PoolRowLeft = 0;
    Integer PoolColTop = 0;
    Integer HandLeft = 0;
    Integer HandTop = 0;
    plat::VbArray<HandSlot, 0, 17> Slot;
    Integer MeldEnd = 0;        // last slot of the next meld triple
    Integer FirstConcealed = 0; // the concealed run is Slot(FirstConcealed) .. + ConcealedCount - 1
    Integer ConcealedCount = 0;
    Integer WildCount = 0;
    Integer RedKongsAside = 0;
    Integer WildKongsAside = 0;
};

// Per-seat player data, filled from the user-information command.
struct PlayerRec {
    std::string Nickname;
    std::string Avatar;
    Byte Sex = 0; // 0 female, otherwise male
    std::string LocationText;
    double Points = 0;
    double Credit = 0;
    double Coins = 0;
    std::string LevelText;
    Long Logins = 0;
    Long Drops = 0;
    Long Wins = 0;
    Long Losses = 0;
    std::string Account;
    std::string Title;
    std::string VoicePack;
    std::string VoiceId;
    Byte VoiceDigit = 0;
    Integer ShowHand = 0;
    double UserId = 0;
};

// Path of a tile flight inside another seat's hand. The caller writes X1..Y2; FlyTile computes the rest.
struct FlyPathRec {
    double Y = 0; // height of the flying tile above its start line
    double T = 0; // distance travelled along the flight
    Integer W = 0;
    Integer H = 0;
    Single K = 0;
    Integer X1 = 0;
    Integer Y1 = 0;
    Integer X2 = 0;
    Integer Y2 = 0;
};

// The send ring holds 128 whole packets.
constexpr Long PacketSize = 272;
constexpr Long RingPackets = 128;
constexpr Long RingSize = PacketSize * RingPackets; // 34816

struct TableState {
    plat::VbArray<SeatViewRec, 0, 3> SeatView;
    plat::VbArray<PlayerRec, 0, 3> Player;
    plat::VbArray<Integer, 0, 3> TileWidth;
    plat::VbArray<Integer, 0, 3> TileHeight;

    // The wall ring: the 136 tile pictures are the wall positions.
    Integer WallFront = 0;       // next tile of the deal and of every normal draw
    Integer WallBack = 0;        // next replacement tile after a kong
    Integer DrawFromFront = 0;   // -1: the next single tile comes from WallFront; 0: a replacement from WallBack
    Integer IndicatorPos = 0;    // wall position of the wild-tile indicator; always even
    Integer IndicatorShown = 0;  // set once WallBack has reached the indicator
    Integer SingleDealCount = 0; // single-tile deliveries of the hand; the fifth ends the deal
    Integer WallTail = 0;
    Integer KongDraws = 0;

    // The tile in play.
    Integer LastTile = 0;
    Integer LastTileImage = 0; // -1 none
    Byte LastDiscarderView = 0;
    double LastDiscardLeft = 0;
    Integer LastDiscardTop = 0;
    Integer DiscardClaimed = 0;
    Integer BlinkCount = 0;
    Integer MayDiscard = 0;

    // The own claim choices.
    plat::VbArray<Integer, 0, 5> MyChiArg;
    plat::VbArray<Integer, 0, 9> MyKongArg;

    // End of the hand.
    Integer Winner = 0; // view position of the winner, -1 none
    plat::VbArray2<Integer, 1, 3, 0, 17> RevealedTiles;
    plat::VbArray2<Integer, 0, 3, 0, 7> AsideImages; // 0..3 red dragons, 4..7 wild tiles laid aside
    plat::VbArray<Integer, 0, 23> RightPoolImages;
    Integer RightPoolCount = 0;
    plat::VbArray2<Integer, 0, 3, 0, 26> KongTable;

    // Wild tiles.
    Integer WildTile = 0; // below 0 while the deal runs, above 0 once it is over
    plat::VbArray<Integer, 0, 3> WildTiles;
    Integer IndicatorTile = 0;

    plat::VbArray<FlyPathRec, 0, 3> FlyPath;

    // Outgoing packets. SendCount tells a full ring (128 waiting) from an empty one, where the two indexes agree.
    plat::VbArray<Byte, 0, RingSize - 1> SendRing;
    Long SendWrite = 0;
    Long SendRead = 0;
    Long SendCount = 0;

    // Advanced by every table reset: a procedure that waits with messages pumped compares it afterwards and stops
    // when the table it worked on was cleared meanwhile (the player left, the hall asked for a new connection).
    std::uint64_t TableEpoch = 0;
};

// One tile taken from the front of the wall: both tiles of a stack, then the next stack.
void AdvanceWallFront(TableState& t);
// One replacement tile taken from the back: the even tile of a stack, then its odd one, then the stack before.
// The indicator tile is never drawn: landing on it moves on to the other tile of its stack and sets IndicatorShown.
void AdvanceWallBack(TableState& t);

} // namespace qm

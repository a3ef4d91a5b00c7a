// The commands that set up a table and a hand: the seat assignment at the fourth seat name (3), the new hand
// with dealer, dice and wall (4), the wild tiles (14), another seat's revealed hand (15) and the table info of a
// hand joined while it runs (41).
#pragma once
#include <vector>

#include "link/command_table.h"

namespace qm {

constexpr Integer CmdNewHand = 4;
constexpr Integer CmdRevealHand = 15;
constexpr Integer CmdTableInfo = 41;

inline constexpr const char* DealerGoneText = "有玩家退出，游戏结束！";

// The wall position the deal starts from, for the dealer's view and the four dice.
Integer DealStartPosition(Integer dealerView, const plat::VbArray<Integer, 0, 3>& dice);
// Ascending tile codes with the zeros after them (a zero never hides a tile behind it).
void SortWildTiles(plat::VbArray<Integer, 0, 3>& wild);
// The wall-gap calls for the run between the back of the wall and the indicator: (side, count, position) each.
struct WallGapCall {
    Integer Side, Count, Position;
    bool operator==(const WallGapCall&) const = default;
};
std::vector<WallGapCall> WallGapCalls(Integer wallBack, Integer indicatorPos, Integer diceSum);

void InstallHandCommands(CommandTable& t);

} // namespace qm

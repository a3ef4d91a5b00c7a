// Treasure-chest rounds and the plug-in's own settlement: the chests laid out and opened, the reward count-up
// in LbProp, the prizes flying to the seats, the sheet for a hand that only the plug-in scored, and the event
// handlers of the plug-in's table controls (chest click, bank button, TimerProp).
#pragma once
#include "platform/core/vb.h"

namespace qm {

struct Client;

// Lays out the chests of the seats that take part, or shows the settlement at once when none does.
void StartChestRound(Client& c);
// `chest`: the own chosen chest, or -1 to open every other seat's chosen chest.
void OpenChests(Client& c, plat::Integer& chest);
// True slides the chest to the centre and hides it; false shows the prize there and flies it to the view.
void AnimateChest(Client& c, plat::Integer& chest, bool& opening, plat::Integer& view);
// Moves the chest picture in five steps of 37 ms; false when it could not finish (the plug-in closed meanwhile
// and took the picture away, or a run-time error).
bool SlideTo(Client& c, plat::Long fromX, plat::Long fromY, plat::Long toX, plat::Long toY, int chest);
// -1 prepares the reward label; 1 .. RewardSteps - 1 draws a count-up step; RewardSteps or more the final lines.
void ShowRewards(Client& c, plat::Integer& step);
// The own seat takes part in the round: plug-in coins or further reward lines.
bool ChestOwnTakesPart(const Client& c);

// The sheet of a hand settled by the plug-in's coins alone.
void ShowPropSettlement(Client& c);
// The normal sheet: the regional lines, then the sheet itself.
void ShowNormalSettlement(Client& c);

// The plug-in's controls on the table.
void ImgProp_Click(Client& c, int index);
void Bank_Click(Client& c);
void Bank_MouseMove(Client& c, int button, int shift, float x, float y);
void TimerProp_Timer(Client& c);

} // namespace qm

// The end of a hand and the coin changes: the hand result (9), the settlement values (17), the own coin change
// (91) and another player's (92).
#pragma once
#include <cstdint>
#include <string>

#include "link/command_table.h"

namespace qm {

constexpr Integer CmdHandResult = 9;
constexpr Integer CmdCoinsChange = 91;
constexpr Integer CmdSeatCoinsChange = 92;

// A settlement pair's value byte: 129..255 stand for value - 256.
Integer PairValue(Byte value);
// Coins as the labels show them: the shortest decimal form, then "金币".
std::string CoinsCaption(double coins);

void InstallResultCommands(CommandTable& t);

} // namespace qm

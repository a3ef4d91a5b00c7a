// The play commands of a hand: deal (1), discard (2), draw (5), prompt (6) and operation (7), with the checks
// that run before them.
#pragma once
#include "link/command_table.h"

namespace qm {

constexpr Integer CmdDeal = 1;
constexpr Integer CmdDiscard = 2;
constexpr Integer CmdDraw = 5;
constexpr Integer CmdPrompt = 6;
constexpr Integer CmdOperation = 7;

// Claim button Operation(i) of each operation bit; -1 for bit 2, which is not used.
int ClaimButtonOf(int bit);

void InstallPlayCommands(CommandTable& t);

} // namespace qm

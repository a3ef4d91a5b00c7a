// The own claim options behind the chi and kong buttons: the chi runs or kongs the hand can make. One option is
// sent at once; several are laid out as choice pictures above the claim buttons and the countdown restarts at
// half the decision time.
#pragma once
#include "platform/core/vb.h"

namespace qm {

struct Client;
using plat::Integer;

// Chi on the tile in play, from the tiles of its suit that are not wild. When the hand cannot make the chi the server
// offered (fewer than two such tiles, or no run), the pass button and the countdown come back, so the prompt still
// gets an answer.
void ShowChiOptions(Client& c, Integer tile);
// Added, exposed and concealed kongs as AllowedOps allows them, in that order; with none found the pass button and
// the countdown come back, as for a chi. A run-time error restores the hall window and ends the program.
void ShowKongOptions(Client& c);
// The countdown restarted at half the turn limit, shown in green with its clock.
void RestartHalfCountdown(Client& c);

} // namespace qm

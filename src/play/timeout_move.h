// The move the client makes for the player when the own countdown runs out: the claim buttons and choice rows
// go away, the prompt gets a pass unless it was answered, and on the own turn the last concealed tile (after a
// draw, the tile just drawn) is discarded to the table centre.
#pragma once

namespace qm {

struct Client;

// Called by the turn task of the scheduler. While an own kong claim of this turn waits for its confirmation no
// discard goes out: the confirmed kong re-lays the hand and draws a replacement first. A run-time error restores
// the hall window and ends the program.
void TimeoutDefaultAction(Client& c);

// True when the answer sent in this prompt is an own-turn kong claim the server has not confirmed yet.
bool OwnKongClaimWaiting(const Client& c);

} // namespace qm

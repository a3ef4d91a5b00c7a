// The soak scenario's packets: a whole hand of this table played once offline (the client's seat silent, its turns
// ended by the server's guard), each packet then changed in a few bytes. Commands that end the session, leave the
// table, seat the players or start a hand are never among them: the client's answer to those (going back to the
// hall, stopping its keep-alive for the hand) is not what the soak looks at.
#pragma once

#include <vector>

#include "codec.h"
#include "rules.h"

namespace tablesim {

struct Options;

std::vector<Packet> SoakPool(const Options& table);
// One to four bytes of the packet replaced, mostly in the header and the first part of the body.
Packet Mutate(const Packet& p, Rng& rng);
bool SoakKeepsOut(int cmd);

} // namespace tablesim

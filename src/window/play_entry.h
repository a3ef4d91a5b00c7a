// The own-claim procedures of own-table play that the claim buttons and choice pictures call. Built by the play
// folder; declared weak here so the window links before it exists (a call then does nothing).
#pragma once
#include "platform/core/vb.h"

namespace qm {

struct Client;

[[gnu::weak]] void ShowChiOptions(Client& c, plat::Integer tile);
[[gnu::weak]] void ShowKongOptions(Client& c);
[[gnu::weak]] void SendChi(Client& c, plat::Integer first, plat::Integer second);
[[gnu::weak]] void SendPeng(Client& c, plat::Byte tile);
[[gnu::weak]] void SendKong(Client& c, plat::Integer slot);
[[gnu::weak]] void SendAddKong(Client& c, plat::Integer slot);
[[gnu::weak]] void SendConcealedKong(Client& c, plat::Integer slot);
[[gnu::weak]] void SendHu(Client& c);

} // namespace qm

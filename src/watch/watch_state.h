// The watch-only table keeps no state of its own: it works on the shared table state and the table restore's
// counters.
#pragma once

namespace qm {

struct WatchState {};

} // namespace qm

// The watch-only table keeps no state of its own: it works on the shared table state and the table restore's
// counters. Client holds this so that every program that builds a Client links the watcher procedures in: the
// dispatcher reaches them through weak declarations, and a weak reference alone does not take an object file
// from the client library.
#pragma once

namespace qm {

struct WatchState {
    WatchState();
};

} // namespace qm

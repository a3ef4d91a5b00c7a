/*
 * Construction runs DealLinked, DiscardLinked and CallLinked from watchview, in that order.
 */
#include "watch/watch_state.h"

#include "watch/watch_common.h"

namespace qm {

WatchState::WatchState() {
    watchview::DealLinked();
    watchview::DiscardLinked();
    watchview::CallLinked();
}

} // namespace qm

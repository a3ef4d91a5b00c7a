// The controls of the main window that the link drives: the socket `Winsock1`, the 50 ms scheduler `TimerBong`
// and the keep-alive timer `TimerKeepAlive`. They live as long as the client; CreateLinkControls makes them.
#pragma once
#include "platform/core/loop.h"
#include "platform/core/timer.h"
#include "platform/io/winsock.h"

namespace qm {

struct LinkControls {
    explicit LinkControls(plat::Loop& loop) : Winsock1(loop), TimerBong(loop), TimerKeepAlive(loop) {}
    plat::WinsockControl Winsock1;
    plat::Timer TimerBong;
    plat::Timer TimerKeepAlive;
};

} // namespace qm

// The message numbers (WM_*, SC_*) and the window-procedure type: their one home is the io layer's window-message
// service (platform/io/window_link.h), which also carries them between processes.
#pragma once
#include "platform/io/window_link.h"

// Wiring of the main window: its events to the window's procedures, and the window's answers to what the link
// asks of it (LinkHooks, SeatCommandHooks). Run once after the client is built and before MainForm loads.
#pragma once

namespace qm {

struct Client;

void WireMainForm(Client& c);
// The frame's controls exist only once the load event made them.
void WireChrome(Client& c);
// The window's own answers to the hooks still empty, then the link's InstallWindowHooks for the rest. Run after the
// other folders installed theirs.
void InstallMainWindowHooks(Client& c);

} // namespace qm

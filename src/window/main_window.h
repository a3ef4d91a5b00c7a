// Wiring of the main window: its events to the window's procedures, and the window's answers to what the link
// asks of it (LinkHooks, SeatCommandHooks). Run once after the client is built and before MainForm loads.
#pragma once

namespace qm {

struct Client;

void WireMainForm(Client& c);
// The frame's controls exist only once the load event made them.
void WireChrome(Client& c);
// The window's own answers to the hooks still empty, then the link's InstallWindowHooks for the rest. Run after the
// other folders installed theirs (WireSmallWindows, the item plug-in's and the settlement's hooks).
void InstallMainWindowHooks(Client& c);
// What leaving the table clears on the main window and on the round list and settlement sheet: seats, decision
// buttons, bubbles, call word, wild-tile panel, ready marks, chat box, wealth widgets, exit windows, the ready
// button's start picture.
void ClearMainWindowForHall(Client& c);

} // namespace qm

// Wiring of the main window's events to the window's procedures (made with the client), and what the link asks
// of the main window as a whole.
#pragma once

namespace qm {

struct Client;

void WireMainForm(Client& c);
// The frame's controls exist only once the load event made them.
void WireChrome(Client& c);
// What leaving the table clears on the main window and on the round list and settlement sheet: seats, decision
// buttons, bubbles, call word, wild-tile panel, ready marks, chat box and chat history, wealth widgets, exit
// windows, the ready button's start picture.
void ClearMainWindowForHall(Client& c);
// The dealer-decision buttons operZ(0..2) hidden.
void HideDecisionButtons(Client& c);
// A new hand: the exit confirmation frmExit goes when it is showing.
void UnloadVisibleExitWindow(Client& c);

} // namespace qm

// The key handlers of the main window: the boss key F1 (the game hidden at once, the turn time-out playing for
// the player), F1..F6 to the item plug-in, Esc for the exit window and Alt then C for the chat history.
#pragma once

namespace qm {

struct Client;

void Chat_KeyDown(Client& c, int keyCode, int shift);
void MainForm_Form_KeyDown(Client& c, int keyCode, int shift);
void Pic2_KeyDown(Client& c, int keyCode, int shift);
void Sysmsg_KeyDown(Client& c, int index, int keyCode, int shift);
void Pic1_KeyDown(Client& c, int keyCode, int shift);

// Esc on the table surface: frmExit shown centred over the main window, or hidden when it shows.
void ToggleExitWindow(Client& c);

} // namespace qm

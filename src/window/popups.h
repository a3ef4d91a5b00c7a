// The small windows of the table (chat history Talk, quick phrases huifu, sound switches VosSet, settlement sheet
// Score, round list Hero, player card Information) as the main window's handlers touch them. The procedures are
// defined with the small windows (small_windows.cpp); the settlement sheet of a round comes from the round history.
#pragma once
#include "settle/round_history.h"

namespace qm {

struct Client;

enum class Popup { Talk, huifu, VosSet, Score, Hero, Information };

// Hides the window (creating it hidden when it does not exist yet; Score and Hero only when they exist).
void HidePopup(Client& c, Popup which);
// Unloads the window when it is loaded (the player card and the boss key's unloads).
void UnloadPopup(Client& c, Popup which);
bool PopupVisible(Client& c, Popup which);
// Shows the window, topmost, at (left, top) in screen twips.
void ShowPopupAt(Client& c, Popup which, float left, float top);

} // namespace qm

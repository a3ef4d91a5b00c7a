// The small windows of the table that other work builds (chat history Talk, quick phrases huifu, sound switches
// VosSet, settlement sheet Score, round list Hero, player card Information) as the main window's handlers touch
// them. Declared weak: until a window exists, hiding it does nothing and it counts as not visible.
#pragma once

namespace qm {

struct Client;

enum class Popup { Talk, huifu, VosSet, Score, Hero, Information };

// Hides the window (creating it hidden when it does not exist yet).
[[gnu::weak]] void HidePopup(Client& c, Popup which);
// Unloads the window (the player card and the boss key's unloads).
[[gnu::weak]] void UnloadPopup(Client& c, Popup which);
[[gnu::weak]] bool PopupVisible(Client& c, Popup which);
// Shows the window, topmost, at (left, top) in screen twips.
[[gnu::weak]] void ShowPopupAt(Client& c, Popup which, float left, float top);
// The settlement sheet of a round, loaded from the round history (toolbar button 5).
[[gnu::weak]] void ShowRoundScore(Client& c, int round);

// Safe callers: a window that is not built yet is a no-op.
void Hide(Client& c, Popup which);
void UnloadWindow(Client& c, Popup which);
bool IsVisible(Client& c, Popup which);

} // namespace qm

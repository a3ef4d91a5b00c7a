// Binds the link's hooks to the main window's controls and the table layer's sound, for the running program.
// The start-up calls it once the window is laid out; tests leave the hooks to their recorders.
#pragma once

namespace qm {

struct Client;

// Every hook that the main window and the table layer can already serve; nothing without a main window.
// Hooks already set are left as they are.
void InstallWindowHooks(Client& c);

} // namespace qm

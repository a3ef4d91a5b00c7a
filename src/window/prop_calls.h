// The item plug-in's members that the main window calls. The bridge is built by the settlement folder; each is
// declared weak here so the window links and runs before it exists (the call then does nothing).
#pragma once

namespace qm {

struct Client;

// PropState from the bridge: above 0 while the plug-in is active.
int PropStateOf(Client& c);

[[gnu::weak]] void PropSetBankState(Client& c, int state); // setbankstate(state)
[[gnu::weak]] void PropUpdataMyProp(Client& c, bool on);   // UpdataMyProp(on)
[[gnu::weak]] void PropFixBuffPos(Client& c);              // FixBuffPos
[[gnu::weak]] void ReleasePropPlugin(Client& c);           // PropPlugin := Nothing

// The safe callers (nothing while the bridge is not linked).
void CallPropSetBankState(Client& c, int state);
void CallPropUpdataMyProp(Client& c, bool on);
void CallPropFixBuffPos(Client& c);
void CallReleasePropPlugin(Client& c);
// SetKeyDown(keyCode) through the link's hook.
void CallPropSetKeyDown(Client& c, int keyCode);
// CloseProp(mode) through the link's hook.
void CallCloseProp(Client& c, int mode);

} // namespace qm

// The item plug-in's members that the main window calls, through the settlement folder's bridge.
#pragma once

namespace qm {

struct Client;

// PropState from the bridge: above 0 while the plug-in is active.
int PropStateOf(Client& c);

void CallPropSetBankState(Client& c, int state);
void CallPropUpdataMyProp(Client& c, bool on);
void CallPropFixBuffPos(Client& c);
void CallReleasePropPlugin(Client& c);
// SetKeyDown(keyCode) through the link's hook.
void CallPropSetKeyDown(Client& c, int keyCode);
// CloseProp(mode) through the link's hook.
void CallCloseProp(Client& c, int mode);

} // namespace qm

// The sound switches window VosSet: music, voices, sound effects and a fourth switch that only marks itself.
// Each switch acts at once; OK keeps the changes, Cancel undoes the switches changed since the window opened.
#pragma once
#include "platform/ui/control_array.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace qm {

struct Client;

constexpr int SwitchMusic = 0;
constexpr int SwitchVoice = 1;
constexpr int SwitchEffects = 2;
constexpr int SwitchOther = 3;

class VosSetForm : public plat::Form {
public:
    explicit VosSetForm(plat::Desktop& desktop);
    plat::ControlArray<plat::Image> Command1; // (0) OK, (1) Cancel
    plat::ControlArray<plat::Image> Command2; // the four switches; 1..3 loaded at run time
    plat::ControlArray<plat::Image> Image1;   // the design picture left of each switch
};

// The window, made (not yet loaded) on first use with its events wired.
VosSetForm& VosSetWindow(Client& c);

void VosSet_Form_Load(Client& c);
void VosSet_Command2_Click(Client& c, int index);
void VosSet_Command1_Click(Client& c, int index);

} // namespace qm

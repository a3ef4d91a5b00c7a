// The player card Information: a seated player's record beside the seat while the pointer rests on the seat's
// avatar or labels; hidden by the next pointer movement over the table.
#pragma once
#include <string>

#include "platform/ui/control_array.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace qm {

struct Client;
struct PlayerRec;

class InformationForm : public plat::Form {
public:
    explicit InformationForm(plat::Desktop& desktop);
    plat::Label Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8, Label9;
    plat::ControlArray<plat::Label> Inf;
};

// The window, made (not yet loaded) on first use with its events wired.
InformationForm& InformationWindow(Client& c);

void Information_Form_Load(Client& c);
// MainForm.Tou_MouseMove(Index): shows the card of view position `index` (0..3). Nid, Cash and Level pass on here.
void Tou_MouseMove(Client& c, int index);

// The nine values of the card, in row order.
std::string PlayerCardValue(const PlayerRec& p, int row);
// A Double in its standard text form (up to 15 significant digits).
std::string DoubleText(double v);

} // namespace qm

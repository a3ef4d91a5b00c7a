// Form1, the importer's only window: a title label and the button that tries the write again.
#pragma once
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "regimport/importer.h"

namespace qm {

class Form1 : public plat::Form {
public:
    // Wires the importer's window hooks (caption, unload, message box) to this form and its desktop.
    Form1(plat::Desktop& desktop, Importer& importer);

    plat::Label lMessage;
    plat::CommandButton cmdReg;

private:
    Importer& importer_;
};

} // namespace qm

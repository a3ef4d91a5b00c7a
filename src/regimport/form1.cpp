#include "regimport/form1.h"

#include "platform/ui/desktop.h"
#include "platform/ui/message_box.h"

namespace qm {

Form1::Form1(plat::Desktop& desktop, Importer& importer)
    : plat::Form(desktop, "Form1"), lMessage(*this, "lMessage"), cmdReg(*this, "cmdReg"), importer_(importer) {
    // Twips, 15 to a pixel: a 320 x 160 pixel window in the middle of the screen.
    SetCaption("Register");
    Move((desktop.ScreenWidthTwips() - 4800) / 2, (desktop.ScreenHeightTwips() - 2400) / 2, 4800, 2400);
    lMessage.Move(240, 240, 4320, 480);
    lMessage.SetAlignment(2);
    lMessage.SetFontSize(12);
    cmdReg.Move(1440, 1080, 1920, 600);
    cmdReg.SetCaption("导入注册表");

    OnLoad = [this] { Form_Load(importer_); };
    OnActivate = [this] { Form_Activate(importer_); };
    cmdReg.OnClick = [this] { cmdReg_Click(importer_); };
    // Closing the window after a refused write ends the program, as closing its last form does. After a clean
    // write the form unloads on its way to the success message, and the program ends after that message.
    OnUnload = [this](int&) {
        if (importer_.ErrorCount != 0) GetDesktop().GetLoop().Quit();
    };
    FinishDesign();

    importer_.SetMessageCaption = [this](const std::string& text) { lMessage.SetCaption(text); };
    importer_.UnloadForm = [this] { Unload(); };
    importer_.MsgBox = [this](const std::string& prompt, const std::string& title, int buttons) {
        return plat::MsgBox(GetDesktop(), prompt, buttons, title);
    };
}

} // namespace qm

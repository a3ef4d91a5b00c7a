// The two windows that confirm leaving the table: frmExit (toolbar exit, frame close button, Esc) and
// frmOtherExit (not enough coins, table closed). Both lead back to the idle hall state.
#pragma once
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace qm {

struct Client;

inline constexpr const char* ExitQuestion = "您真的要退出吗？";
inline constexpr const char* ExitWarning = "游戏正在进行，逃跑会扣分！";

class FrmExit : public plat::Form {
public:
    explicit FrmExit(plat::Desktop& desktop);
    plat::Label Label1;
    plat::Label Label2;
    plat::Image pbCloseMe;
    plat::Image pbCancel;
};

class FrmOtherExit : public plat::Form {
public:
    explicit FrmOtherExit(plat::Desktop& desktop);
    plat::Label Label1;
    plat::Image imgOK;
    plat::Image imgCancel;
};

// The windows, made on first use with their events wired.
FrmExit& ExitWindow(Client& c);
FrmOtherExit& OtherExitWindow(Client& c);
// Unloads a window only when it exists and is loaded (a window never made has nothing to unload).
void UnloadExitWindow(Client& c);
void UnloadOtherExitWindow(Client& c);
bool ExitWindowVisible(Client& c);

void frmExit_Form_Load(Client& c);
void frmExit_pbCancel_Click(Client& c);
void frmExit_pbCloseMe_Click(Client& c);
void frmOtherExit_Form_Load(Client& c);
void frmOtherExit_imgCancel_Click(Client& c);
void frmOtherExit_imgOK_Click(Client& c);

// Shows frmOtherExit with its notice (the dispatcher's not-enough-coins and table-closed commands).
void ShowOtherExit(Client& c, const std::string& text);

} // namespace qm

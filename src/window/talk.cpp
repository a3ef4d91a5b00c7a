/*
 * Builds the chat-history window and keeps its newest row in view. TalkWindow creates the form on
 * first use and stores it in c.small.Talk. The handlers and the two history functions then reach
 * it through that call, except the load handler, which needs the pointer to be set already.
 */
#include "window/talk.h"

#include "client/client.h"
#include "platform/ui/keys.h"
#include "table/design_pictures.h"
#include "table/general.h"
#include "window/small_windows.h"

namespace qm {

TalkForm::TalkForm(plat::Desktop& desktop)
    : plat::Form(desktop, "Talk"), Text1(*this, "Text1"), Label1(*this, "Label1") {
    SetCaption("聊天记录");
    SetBorderless(true);
    SetShowInTaskbar(false);
    SetBackColor(plat::RGB(24, 64, 40));
    // Sizes are written as pixels times 15 to get twips, so the form is 4950 by 3000.
    Move(0, 0, 330 * 15, 200 * 15);
    Text1.Move(6 * 15, 22 * 15, 318 * 15, 172 * 15);
    Text1.SetFontSize(9);
    Label1.SetBackStyle(0);
    Label1.SetForeColor(plat::RGB(255, 255, 255));
    Label1.SetFontSize(9);
    Label1.SetAlignment(2);
    Label1.Move(290 * 15, 4 * 15, 34 * 15, 16 * 15);
    Label1.SetCaption("关闭");
    FinishDesign();
}

TalkForm& TalkWindow(Client& c) {
    auto& w = c.small.Talk;
    if (!w) {
        w = std::make_unique<TalkForm>(*c.platform.desktop);
        w->OnLoad = [&c] { Talk_Form_Load(c); };
        w->Label1.OnClick = [&c] { Talk_Label1_Click(c); };
        w->Text1.OnKeyDown = [&c](int& keyCode, int) { Talk_Text1_KeyDown(c, keyCode); };
    }
    return *w;
}

void Talk_Form_Load(Client& c) {
    c.small.Talk->SetOpacity(200);
}

void Talk_Label1_Click(Client& c) {
    TalkWindow(c).Hide();
}

void Talk_Text1_KeyDown(Client& c, int keyCode) {
    auto& alt = c.window.AltCState;
    // The two flags latch separately and any other key clears both, so Alt and C count in either
    // order as long as nothing comes between them.
    if (keyCode == plat::vbKeyMenu)
        alt[0] = 1;
    else if (keyCode == plat::vbKeyC)
        alt[1] = 1;
    else
        alt[0] = alt[1] = 0;
    if (alt[0] == 1 && alt[1] == 1) {
        // Cleared before hiding, or the next Alt or C alone would complete the pair again.
        alt[0] = alt[1] = 0;
        TalkWindow(c).Hide();
    }
}

void ScrollChatHistory(Client& c) {
    plat::ListBox& list = TalkWindow(c).Text1;
    // With 12 rows the top index becomes 11; an empty list is skipped because it would give -1.
    if (list.ListCount() > 0) list.SetTopIndex(list.ListCount() - 1);
}

void AddChatHistoryLine(Client& c, const std::string& line) {
    AddWrapped(TalkWindow(c).Text1, line, ChatHistoryColumns);
    ScrollChatHistory(c);
}

} // namespace qm

// The chat-history window Talk: the sent and received chat lines, a close label, and the Alt-then-C shortcut
// that hides it.
#pragma once
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace qm {

struct Client;

// Columns of a history row; a double-byte character counts two.
constexpr int ChatHistoryColumns = 44;
// The history is emptied at the next key press in the chat box once it holds more lines than this.
constexpr int ChatHistoryMaxLines = 100;

class TalkForm : public plat::Form {
public:
    explicit TalkForm(plat::Desktop& desktop);
    plat::ListBox Text1;
    plat::Label Label1;
};

// The window, made (not yet loaded) on first use with its events wired.
TalkForm& TalkWindow(Client& c);

void Talk_Form_Load(Client& c);
void Talk_Label1_Click(Client& c);
void Talk_Text1_KeyDown(Client& c, int keyCode);

// Adds a line to the history in rows of 44 columns and scrolls to the newest row.
void AddChatHistoryLine(Client& c, const std::string& line);
// Scrolls the history to its last row.
void ScrollChatHistory(Client& c);

} // namespace qm

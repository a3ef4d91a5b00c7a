// The quick-phrase window huifu: the player's own phrases from chat.txt in the program folder (List1) and the
// fourteen built-in phrases that come with a recorded voice (List2); a double click sends the phrase as a chat
// line. The two quick-phrase buttons of the table open it on one list, switch lists and close it.
#pragma once
#include "link/receive.h"
#include <array>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace qm {

struct Client;

inline constexpr const char* PhraseFileName = "chat.txt";
inline constexpr const char* PhraseSection = "chat";

// The built-in phrases in list order, and the phrase number each sends (4 is never sent).
inline constexpr std::array<const char*, 14> BuiltinPhrases = {"想跑了是吧,全国都解放了!",
                                                               "别磨叽了,快打!",
                                                               "要不我先睡一觉?",
                                                               "快点!",
                                                               "愣嘛神,相面了?",
                                                               "嘛钱不钱的，乐呵乐呵得了!",
                                                               "打大不打小，打小胡不了!",
                                                               "水上后门 -都是对儿!",
                                                               "满把十三不靠!",
                                                               "全是字儿了!",
                                                               "混都浆了!",
                                                               "会玩吗?净放生张!",
                                                               "吊了?",
                                                               "还玩吗?别过话!"};
constexpr int BuiltinPhraseNumber(int row) {
    return row <= 3 ? row : row + 1;
}
// Chat kinds of Arg(0): ChatCustomPhrase and ChatBuiltinPhrase (link/receive.h).
// Arg(2) of a built-in phrase: the voice letter "a".
constexpr int BuiltinVoiceLetter = 97;

class HuifuForm : public plat::Form {
public:
    explicit HuifuForm(plat::Desktop& desktop);
    plat::ListBox List1;
    plat::ListBox List2;
    plat::Label Label1;
};

// The window, made (not yet loaded) on first use with its events wired.
HuifuForm& HuifuWindow(Client& c);
// The phrase count of chat.txt's "num": its numeric value rounded half to even, 0 for text that is no number,
// at most 32767 (the loading loop's counter).
int PhraseCount(const std::string& num);

void huifu_Form_Load(Client& c);
void huifu_Label1_Click(Client& c);
void huifu_List1_DblClick(Client& c);
void huifu_List2_DblClick(Client& c);
void imgword1_Click(Client& c);
void imgword2_Click(Client& c);
void imgword1_MouseMove(Client& c);
void imgword2_MouseMove(Client& c);

// Item `index` (0-based) of List1 (list 1) or List2 (list 2); "" outside.
std::string QuickPhraseText(Client& c, int list, int index);

} // namespace qm

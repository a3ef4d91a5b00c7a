/*
 * Fills the two phrase lists, places their window over the table and turns a double click into a
 * chat command. Both lists end in SendPhrase, which treats the phrase like a typed line: a whisper
 * prefix waiting in the chat box directs it to one seat and is used up by it. The two table
 * buttons share ImgwordClick. The lists are filled when the window loads, so code that reads them
 * must have it loaded first.
 */
#include "window/huifu.h"

#include <cctype>
#include <cmath>

#include "client/client.h"
#include "platform/core/files.h"
#include "platform/core/process.h"
#include "platform/core/runtime_error.h"
#include "platform/core/text.h"
#include "table/ini_file.h"
#include "table/layout.h"
#include "table/packet.h"
#include "table/pictures.h"
#include "table/sound.h"
#include "window/chat_input.h"
#include "window/popups.h"
#include "window/small_windows.h"

namespace qm {

namespace {

void DesignList(plat::ListBox& list) {
    list.Move(6 * 15, 22 * 15, 248 * 15, 212 * 15);
    list.SetFontSize(10);
}

// VB's Val: the number at the start of the text (blanks skipped), 0 when there is none.
double LeadingNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    std::string digits;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) digits += text[i++];
    bool any = false;
    bool point = false;
    // Takes digits and at most one point: "12.5.3" stops at the second point and gives 12.5, and
    // "1e3" stops at the letter and gives 1.
    for (; i < text.size(); ++i) {
        const char ch = text[i];
        if (std::isdigit(static_cast<unsigned char>(ch))) {
            any = true;
            digits += ch;
        } else if (ch == '.' && !point) {
            point = true;
            digits += ch;
        } else {
            break;
        }
    }
    // A sign or point without a digit, such as "-", is no number.
    if (!any) return 0;
    return std::strtod(digits.c_str(), nullptr);
}

// `list` is 1 for the player's own phrases and 2 for the built-in ones. `number` is the row
// counted from 1 for an own phrase, and the number of the recorded clip for a built-in one.
void SendPhrase(Client& c, int list, const std::string& phrase, int number) {
    MainForm& f = MainFormOf(c);
    WindowState& w = c.window;
    CommandRecord cmd;
    cmd.Cmd = CmdChat;
    cmd.Seat = c.table.SeatView[0].SeatFlag;
    cmd.Arg[0] = static_cast<Integer>(list == 1 ? ChatCustomPhrase : ChatBuiltinPhrase);
    cmd.Arg[2] = static_cast<Integer>(list == 1 ? 0 : BuiltinVoiceLetter);
    cmd.Arg[3] = static_cast<Integer>(number);
    // This test comes before the voice, the clearing and the hiding, so a refused whisper leaves
    // the phrase window open and plays nothing.
    if (RefuseWhisperWithoutTarget(c, f.Chat.Text())) return;
    if (list == 2 && c.sound.VoiceOn != 0) {
        // The own voice plays before the command is queued.
        StopWave(c);
        PlayWave(c, VoicePath(c, 0, "a" + std::to_string(number)), false);
        SetWaveVolume(c, 3000);
    }
    int seat = 0;
    // The box must be read before it is emptied below: its prefix is what makes the line a whisper
    // and yields the seat. The command itself carries no text, only the seat, the kind and the
    // numbers; the line goes into ChatText.
    w.ChatText = ChatLineToSend(c, f.Chat.Text(), phrase, seat);
    cmd.Arg[1] = static_cast<Integer>(seat);
    f.Chat.SetText("");
    // Cleared together with the box, so that the next line is not taken for a whisper.
    w.WhisperPrefix.clear();
    SendCommand(c, cmd);
    HuifuWindow(c).Hide();
    if (list == 1) {
        try {
            f.Chat.SetFocus();
        } catch (const plat::RuntimeError&) {
            // A hidden chat box cannot take the focus.
        }
    }
}

// Button 1 stands for List1 and button 2 for List2. A hidden window opens on the button's list, a
// window showing the other list switches, and one already showing this list closes.
void ImgwordClick(Client& c, int button) {
    if (PopupVisible(c, Popup::Talk)) HidePopup(c, Popup::Talk);
    HuifuForm& h = HuifuWindow(c);
    plat::ListBox& own = button == 1 ? h.List1 : h.List2;
    plat::ListBox& other = button == 1 ? h.List2 : h.List1;
    if (!h.Visible()) {
        MainForm& f = MainFormOf(c);
        h.SetVisible(true);
        h.SetTopmost(true);
        // The centre of the main window is the starting place and remains only for a scale above
        // 1. At scale 1 the offsets are shares of the table picture, so a Pic1 height of 9000 puts
        // the top 5940 below the picture's top; below 1 they are shares of the whole window.
        h.Move(f.Left() + (f.Width() - h.Width()) / 2, f.Top() + (f.Height() - h.Height()) / 2);
        const Single scale = c.window.ScaleX;
        if (scale == 1.0f) {
            h.SetTop(f.Top() + f.Pic1.Top() + 0.66f * f.Pic1.Height());
            h.SetLeft(f.Left() + f.Pic1.Left() + 0.30f * f.Pic1.Width());
        } else if (scale < 1.0f) {
            h.SetTop(f.Top() + f.Pic1.Top() + 0.60f * f.Height());
            h.SetLeft(f.Left() + f.Pic1.Left() + 0.27f * f.Width());
        }
        own.SetVisible(true);
        other.SetVisible(false);
        if (button == 2) h.Show();
        return;
    }
    if (own.Visible()) {
        h.Hide();
    } else {
        own.SetVisible(true);
        other.SetVisible(false);
    }
}

} // namespace

HuifuForm::HuifuForm(plat::Desktop& desktop)
    : plat::Form(desktop, "huifu"), List1(*this, "List1"), List2(*this, "List2"), Label1(*this, "Label1") {
    SetCaption("快捷短语");
    SetBorderless(true);
    SetShowInTaskbar(false);
    SetBackColor(plat::RGB(24, 64, 40));
    Move(0, 0, 260 * 15, 240 * 15);
    DesignList(List1);
    DesignList(List2);
    Label1.SetBackStyle(0);
    Label1.SetForeColor(plat::RGB(255, 255, 255));
    Label1.SetFontSize(9);
    Label1.SetAlignment(2);
    Label1.Move(220 * 15, 4 * 15, 34 * 15, 16 * 15);
    Label1.SetCaption("关闭");
    FinishDesign();
}

HuifuForm& HuifuWindow(Client& c) {
    auto& w = c.small.huifu;
    if (!w) {
        w = std::make_unique<HuifuForm>(*c.platform.desktop);
        w->OnLoad = [&c] { huifu_Form_Load(c); };
        w->Label1.OnClick = [&c] { huifu_Label1_Click(c); };
        w->List1.OnDblClick = [&c] { huifu_List1_DblClick(c); };
        w->List2.OnDblClick = [&c] { huifu_List2_DblClick(c); };
    }
    return *w;
}

int PhraseCount(const std::string& num) {
    // With the default rounding mode "2.5" gives 2, "3.5" gives 4 and "0.5" gives 0. A negative
    // number also ends as 0, and the cap is applied before the cast, so a huge number cannot
    // overflow the int.
    const double n = std::nearbyint(LeadingNumber(num));
    if (!(n > 0)) return 0;
    return n > 32767 ? 32767 : static_cast<int>(n);
}

void huifu_Form_Load(Client& c) {
    HuifuForm& h = *c.small.huifu;
    h.SetOpacity(200);
    classIniFile ini;
    ini.SetINIFileName(c.platform.process->ProgramFolder() / PhraseFileName);
    // Without the file the own list stays empty and the built-in list is still filled.
    if (plat::FileExists(ini.INIFileName())) {
        // Key i goes to row i - 1. A row is added for each number up to the count, whatever the
        // key holds, so the row and the key number stay in step.
        const int num = PhraseCount(ini.GetIniKey(PhraseSection, "num"));
        for (int i = 1; i <= num; ++i)
            h.List1.AddItem(ini.GetIniKey(PhraseSection, std::to_string(i)));
    }
    for (int row = 1; row <= static_cast<int>(BuiltinPhrases.size()); ++row) {
        h.List2.AddItem(BuiltinPhrases[static_cast<std::size_t>(row - 1)]);
        // The item data keeps the row counted from 1, from which the double click derives the
        // phrase number.
        h.List2.SetItemData(h.List2.NewIndex(), row);
    }
}

void huifu_Label1_Click(Client& c) {
    HuifuWindow(c).Hide();
}

void huifu_List1_DblClick(Client& c) {
    plat::ListBox& list = HuifuWindow(c).List1;
    const int row = list.ListIndex();
    // ListIndex is -1 when no row is selected.
    if (row < 0) return;
    SendPhrase(c, 1, list.List(row), row + 1);
}

void huifu_List2_DblClick(Client& c) {
    plat::ListBox& list = HuifuWindow(c).List2;
    const int row = list.ListIndex();
    if (row < 0) return;
    // The fourth row sends 5, because number 4 is left out, and the last row, 14, sends 15.
    SendPhrase(c, 2, list.List(row), BuiltinPhraseNumber(static_cast<int>(list.ItemData(row))));
}

void imgword1_Click(Client& c) {
    ImgwordClick(c, 1);
}

void imgword2_Click(Client& c) {
    ImgwordClick(c, 2);
}

void imgword1_MouseMove(Client& c) {
    // Mouse moves arrive in a stream; the flag lets only the first one load the hover picture.
    if (c.window.Word1Hover != 0) return;
    LoadGifResource(501, "GIF", MainFormOf(c).imgword1);
    c.window.Word1Hover = -1;
}

void imgword2_MouseMove(Client& c) {
    if (c.window.Word2Hover != 0) return;
    LoadGifResource(503, "GIF", MainFormOf(c).imgword2);
    c.window.Word2Hover = -1;
}

std::string QuickPhraseText(Client& c, int list, int index) {
    HuifuForm& h = HuifuWindow(c);
    // The lists are empty until the load handler has run, so a window that was never opened is
    // loaded here first.
    h.EnsureLoaded();
    return list == 1 ? h.List1.List(index) : list == 2 ? h.List2.List(index) : std::string();
}

} // namespace qm

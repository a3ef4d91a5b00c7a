/*
 * Stores each finished settlement sheet in the history file, loads it back, and runs the hero
 * board from which a hand is picked. SaveRoundRecord copies the lists of the live ScoreForm under
 * keys built by the small key helpers, and LoadRoundRecord reads the same keys back into that same
 * window. On the board one row number stands for one hand across Num and the four Grade lists. A
 * click aligns the five lists; a double click turns the row into a hand number through Num and
 * opens that hand's sheet.
 */
#include "settle/round_history.h"

#include <memory>
#include <vector>

#include "client/client.h"
#include "platform/core/ini.h"
#include "platform/core/process.h"
#include "platform/core/runtime_error.h"
#include "platform/core/text.h"
#include "platform/ui/desktop.h"
#include "settle/score_forms.h"
#include "settle/settle_state.h"
#include "settle/settlement.h"
#include "table/ini_file.h"
#include "table/pictures.h"

namespace qm {

namespace {

// More lines than any sheet has: a count beyond it is a damaged file, not a sheet.
constexpr long kMaxStoredLines = 4096;

std::string Section(Integer n) {
    return "juNum:" + std::to_string(n);
}
std::string NameKey(int i) {
    return "name( " + std::to_string(i) + " )";
}
std::string PicKey(int i) {
    return "PicIndex( " + std::to_string(i) + " )";
}
std::string CountKey(int j) {
    return "count( " + std::to_string(j) + " )";
}
std::string LineKey(int j, int k) {
    return CountKey(j) + "( " + std::to_string(k) + " )";
}
std::string ColourKey(int i) {
    return CountKey(i) + " ForeColor";
}

// A line break or NUL in a value would be refused by the profile functions and lose the line; a blank keeps it.
std::string OneLine(std::string s) {
    for (char& ch : s)
        if (ch == '\r' || ch == '\n' || ch == '\0') ch = ' ';
    return s;
}

// A whole decimal number (a sign allowed), or false.
bool ParseLong(const std::string& s, long long& out) {
    // Eighteen characters cannot overflow a long long, so the sum below needs no check. Blanks and
    // a leading plus sign fail, and `out` is left untouched on failure.
    if (s.empty() || s.size() > 18) return false;
    std::size_t i = s[0] == '-' ? 1 : 0;
    if (i >= s.size()) return false;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    out = s[0] == '-' ? -v : v;
    return true;
}

classIniFile HistoryFile(const Client& c) {
    classIniFile ini;
    ini.SetINIFileName(RoundHistoryPath(c));
    return ini;
}

void ShowAvatar(Client& c, plat::Image& im, const std::string& picIndex) {
    long long n = -1;
    // The avatar table is indexed with 0 to 19; other text, like a failed load, gives an empty
    // picture rather than the previous player's.
    if (!ParseLong(picIndex, n) || n < 0 || n > 19) {
        im.SetPicture(plat::Picture{});
        return;
    }
    const std::string& entry = c.pictures.AvatarPictures[static_cast<int>(n)];
    if (entry.empty() || LoadGifResource(entry, "GIF", im) == 0) im.SetPicture(plat::Picture{});
}

void ClearSheet(ScoreForm& s) {
    for (int j = 0; j <= 7; ++j)
        s.State[j].Clear();
}

// The list holds exactly `count` lines: blanks added, or lines removed from its end.
void FitLines(plat::ListBox& list, int count) {
    while (list.ListCount() < count)
        list.AddItem(" ");
    while (list.ListCount() > count)
        list.RemoveItem(list.ListCount() - 1);
}

// Selection and top row of `from` given to `to` where it has such rows.
void FollowSelection(const plat::ListBox& from, plat::ListBox& to) {
    const int row = from.ListIndex();
    if (row < to.ListCount()) to.SetListIndex(row);
    const int top = from.TopIndex();
    if (top < to.ListCount()) to.SetTopIndex(top);
}

// Setting a list's row fires its Click; without this the lists would hand their old scroll position back.
struct SyncGuard {
    explicit SyncGuard(bool& flag) : flag_(flag) { flag_ = true; }
    // Runs on every way out of the handler, an exception included, so the flag cannot stay set and
    // block later clicks.
    ~SyncGuard() { flag_ = false; }
    SyncGuard(const SyncGuard&) = delete;
    SyncGuard& operator=(const SyncGuard&) = delete;
    bool& flag_;
};

// The hand named in the Num row of `row`; 0 for no row.
Integer HandOfRow(HeroForm& h, int row) {
    if (row < 0 || row >= h.Num.ListCount()) return 0;
    long long n = 0;
    // Rows are padded with blanks on the left (RightAlign in settlement.cpp), hence the Trim. The
    // upper bound keeps the cast to Integer from changing the number.
    if (!ParseLong(plat::Trim(h.Num.List(row)), n) || n < 0 || n > 32767) return 0;
    return static_cast<Integer>(n);
}

void OpenHand(Client& c, int row) {
    HeroForm* h = HeroWindow(c);
    ScoreForm* s = ScoreWindow(c);
    if (h == nullptr || s == nullptr) return;
    s->SetTopmost(true);
    CentreOverTable(c, *s);
    // With no usable row HandOfRow gives 0; LoadRoundRecord then changes nothing and the sheet
    // opens with what it already holds.
    LoadRoundRecord(c, HandOfRow(*h, row));
    s->Show();
}

// The handlers keep references to the client and the board, so the client must outlive the board
// it owns.
void InstallHeroEvents(Client& c, HeroForm& h) {
    h.OnLoad = [&c, &h] {
        h.SetOpacity(200);
        h.SetWindowState(plat::vbNormal);
        CentreOverTable(c, h);
        // Scrolls each score list to its newest row, since new hands are added at the end. An
        // empty list has no row to scroll to.
        for (int i = 0; i <= 3; ++i)
            if (h.Grade[i].ListCount() > 0) h.Grade[i].SetTopIndex(h.Grade[i].ListCount() - 1);
    };
    // The board has no border or title bar to grab, so pressing the mouse on the form itself
    // starts the move.
    h.OnMouseDown = [&h](int, int, float, float) {
        h.GetDesktop().ReleaseCapture();
        h.BeginWindowDrag();
    };
    h.Image1.OnClick = [&h] { h.Hide(); };
    h.Num.OnClick = [&c] { Hero_Num_Click(c); };
    h.Num.OnDblClick = [&c] { Hero_Num_DblClick(c); };
    h.Grade.OnClick = [&c](int index) { Hero_Grade_Click(c, index); };
    h.Grade.OnDblClick = [&c](int index) { Hero_Grade_DblClick(c, index); };
}

} // namespace

std::filesystem::path RoundHistoryPath(const Client& c) {
    if (c.platform.process == nullptr) return {};
    return c.platform.process->ProgramFolder() / "info.qv";
}

void SaveRoundRecord(Client& c, Integer n) {
    ScoreForm* s = ScoreWindow(c);
    if (s == nullptr || c.platform.process == nullptr) return;
    // The whole sheet in memory first, then one replace of the file: a write per key would read, rewrite and
    // sync the whole (growing) history each time.
    const std::string section = Section(n);
    std::vector<plat::ProfileEntry> record;
    auto put = [&](std::string key, std::string value) {
        record.push_back({section, std::move(key), std::move(value)});
    };
    for (int i = 0; i <= 3; ++i) {
        put(NameKey(i), OneLine(c.seats.PlayerInfo[i].Name));
        put(PicKey(i), OneLine(c.seats.PlayerInfo[i].PicIndex));
    }
    for (int j = 0; j <= 7; ++j) {
        const plat::ListBox& list = s->State[j];
        // The count is written for an empty list too. Loading can then tell a list with 0 lines
        // from a hand that was not stored, and it reads no line keys beyond the count.
        put(CountKey(j), std::to_string(list.ListCount()));
        for (int k = 0; k < list.ListCount(); ++k)
            put(LineKey(j, k), OneLine(list.List(k)));
    }
    for (int i = 0; i <= 3; ++i)
        put(ColourKey(i), std::to_string(s->ID[i].ForeColor()));
    HistoryFile(c).WriteIniKeys(record);
}

void LoadRoundRecord(Client& c, Integer n) {
    if (n == 0) return;
    ScoreForm* s = ScoreWindow(c);
    if (s == nullptr || c.platform.process == nullptr) return;
    const classIniFile ini = HistoryFile(c);
    const std::string section = Section(n);
    for (int i = 0; i <= 3; ++i) {
        s->ID[i].SetCaption(ini.GetIniKey(section, NameKey(i)));
        const std::string pic = ini.GetIniKey(section, PicKey(i));
        if (!pic.empty()) ShowAvatar(c, s->Tou[i], pic);
    }
    for (int j = 0; j <= 3; ++j)
        s->State[j].Clear();
    for (int j = 0; j <= 7; ++j) {
        long long count = 0;
        // A hand that is not (wholly) in the file shows an empty sheet, never another hand's lines.
        if (!ParseLong(ini.GetIniKey(section, CountKey(j)), count) || count < 0 || count > kMaxStoredLines) {
            ClearSheet(*s);
            return;
        }
        plat::ListBox& list = s->State[j];
        // Lists 4 to 7 were not cleared above, so the row count is adjusted first and each row is
        // then overwritten by index.
        FitLines(list, static_cast<int>(count));
        for (int k = 0; k < count; ++k) {
            const std::string line = ini.GetIniKey(section, LineKey(j, k));
            // An empty value still replaces the row, because the row may hold text from the sheet
            // shown before.
            list.SetList(k, line.empty() ? " " : line);
        }
    }
    for (int i = 0; i <= 3; ++i) {
        long long colour = 0;
        // Colours are limited to 24 bits; with anything else the label keeps the colour it has.
        if (ParseLong(ini.GetIniKey(section, ColourKey(i)), colour) && colour >= 0 && colour <= 0xFFFFFF)
            s->ID[i].SetForeColor(static_cast<plat::Color>(colour));
    }
}

void ShowRoundScore(Client& c, int round) {
    ScoreForm* s = ScoreWindow(c);
    if (s == nullptr) return;
    LoadRoundRecord(c, static_cast<Integer>(round));
    CentreOverTable(c, *s);
    s->Show();
}

HeroForm* HeroWindow(Client& c) {
    if (!c.settle.Hero) {
        // The handlers are wired once, right after creation. The close button only hides the
        // board, so its rows survive until ClearRoundBoards.
        c.settle.Hero = std::make_unique<HeroForm>(*c.platform.desktop);
        InstallHeroEvents(c, *c.settle.Hero);
    }
    return c.settle.Hero.get();
}

void ClearRoundBoards(Client& c) {
    HeroForm* h = HeroWindow(c);
    if (h == nullptr) return;
    h->Num.Clear();
    for (int i = 0; i <= 3; ++i) {
        h->Grade[i].Clear();
        h->sumScore[i].SetCaption("");
    }
}

void Hero_Num_Click(Client& c) {
    HeroForm* h = HeroWindow(c);
    // HeroSyncing is set when another list's handler caused this click; returning here stops the
    // lists from driving each other.
    if (h == nullptr || c.settle.HeroSyncing) return;
    SyncGuard guard(c.settle.HeroSyncing);
    for (int i = 0; i <= 3; ++i)
        FollowSelection(h->Num, h->Grade[i]);
}

void Hero_Grade_Click(Client& c, int index) {
    HeroForm* h = HeroWindow(c);
    if (h == nullptr || index < 0 || index > 3 || c.settle.HeroSyncing) return;
    SyncGuard guard(c.settle.HeroSyncing);
    const plat::ListBox& from = h->Grade[index];
    FollowSelection(from, h->Num);
    for (int i = 0; i <= 3; ++i)
        if (i != index) FollowSelection(from, h->Grade[i]);
}

void Hero_Num_DblClick(Client& c) {
    HeroForm* h = HeroWindow(c);
    if (h != nullptr) OpenHand(c, h->Num.ListIndex());
}

void Hero_Grade_DblClick(Client& c, int index) {
    HeroForm* h = HeroWindow(c);
    if (h == nullptr || index < 0 || index > 3) return;
    OpenHand(c, h->Grade[index].ListIndex());
}

} // namespace qm

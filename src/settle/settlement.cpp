/*
 * Turns the figures of a finished hand into the settlement sheet and books the result.
 * CurrentSettlementFigures copies what is needed out of the client, SettlementLines makes four
 * columns of text from that copy alone, and BuildSettlementText puts them into the window.
 * ShowSettlement then appends the totals, updates coins, points and win counts, fills the hero
 * board and saves the sheet to the history. The text must be built before the totals are shown,
 * because both work on the same lists and Cash labels.
 */
#include "settle/settlement.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "client/client.h"
#include "link/countdown.h"
#include "platform/core/runtime_error.h"
#include "platform/core/text.h"
#include "platform/ui/desktop.h"
#include "settle/prop_bridge.h"
#include "settle/round_history.h"
#include "settle/score_forms.h"
#include "settle/settle_state.h"
#include "table/pictures.h"
#include "table/tile_flight.h"
#include "table/tiles.h"
#include "window/popups.h"

namespace qm {

namespace {

constexpr plat::Color kBlack = 0;
constexpr plat::Color kGreen = 0xFF00;
constexpr int kKeyF1 = 112;

std::string Num(std::int64_t v) {
    return std::to_string(v);
}

// ---- the regional lines ----

struct Derived {
    int D = 0;          // dealer view; 0 when none is marked
    std::int64_t Z = 2; // dealer unit
    std::array<std::int64_t, 4> P{};
};

bool CountsAsDealer(const SettlementFigures& f, int v) {
    return f.Dealer[v] != 0;
}

void OpeningBlock(const SettlementFigures& f, SettlementText& out) {
    for (int v = 0; v <= 3; ++v) {
        auto& col = out.Lines[v];
        col.push_back("初始：" + f.Cash[v]);
        col.push_back("房间底金： " + Num(f.RoomBase) + " 金币");
        col.push_back(" -------------------  ");
        col.push_back("");
    }
}

void DrawnHandBlock(const SettlementFigures& f, SettlementText& out) {
    if (f.DrawFlag != 1) return;
    for (int v = 0; v <= 3; ++v) {
        out.Lines[v].push_back("黄庄");
        out.Lines[v].push_back(" ");
    }
}

// If several views carry -1, the last one is returned; with none the result is 0, the same as for
// a dealer at view 0.
int DealerBlock(const SettlementFigures& f, SettlementText& out) {
    int d = 0;
    for (int v = 0; v <= 3; ++v)
        if (f.Dealer[v] == -1) {
            out.Lines[v].push_back("         庄家   ");
            d = v;
        }
    return d;
}

void DealerPullBlock(const SettlementFigures& f, SettlementText& out) {
    for (int v = 0; v <= 3; ++v) {
        auto& col = out.Lines[v];
        switch (f.LaZhuang[v]) {
        case 1:
            col.push_back("拉庄 ");
            col.push_back(" ");
            break;
        case 2:
            col.push_back("拉庄 ");
            col.push_back("再拉一下");
            break;
        case 3:
            // SettlementLines derives the dealer unit from this mark, so this block has to run
            // before that.
            out.ZuoZhuang[v] = 1;
            col.push_back("坐庄");
            break;
        default:
            col.push_back(" ");
            // The dealer already has the title line from DealerBlock, so one blank brings it to
            // the same two lines as the others.
            if (f.Dealer[v] != -1) col.push_back(" ");
            break;
        }
    }
}

// Each view that is not the dealer gets base × pull factor × dealer unit, and the dealer's line
// shows the negated sum. With base 10, unit 4 and factors 1, 2 and 4 the lines read 40, 80 and
// 160, and the dealer's -280.
void ChanBlock(const SettlementFigures& f, const Derived& d, SettlementText& out) {
    if (f.ChanFlag == 0) return;
    std::int64_t sum = 0;
    for (int v = 0; v <= 3; ++v) {
        if (f.Dealer[v] != 0) continue;
        const std::int64_t u = d.P[v] * d.Z;
        out.Lines[v].push_back("  铲了：" + Num(f.RoomBase * u) + "金币");
        out.Lines[v].push_back(" ");
        sum += u;
    }
    out.Lines[d.D].push_back("  铲了：-" + Num(f.RoomBase * sum) + "金币");
    out.Lines[d.D].push_back(" ");
}

void WinningHandBlock(const SettlementFigures& f, SettlementText& out) {
    for (int v = 0; v <= 3; ++v) {
        if (f.HandScore[v] <= 0) continue;
        const std::string name = plat::Trim(HandName(f.HuFlags[v]));
        if (name.empty()) continue;
        for (int w = 0; w <= 3; ++w)
            out.Lines[w].push_back(name + "：" + Num(f.RoomBase * f.HandScore[w]) + "金币");
        return;
    }
}

// One kong: the owner's line, then the payers' in view order.
void KongLines(const SettlementFigures& f, const Derived& d, int owner, Integer rank, Integer suit,
               const std::string& label, std::int64_t m, SettlementText& out) {
    const std::string name = TileName(rank, suit);
    const std::int64_t B = f.RoomBase;
    std::array<std::int64_t, 4> pays{};
    std::int64_t receives = 0;
    // A dealer's kong is paid by each other view according to that view's own pull factor. With
    // base 10, m 1, unit 2 and factors 1, 1 and 2 the payments are 20, 20 and 40, so the dealer
    // receives 80.
    if (CountsAsDealer(f, owner)) {
        for (int x = 0; x <= 3; ++x) {
            if (x == d.D) continue;
            receives += B * m * d.Z * d.P[x];
            if (x != owner) pays[x] = B * m * d.Z * d.P[x];
        }
    } else {
        // For another owner the dealer pays base × m × unit × the owner's factor, and the two
        // remaining views pay a plain base × m each, hence the + 2. With base 10, m 2, unit 2 and
        // factor 2 that is 80 + 20 + 20 = 120.
        receives = B * m * (d.Z * d.P[owner] + 2);
        for (int x = 0; x <= 3; ++x) {
            if (x == owner) continue;
            pays[x] = CountsAsDealer(f, x) ? B * m * d.Z * d.P[owner] : B * m;
        }
    }
    out.Lines[owner].push_back(" " + name + label + Num(receives) + "金币");
    for (int x = 0; x <= 3; ++x)
        if (x != owner) out.Lines[x].push_back(" " + name + label + "-" + Num(pays[x]) + "金币");
}

bool IsWild(const SettlementFigures& f, Integer rank, Integer suit) {
    for (Integer w : f.WildTiles)
        if (suit * 16 + rank == w) return true;
    return false;
}

// Reads three groups of rank and suit pairs from a view's KongTable row: 10 to 17, 1 to 8 and 19
// to 26. The first and last groups count where the rank is above 0, the middle one where
// SettleKongs is above 0. Each group goes through all views before the next, which keeps lines of
// one kind together on the sheet.
void KongBlock(const SettlementFigures& f, const Derived& d, SettlementText& out) {
    for (int v = 0; v <= 3; ++v)
        for (int k = 0; k <= 3; ++k) {
            const Integer rank = f.KongTable[v][10 + 2 * k];
            if (rank > 0) KongLines(f, d, v, rank, f.KongTable[v][11 + 2 * k], "开杠：", 1, out);
        }
    for (int v = 0; v <= 3; ++v)
        for (int k = 1; k <= 4; ++k)
            if (f.SettleKongs[v][k] > 0)
                KongLines(f, d, v, f.KongTable[v][2 * k - 1], f.KongTable[v][2 * k], "杠：", 1, out);
    for (int v = 0; v <= 3; ++v)
        for (int k = 0; k <= 3; ++k) {
            const Integer rank = f.KongTable[v][19 + 2 * k];
            const Integer suit = f.KongTable[v][20 + 2 * k];
            if (rank <= 0) continue;
            if (IsWild(f, rank, suit))
                KongLines(f, d, v, rank, suit, "金杠：", 8, out);
            else
                KongLines(f, d, v, rank, suit, "暗杠：", 2, out);
        }
}

// ---- the sheet ----

double Points(double sum) {
    // A total below 0 becomes 1, while exactly 0 stays 0: 30 points and a score of -50 give 1.
    return sum < 0 ? 1.0 : sum;
}

// Numbers of the plug-in's colour suffix: digits only, blanks around allowed.
bool ParseColour(const std::string& text, long long& out) {
    const std::string t = plat::Trim(text);
    if (t.empty() || t.size() > 12) return false;
    std::size_t i = 0;
    bool negative = false;
    if (t[0] == '-' || t[0] == '+') {
        negative = t[0] == '-';
        i = 1;
    }
    if (i >= t.size()) return false;
    long long v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        v = v * 10 + (t[i] - '0');
    }
    out = negative ? -v : v;
    return true;
}

// Empty pieces are kept: "a||b" gives three items, a trailing bar adds an empty last one, and an
// empty string gives a single empty item.
std::vector<std::string> SplitBar(const std::string& s) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = s.find('|', start);
        if (bar == std::string::npos) {
            items.push_back(s.substr(start));
            return items;
        }
        items.push_back(s.substr(start, bar - start));
        start = bar + 1;
    }
}

// Runs after ShowSettlement has booked the round score, so only the extra amount is added to coins
// and session score here. With a round score of 100 and 30 extra, RoundScore ends at 130 and the
// session score has grown by 130 in all. The booking happens even without a window, and the
// emptied fields keep a later call from adding the same coins again.
void PropBlock(Client& c, ScoreForm* s, int v) {
    SettleState& S = c.settle;
    if (S.PropLines[v].empty()) return;
    auto add = [&](const std::string& line) {
        if (s != nullptr) s->State[v].AddItem(line);
    };
    add("");
    for (const std::string& item : SplitBar(S.PropLines[v])) {
        const std::size_t len = plat::Len(item);
        long long colour = -1;
        const bool number = ParseColour(plat::Right(item, 8), colour);
        // The item "abc00000255" sets colour 255 and is shown as "abc". The colour belongs to the
        // whole list, so the last valid one decides how the column looks.
        if (number && colour >= 0 && colour <= 0xFFFFFF && s != nullptr)
            s->State[v].SetForeColor(static_cast<plat::Color>(colour));
        // An item whose colour part is not a number is shown whole.
        add(number && len >= 8 ? plat::Left(item, len - 8) : item);
    }
    add("");
    const std::int64_t extra = S.PropScore[v];
    c.link.RoundScore[v] += extra;
    c.table.Player[v].Coins += static_cast<double>(extra);
    c.link.SessionScore[v] += static_cast<double>(extra);
    S.PropScore[v] = 0;
    S.PropLines[v].clear();
}

void LoadAvatarByIndex(Client& c, plat::Image& im, const std::string& picIndex) {
    long long n = -1;
    if (!ParseColour(picIndex, n) || n < 0 || n > 19) {
        im.SetPicture(plat::Picture{});
        return;
    }
    const std::string& entry = c.pictures.AvatarPictures[static_cast<int>(n)];
    if (entry.empty() || LoadGifResource(entry, "GIF", im) == 0) im.SetPicture(plat::Picture{});
}

template <typename F> void IgnoringErrors(F&& step) {
    try {
        step();
    } catch (const plat::RuntimeError&) {
    }
}

// Each step is wrapped on its own, so a window that fails to minimise does not keep the later
// steps from running.
void ScoreBossKey(Client& c) {
    IgnoringErrors([&] {
        if (c.settle.Score) c.settle.Score->SetWindowState(plat::vbMinimized);
    });
    IgnoringErrors([&] { MainFormOf(c).SetWindowState(plat::vbMinimized); });
    IgnoringErrors([&] {
        UnloadPopup(c, Popup::Talk);
        UnloadPopup(c, Popup::huifu);
        UnloadPopup(c, Popup::Information);
    });
    IgnoringErrors([&] { MinimizeHallWindow(c); });
}

void InstallScoreEvents(Client& c, ScoreForm& s) {
    s.OnLoad = [&c, &s] {
        s.SetOpacity(200);
        CentreOverTable(c, s);
    };
    s.OnMouseDown = [&s](int, int, float, float) {
        s.GetDesktop().ReleaseCapture();
        s.BeginWindowDrag();
    };
    s.Image1.OnClick = [&s] { s.Hide(); };
    s.OnKeyDown = [&c](int& keyCode, int) {
        if (keyCode == kKeyF1) ScoreBossKey(c);
    };
}

} // namespace

// Each of the four numbers packs two values, number / 16 and number % 16, and each value selects a
// word. For {0, 17, 16, 16} the quotients give 素的, 混吊 and 捉五 and the remainder of 17 gives 本, so
// the name is "素的混吊捉五本". A quotient of 1 to 3 in the first number returns a fixed name and skips
// the rest.
std::string HandName(const std::array<Integer, 4>& hu) {
    auto high = [&](int g) { return hu[g] / 16; };
    auto low = [&](int g) { return hu[g] % 16; };
    switch (high(0)) {
    case 2:
        return "天胡";
    case 1:
        return "地胡";
    case 3:
        return "抢胡";
    default:
        break;
    }
    std::string name;
    switch (low(0)) {
    case 3:
        name = "诈胡: ";
        break;
    case 2:
        name = "暗杠杠开";
        break;
    case 1:
        name = "杠开";
        break;
    default:
        break;
    }
    // Trimming before each word drops the blank that ends "诈胡: ", so a following 捉五 gives "诈胡:捉五".
    // Without a following word the blank stays, and WinningHandBlock trims it.
    auto append = [&](const char* word) { name = plat::Trim(name) + word; };
    if (high(1) == 1) append("素的");
    if (high(2) == 2)
        append("双混吊");
    else if (high(2) == 1)
        append("混吊");
    if (high(3) == 1) append("捉五");
    if (low(2) == 1) {
        if (low(1) == 1) append("本混");
        append("龙");
    } else if (low(1) == 1) {
        append("本");
    }
    if (low(3) == 1) append("提溜");
    return name;
}

SettlementText SettlementLines(const SettlementFigures& f) {
    SettlementText out;
    out.ZuoZhuang = f.ZuoZhuang;
    OpeningBlock(f, out);
    DrawnHandBlock(f, out);
    Derived d;
    d.D = DealerBlock(f, out);
    DealerPullBlock(f, out);
    // The unit is 2, or 4 when the dealer's mark is 1. It reads out.ZuoZhuang rather than
    // f.ZuoZhuang to include a mark that DealerPullBlock has just set.
    d.Z = 2 + 2 * static_cast<std::int64_t>(out.ZuoZhuang[d.D]);
    for (int x = 0; x <= 3; ++x) {
        // The dealer decisions only ever store the states 0..3.
        const Integer pull = f.LaZhuang[x];
        // States 0, 1, 2 and 3 give the factors 1, 2, 4 and 8; the range test keeps other values
        // from being used as a shift count.
        d.P[x] = pull >= 0 && pull <= 3 ? (std::int64_t{1} << pull) : 1;
    }
    ChanBlock(f, d, out);
    WinningHandBlock(f, out);
    KongBlock(f, d, out);
    return out;
}

SettlementFigures CurrentSettlementFigures(const Client& c) {
    const LinkState& L = c.link;
    const TableState& t = c.table;
    SettlementFigures f;
    f.RoomBase = L.RoomBase;
    f.DrawFlag = L.DrawFlag;
    f.ChanFlag = L.ChanFlag;
    for (int v = 0; v <= 3; ++v) {
        f.Dealer[v] = t.SeatView[v].Dealer;
        f.LaZhuang[v] = L.LaZhuang[v];
        f.ZuoZhuang[v] = L.ZuoZhuang[v];
        f.HandScore[v] = L.SeatScore(v, 1);
        for (int g = 0; g <= 3; ++g)
            f.HuFlags[v][g] = L.HuFlags(v, g);
        for (int k = 0; k <= 26; ++k)
            f.KongTable[v][k] = t.KongTable(v, k);
        for (int k = 1; k <= 4; ++k)
            f.SettleKongs[v][k] = L.SettleKongs(v, k);
        f.WildTiles[v] = t.WildTiles[v];
        // Taken from the label on the main window, so it is the balance as shown before
        // ShowSettlement writes the new one.
        f.Cash[v] = MainFormOf(c).Cash[v].Caption();
    }
    return f;
}

std::string MoneyText(double amount) {
    char buf[64];
    // Whole amounts below 1e15 print without exponent or decimals; others get up to 15 significant
    // digits, as 1234.5 does. Negative zero would print as "-0", which is corrected below.
    if (amount == std::floor(amount) && std::fabs(amount) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", amount);
    else
        std::snprintf(buf, sizeof buf, "%.15g", amount);
    std::string s = buf;
    if (s == "-0") s = "0";
    return s;
}

std::string RightAlign(const std::string& text, Integer width) {
    const auto len = static_cast<Integer>(plat::Len(text));
    if (len >= width) return text;
    return std::string(static_cast<std::size_t>(width - len), ' ') + text;
}

std::string UnitWord(Integer unit) {
    return unit == 1 ? "金币" : "金条";
}

ScoreForm* ScoreWindow(Client& c) {
    if (!c.settle.Score) {
        c.settle.Score = std::make_unique<ScoreForm>(*c.platform.desktop);
        InstallScoreEvents(c, *c.settle.Score);
    }
    return c.settle.Score.get();
}

void CentreOverTable(Client& c, plat::Form& form) {
    const MainForm& m = MainFormOf(c);
    form.SetTop(m.Top() + m.Pic1.Top() + (m.Pic1.Height() - form.Height()) / 2);
    form.SetLeft(m.Left() + m.Pic1.Left() + (m.Pic1.Width() - form.Width()) / 2);
}

void BuildSettlementText(Client& c) {
    ScoreForm* s = ScoreWindow(c);
    if (s != nullptr)
        for (int j = 0; j <= 7; ++j)
            s->State[j].Clear();
    const SettlementText text = SettlementLines(CurrentSettlementFigures(c));
    for (int v = 0; v <= 3; ++v) {
        c.link.ZuoZhuang[v] = text.ZuoZhuang[v];
        if (s == nullptr) continue;
        for (const std::string& line : text.Lines[v])
            s->State[v].AddItem(line);
    }
}

// Changes the player records as well as the sheet, so it must run once per hand: a second call
// would add RoundScore to coins and session score again and count another win or loss. It appends
// to the lists as BuildSettlementText left them.
void ShowSettlement(Client& c) {
    LinkState& L = c.link;
    TableState& t = c.table;
    ScoreForm* s = ScoreWindow(c);
    HeroForm* h = HeroWindow(c);
    auto add = [&](int j, const std::string& line) {
        if (s != nullptr) s->State[j].AddItem(line);
    };
    auto count = [&](int j) { return s != nullptr ? s->State[j].ListCount() : 0; };

    if (h != nullptr) h->Num.AddItem(RightAlign(std::to_string(L.JuNum), 12));

    // If several views have a positive score, the highest view number is taken; with none, Winner
    // stays negative.
    if (t.Winner < 0)
        for (int v = 0; v <= 3; ++v)
            if (L.RoundScore[v] > 0) t.Winner = v;

    for (int v = 0; v <= 3; ++v) {
        if (L.DiceDouble != 0 || L.WealthFactor != 0) add(v, "小计:" + Num(L.Subtotal[v]) + "金币");
        if (L.DiceDouble != 0) add(v, "骰子加倍 ×" + MainFormOf(c).lblDifen.Caption());
        if (L.WealthFactor != 0) add(v, "财富加倍 ×" + L.WealthRate);
    }

    std::array<int, 4> n{};
    int nmax = 0;
    std::array<std::string, 4> unit;
    for (int v = 0; v <= 3; ++v) {
        PlayerRec& p = t.Player[v];
        const double score = static_cast<double>(L.RoundScore[v]);
        L.SessionScore[v] += score;
        p.Coins += score;
        // Coins stop at 0, but the session score keeps the full loss.
        if (p.Coins < 0) p.Coins = 0;
        // A round score of 0 is decided by ScoreTotal: above 0 counts as a win, otherwise as a
        // loss.
        if (L.RoundScore[v] > 0)
            ++p.Wins;
        else if (L.RoundScore[v] < 0)
            ++p.Losses;
        else if (t.SeatView[v].ScoreTotal > 0)
            ++p.Wins;
        else
            ++p.Losses;
        p.Points = Points(p.Points + score);
        add(v, std::string(24, '='));
        // Counted right after the separator line, so n[v] - 1 is the separator's row; the padding
        // in the last loop relies on that.
        n[v] = count(v);
        if (n[v] > nmax) nmax = n[v];
        unit[v] = UnitWord(L.SeatScore(v, 13));
        add(v, "");
        add(v, " 总分:" + Num(t.SeatView[v].ScoreTotal) + unit[v]);
        add(v, "");
        add(v, L.Capped[v] == 1 ? "灵活封顶" : "");
    }

    for (int v = 0; v <= 3; ++v) {
        add(v, L.RoundScore[v] > 0 ? L.WinnerLine : " ");
        add(v, "");
    }

    for (int v = 0; v <= 3; ++v) {
        if (s != nullptr) s->State[v].SetForeColor(kBlack);
        // Comes before the lines below because it can change RoundScore, Coins and SessionScore,
        // which they print.
        PropBlock(c, s, v);
        MainFormOf(c).Cash[v].SetCaption(MoneyText(t.Player[v].Coins) + unit[v]);
        const std::string final = "最终分：" + Num(L.RoundScore[v]) + unit[v];
        add(v, final);
        add(v + 4, final);
        if (h != nullptr) {
            h->Grade[v].AddItem(RightAlign(Num(L.RoundScore[v]), 9) + unit[v]);
            h->sumScore[v].SetCaption(MoneyText(L.SessionScore[v]) + unit[v]);
        }
        // Inserts blanks above the separator until it sits on row nmax in each column. With n 20
        // and nmax 23, four blanks go in at rows 19 to 22 and the separator moves from row 19 to
        // 23; the longest column gets one blank and its separator also lands on 23.
        if (s != nullptr)
            for (int k = 0; k <= nmax - n[v]; ++k)
                s->State[v].AddItem("", n[v] - 1 + k);
    }

    if (s != nullptr) {
        s->Load();
        for (int v = 0; v <= 3; ++v) {
            LoadAvatarByIndex(c, s->Tou[v], c.seats.PlayerInfo[v].PicIndex);
            s->ID[v].SetCaption(c.seats.PlayerInfo[v].Name);
        }
        if (MainFormOf(c).WindowState() != plat::vbMinimized) {
            CentreOverTable(c, *s);
            s->Show();
        }
    }

    MainForm& f = MainFormOf(c);
    f.Sysmsg[0].Clear();
    f.Sysmsg[0].AddItem("请点击【继续】按钮继续游戏！");
    c.window.AnNiuLocked[2] = false;
    L.HallInGame = 0;
    c.seats.ReadyClicked = 0;
    L.TableReset = 0;
    f.Sysmsg[1].Clear();
    f.Sysmsg[1].AddItem("游戏将在15秒内开始");
    L.HoldDispatch = 0;

    if (L.Watching == 0) StartReadyCountdown(c);

    // Saving copies the lists and label colours as they stand, so it follows the last change to
    // the sheet.
    SaveRoundRecord(c, L.JuNum);

    if (L.ClosePropAfterSettle == -1) {
        if (PropActive(c)) CloseProp(c, 0);
        L.PropSettlePhase = 0;
    } else {
        L.PropSettlePhase = 2;
    }
}

void ClearScoreLists(Client& c, int view) {
    if (view < 0 || view > 3) return;
    ScoreForm* s = ScoreWindow(c);
    if (s == nullptr) return;
    s->State[view].Clear();
    s->State[view + 4].Clear();
}

void ShowScoreSheet(Client& c) {
    ScoreForm* s = ScoreWindow(c);
    if (s == nullptr) return;
    CentreOverTable(c, *s);
    s->Show();
}

void ShowHeroBoard(Client& c) {
    HeroForm* h = HeroWindow(c);
    if (h == nullptr) return;
    CentreOverTable(c, *h);
    h->Show();
}

void SetBoardSeat(Client& c, int view, int avatar, const std::string& nickname, bool scoreAvatar, bool scoreName) {
    if (view < 0 || view > 3) return;
    ScoreForm* s = ScoreWindow(c);
    HeroForm* h = HeroWindow(c);
    const std::string index = std::to_string(avatar);
    // The sheet's tag gets the index in any case, while its picture and name change only when the
    // flags ask for it; the hero board takes both without a flag.
    if (s != nullptr) s->Tou[view].SetTag(index);
    if (h != nullptr) {
        LoadAvatarByIndex(c, h->Tou[view], index);
        h->ID[view].SetCaption(nickname);
    }
    if (s != nullptr && scoreAvatar) LoadAvatarByIndex(c, s->Tou[view], index);
    if (s != nullptr && scoreName) s->ID[view].SetCaption(nickname);
}

void StartReadyCountdown(Client& c) {
    LinkState& L = c.link;
    L.ReadyTimerOn = true;
    L.ReadyTimerTicks = 0;
    L.Countdown = 15;
    SetCountdown(c, "15", kGreen);
    ShowCountdown(c, true);
}

// The order matters: building clears the lists and reads the old balance from the Cash labels,
// while ShowSettlement appends to those lists and overwrites the labels.
void ShowSettlementSheet(Client& c) {
    BuildSettlementText(c);
    ShowSettlement(c);
}

} // namespace qm

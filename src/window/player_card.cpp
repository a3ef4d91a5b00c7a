/*
 * Shows a seated player's record as a card of nine rows beside the seat under the pointer. The
 * form is made on first use, finishes its value labels in its load event and is then kept and
 * refilled for later looks. The row number ties the parts together: it selects the caption, the
 * height on the card and the value, so a change to the row order has to be made in the captions
 * and in PlayerCardValue alike.
 */
#include "window/player_card.h"

#include <cstdio>

#include "client/client.h"
#include "platform/core/vb.h"
#include "table/design_pictures.h"
#include "table/layout.h"
#include "table/pictures.h"
#include "window/small_windows.h"

namespace qm {

namespace {

// In row order. The spaces inside the shorter captions spread them to about the width of the
// four-character ones.
constexpr const char* Captions[9] = {"玩家昵称", "性    别", "所 在 地", "积    分", "信 用 度",
                                     "登录次数", "掉线次数", "胜场次数", "败场次数"};

void DesignCaption(plat::Label& lb, int row) {
    lb.SetBackStyle(0);
    lb.SetFontName("宋体");
    lb.SetFontSize(14.25f);
    lb.SetFontBold(true);
    // Rows are 480 twips apart: row 0 at 600, row 8 at 600 + 3840 = 4440, which ends at 4725
    // within the card's height of 4965. Row 0 starts 30 further left than the others.
    lb.Move(row == 0 ? 330 : 360, 600 + 480 * row, 1260, 285);
    lb.SetCaption(Captions[row]);
}

} // namespace

InformationForm::InformationForm(plat::Desktop& desktop)
    : plat::Form(desktop, "Information"), Label1(*this, "Label1"), Label2(*this, "Label2"), Label3(*this, "Label3"),
      Label4(*this, "Label4"), Label5(*this, "Label5"), Label6(*this, "Label6"), Label7(*this, "Label7"),
      Label8(*this, "Label8"), Label9(*this, "Label9"), Inf(*this, "Inf") {
    SetCaption("玩家信息");
    SetBorderless(true);
    SetShowInTaskbar(false);
    Move(0, 0, 3300, 4965);
    SetPicture(DecodeResourcePicture(design::PlayerCardBackground, design::DesignPictureType));
    plat::Label* captions[9] = {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6, &Label7, &Label8, &Label9};
    for (int row = 0; row <= 8; ++row) {
        DesignCaption(*captions[row], row);
        plat::Label& value = Inf.Design(row);
        value.Move(1920, 600 + 480 * row, 1020, 225);
    }
    FinishDesign();
}

InformationForm& InformationWindow(Client& c) {
    auto& w = c.small.Information;
    if (!w) {
        w = std::make_unique<InformationForm>(*c.platform.desktop);
        // The capture refers to the client itself, not to this function's parameter, so it stays
        // good after the return for as long as the client lives.
        w->OnLoad = [&c] { Information_Form_Load(c); };
    }
    return *w;
}

void Information_Form_Load(Client& c) {
    InformationForm& card = *c.small.Information;
    card.SetOpacity(200);
    for (int row = 0; row <= 8; ++row) {
        plat::Label& value = card.Inf[row];
        // With automatic sizing the label follows its text, so the width given in the constructor
        // does not limit a long nickname.
        value.SetAutoSize(true);
        value.SetFontSize(12);
        value.SetBackStyle(0);
    }
}

std::string DoubleText(double v) {
    char buf[32];
    // Fifteen digits hide binary rounding: 0.1 + 0.2 gives "0.3". From 1e15 upwards the text turns
    // to exponent form, "1e+15". The longest result, with sign, point and exponent, fits well
    // within the 32 bytes.
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

std::string PlayerCardValue(const PlayerRec& p, int row) {
    switch (row) {
    case 0:
        return p.Nickname;
    case 1:
        return p.Sex != 0 ? "男" : "女";
    case 2:
        return p.LocationText;
    case 3:
        return DoubleText(p.Points);
    case 4:
        return DoubleText(p.Credit);
    case 5:
        return std::to_string(p.Logins);
    case 6:
        return std::to_string(p.Drops);
    case 7:
        return std::to_string(p.Wins);
    case 8:
        return std::to_string(p.Losses);
    default:
        return {};
    }
}

void Tou_MouseMove(Client& c, int index) {
    if (index < 0 || index > 3) return;
    InformationForm& card = InformationWindow(c);
    // The first look at the card loads it.
    card.EnsureLoaded();
    // A card already showing is left as it is, even for another seat; it must be hidden before a
    // new seat's record can appear.
    if (card.Visible()) return;
    const PlayerRec& p = c.table.Player[index];
    // An empty nickname marks a seat with nobody to show.
    if (p.Nickname.empty()) return;
    MainForm& f = MainFormOf(c);
    const double left = static_cast<double>(f.Left()) + f.Pic1.Left();
    const double top = static_cast<double>(f.Top()) + f.Pic1.Top();
    const double height = f.Pic1.Height();
    if (index == 0) {
        card.SetLeft(static_cast<float>(left));
        // With a table 11520 twips high, 0.42 puts the top at 4838 and the bottom at 9803, above
        // the player's own avatar at 668 * 15 = 10020. On a scaled-down table the card keeps its
        // size, so it has to start higher, at 0.3.
        card.SetTop(static_cast<float>(top + (c.window.ScaleX < 1 ? 0.3 : 0.42) * height));
    } else {
        card.SetTop(static_cast<float>(top + 0.11 * height));
        // The left, top and right seats' cards stand at 0, 1/3 and 2/3 of the table's width.
        card.SetLeft(
            static_cast<float>(left + static_cast<double>(plat::IntDiv((index - 1) * double(f.Pic1.Width()), 3))));
    }
    for (int row = 0; row <= 8; ++row)
        card.Inf[row].SetCaption(PlayerCardValue(p, row));
    // Shown last, once the place and the values are set, so the previous player's record is never
    // seen.
    card.SetVisible(true);
}

} // namespace qm

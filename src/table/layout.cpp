#include "table/layout.h"

#include "client/client.h"
#include "platform/core/runtime_error.h"
#include "table/pictures.h"

namespace qm {

namespace {

// Reference pixels of the 1024 x 768 design, scaled; handed to the controls unrounded.
struct Scale {
    float sx, sy;
    float x(float v) const { return v * sx; }
    float y(float v) const { return v * sy; }
    bool small() const { return sx < 1.0f; }
};

Scale ScaleOf(const Client& c) {
    return {c.window.ScaleX, c.window.ScaleY};
}

void LoadEntry(const std::string& entry, plat::Image& target) {
    LoadGifResource(entry, "GIF", target);
}

void FrontAndHide(plat::Control& ctl) {
    ctl.ZOrder(0);
    ctl.SetVisible(false);
}

} // namespace

void LayoutTable(Client& c) {
    MainForm& f = MainFormOf(c);
    const Scale s = ScaleOf(c);

    c.link.JoinPending = -1;

    // Wild-tile panel: each piece is placed relative to the frame or its left neighbour.
    f.Ombrel.Move(s.x(840), s.y(96), s.x(165), s.y(129));
    f.QVP_Image.Move(f.Ombrel.Left() + s.x(24), f.Ombrel.Top() + s.y(60), s.x(41), s.y(53));
    FrontAndHide(f.QVP_Image);
    f.QV_Image[0].Move(f.QVP_Image.Left() + s.x(41), f.Ombrel.Top() + s.y(60), s.x(41), s.y(53));
    FrontAndHide(f.QV_Image[0]);
    f.QV_Image[1].Move(f.QV_Image[0].Left() + s.x(41), f.Ombrel.Top() + s.y(60), s.x(41), s.y(53));
    FrontAndHide(f.QV_Image[1]);
    f.imgTol.Move(f.Ombrel.Left() + s.x(24), f.Ombrel.Top() + s.y(28), s.x(121), s.y(89));
    FrontAndHide(f.imgTol);

    // Avatars: the own seat at the bottom left, the other three in a row along the top.
    f.Tou[0].Move(s.x(10), s.y(668), s.x(85), s.y(90));
    for (int i = 1; i <= 3; ++i) {
        plat::Image& t = f.Tou.Load(i);
        t.SetWidth(s.x(70));
        t.SetHeight(s.y(62));
        t.SetVisible(true);
    }
    f.Tou[1].Move(s.x(7), s.y(15));
    f.Tou[2].Move(s.x(350), s.y(15));
    f.Tou[3].Move(s.x(693), s.y(15));

    // Toolbar.
    for (int i = 1; i <= 8; ++i) {
        plat::Image& b = f.AnNiu.Load(i);
        b.SetVisible(true);
        b.ZOrder(0);
    }
    for (int i = 0; i <= 8; ++i) {
        c.window.AnNiuLocked[i] = false;
        c.window.AnNiuHover[i] = false;
        plat::Image& b = f.AnNiu[i];
        b.SetWidth(s.x(i == 0 ? 50 : 60));
        b.SetHeight(s.y(30));
        LoadEntry(c.pictures.ButtonPictures[i <= 2 ? 2 * i : 2 * i + 2], b);
    }
    c.window.AnNiuLocked[2] = true; // the ready button ignores clicks until the table asks for it
    auto place = [](plat::Image& b, float left, float top) {
        b.SetTop(top);
        b.SetLeft(left);
    };
    place(f.AnNiu[0], s.x(573), s.y(730));
    place(f.AnNiu[1], s.x(648), s.y(699));
    for (int i = 2; i <= 4; ++i)
        place(f.AnNiu[i], f.AnNiu[i - 1].Left() + s.x(70), f.AnNiu[i - 1].Top());
    place(f.AnNiu[5], f.AnNiu[1].Left(), f.AnNiu[1].Top() + s.y(32));
    for (int i = 6; i <= 8; ++i)
        place(f.AnNiu[i], f.AnNiu[i - 1].Left() + s.x(70), f.AnNiu[i - 1].Top());

    // Seat labels.
    for (int i = 1; i <= 3; ++i) {
        f.Nid.Load(i).SetVisible(true);
        f.Cash.Load(i).SetVisible(true);
        f.Level.Load(i).SetVisible(true);
        if (s.small()) {
            f.Cash[i].SetFontSize(8);
            f.Level[i].SetFontSize(8);
            f.Level[0].SetFontSize(8);
        }
    }

    c.link.SeatDrawPending = 0;
    LayoutSeatInfo(c);

    // Ready marks keep their designed size.
    for (int i = 1; i <= 3; ++i)
        f.OK.Load(i).SetVisible(false);
    f.OK[0].Move(s.x(460), s.y(630));
    f.OK[1].Move(s.x(60), c.window.ScaleY < 1.0f ? s.y(260) : s.y(310));
    f.OK[2].Move(s.x(460), s.y(88));
    f.OK[3].Move(s.x(900), s.y(280));

    // Chan bubbles beside the avatars of views 1..3; square, both sides from the horizontal scale.
    for (int i = 3; i <= 5; ++i) {
        plat::Image& sp = f.Speak.Load(i);
        sp.SetWidth(s.x(81));
        sp.SetHeight(s.x(81));
        sp.SetStretch(true);
        sp.SetVisible(false);
        f.Words.SetVisible(false);
    }
    f.Speak[3].Move(s.x(8), s.y(310));
    f.Speak[4].Move(f.Tou[2].Left(), f.Tou[2].Top() + f.Tou[2].Height());
    f.Speak[5].Move(s.x(936), s.y(280));

    // Dealer decision: buttons 0 and 1 are alternatives at one place, 2 stands beside them.
    for (int i = 0; i <= 1; ++i) {
        plat::Image& z = f.operZ[i];
        z.Move(s.x(430), s.y(461), s.x(66), s.y(38));
        z.SetStretch(true);
        z.SetVisible(false);
        z.SetEnabled(false);
    }
    f.operZ[2].Move(f.operZ[0].Left() + f.operZ[0].Width() + s.x(5), s.y(461), s.x(66), s.y(38));
    f.operZ[2].SetStretch(true);
    f.operZ[2].SetVisible(false);
    f.operZ[2].SetEnabled(false);

    c.link.HandInProgress = 0;
    c.link.ClosePropAfterSettle = 0;
    c.link.PropSettlePhase = 0;

    if (s.small()) {
        f.Bank.SetWidth(f.Bank.Width() * s.sx);
        f.Bank.SetHeight(f.Bank.Height() * s.sy);
    }
    f.Bank.Move(s.x(699), s.y(658));
    f.Bank.SetVisible(true);
    f.Bank.ZOrder(0);

    f.imgword1.ZOrder(0);
    f.imgword2.ZOrder(0);
}

void LayoutSeatInfo(Client& c) {
    MainForm& f = MainFormOf(c);
    const Scale s = ScaleOf(c);
    const float lefts[4] = {181, 165, 509, 852};
    const float tops[4][3] = {{700, 724, 744}, {15, 40, 64}, {15, 40, 64}, {15, 40, 64}};
    for (int v = 0; v <= 3; ++v) {
        plat::Label* labels[3] = {&f.Nid[v], &f.Cash[v], &f.Level[v]};
        for (int k = 0; k < 3; ++k) {
            labels[k]->SetTop(s.y(tops[v][k]));
            labels[k]->SetLeft(s.x(lefts[v]));
        }
    }
    f.Location.Move(s.x(760), s.y(668));
    f.imgword1.Move(s.x(640), s.y(659), s.x(57), s.y(13));
    f.imgword2.Move(s.x(640), s.y(675), s.x(57), s.y(13));
    f.imgLocation.SetStretch(true);
    f.imgLocation.Move(s.x(632), s.y(654), s.x(394), s.y(39));
}

void LayoutTable2(Client& c) {
    MainForm& f = MainFormOf(c);
    const Scale s = ScaleOf(c);

    f.ZhiNan.SetVisible(false);

    // Countdown under the dealer plate, wherever the start-up left the plate.
    f.Time_Img.SetWidth(s.x(81));
    f.Time_Img.SetHeight(s.y(38));
    f.Time_Img.SetLeft(f.Host.Left() - s.x(10));
    f.Time_Img.SetTop(f.Host.Top() + f.Host.Height() + s.y(10));
    f.Number.SetWidth(s.x(24));
    f.Number.SetHeight(s.y(24));
    f.Number.SetLeft(f.Time_Img.Left() + s.x(48));
    f.Number.SetTop(f.Time_Img.Top() + s.y(5));
    if (s.small()) {
        f.Time_Img.SetLeft(f.ZhiNan.Left());
        f.Number.SetFontSize(12);
        // The scaled width holds one digit of this font: two must show ("27", not "2").
        f.Number.SetWidth(s.x(32));
        f.Number.SetLeft(f.Time_Img.Left() + s.x(48) + 2);
    }

    // Claim buttons side by side; the chi button's entry names no picture, so it keeps its designed one.
    f.Operation[0].SetTop(s.y(461));
    f.Operation[0].SetLeft(s.x(358));
    for (int i = 1; i <= 4; ++i)
        f.Operation.Load(i);
    for (int i = 0; i <= 4; ++i) {
        plat::Image& op = f.Operation[i];
        op.SetWidth(s.x(50));
        op.SetHeight(s.y(71));
        LoadEntry(c.pictures.OperationPictures[3 * i], op);
        if (i >= 1) {
            op.SetTop(f.Operation[0].Top());
            op.SetLeft(f.Operation[i - 1].Left() + f.Operation[0].Width());
        }
        op.SetEnabled(false);
        op.SetVisible(false);
    }

    // Tile pictures: stay hidden until the wall is placed and built.
    for (int i = 1; i <= 135; ++i)
        f.MJ_Image.Load(i).ZOrder(0);
    f.MJ_Image[0].ZOrder(0);

    // Dice holders.
    for (int i = 1; i <= 15; ++i)
        LoadEntry(c.pictures.DicePictures[i], f.SZ_Image.Load(i));
    LoadEntry(c.pictures.DicePictures[0], f.SZ_Image[0]);

    // Message lists stacked, the chat-history button beside them.
    plat::ListBox& m0 = f.Sysmsg[0];
    plat::ListBox& m1 = f.Sysmsg[1];
    if (!s.small()) {
        m0.SetHeight(13);
        m1.SetHeight(m0.Height());
        m0.SetTop(696);
        m1.SetTop(m0.Top() + m0.Height());
        f.Lbchat.SetHeight(33);
        f.Lbchat.SetWidth(25);
        f.Lbchat.SetTop(694);
        f.Lbchat.SetLeft(594);
    } else {
        m0.SetHeight((s.y(26) + 4) / 2);
        m1.SetHeight(m0.Height());
        m0.SetTop(s.y(696) - 2);
        m1.SetTop(m0.Top() + m0.Height());
        f.Lbchat.SetHeight(s.y(33));
        // Its font does not shrink with the table: "聊天" needs the width of the full-size label.
        f.Lbchat.SetWidth(25);
        f.Lbchat.SetTop(s.y(694));
        f.Lbchat.SetLeft(s.x(594));
    }
    m0.SetWidth(s.x(281));
    m0.SetLeft(s.x(312));
    m1.SetWidth(m0.Width());
    m1.SetLeft(m0.Left());
    m0.SetVisible(true);
    m1.SetVisible(true);

    f.SetFontSize(10);

    f.Chat.SetVisible(true);
    f.Chat.SetHeight(s.y(33));
    f.Chat.SetWidth(s.x(250));
    f.Chat.SetLeft(s.x(312));
    f.Chat.SetTop(s.y(732));

    f.Bird.SetWidth(s.x(82));
    f.Bird.SetHeight(s.y(80));
    f.Bird.SetLeft(s.x(936));
    f.Bird.SetTop(s.y(680));
    f.Bird.SetVisible(true);
    f.Bird.ZOrder(0);

    // The advertisement panel lies over the bird, two pixels in.
    f.WebBrowser1.SetVisible(false);
    f.WebBrowser1.SetTop(f.Bird.Top() + 2);
    f.WebBrowser1.SetLeft(f.Bird.Left() + 2);
    f.WebBrowser1.SetWidth(s.x(82));
    f.WebBrowser1.SetHeight(s.y(80));

    // Multiplier displays.
    const bool sm = s.small();
    f.imgBeishu.SetLeft(s.x(10));
    f.imgBeishu.SetTop(s.y(sm ? 400 : 334));
    FrontAndHide(f.imgBeishu);
    f.lblDifen.SetLeft(s.x(sm ? 74 : 62));
    f.lblDifen.SetTop(s.y(sm ? 403 : 335));
    FrontAndHide(f.lblDifen);
    f.Imgwealth.SetLeft(s.x(10));
    FrontAndHide(f.Imgwealth);
    f.lbwealth.SetLeft(s.x(sm ? 56 : 62));
    f.Imgwealth.SetTop(s.y(sm ? 330 : 280));
    f.lbwealth.SetTop(s.y(282));
    FrontAndHide(f.lbwealth);
    for (int i = 0; i <= 1; ++i) {
        plat::Image& d = f.imgsezi[i];
        d.SetLeft(s.x(i == 0 ? 25 : 55));
        d.SetTop(s.y(sm ? 370 : 310));
        FrontAndHide(d);
    }
    f.lblDifen.SetFontSize(18);
    f.lbwealth.SetFontSize(18);

    // Rule captions.
    for (int i = 0; i <= 2; ++i) {
        f.lbfont[i].SetVisible(false);
        f.lbfont[i].SetTop(s.y(280 + 32 * i));
    }
    for (int i = 0; i <= 2; ++i)
        f.lbfont[i].SetLeft(sm ? s.x(424) - 10 : s.x(424));

    for (int v = 0; v <= 3; ++v)
        c.link.SeatWealthFactor[v] = 0;
}

} // namespace qm

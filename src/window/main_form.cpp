/*
 * Builds the main window at its 1024 x 768 design size: constructs the control tree, then gives
 * the controls their place, start picture or text, and visibility. Nearly everything on the table
 * is a child of Pic1 and is placed in pixels, while the window itself, Pic1, Pic2 and SZ_Image are
 * placed in twips, 15 to a pixel. Two small helpers carry most of the work, one for pictures and
 * one for labels. What depends on the state of a game starts hidden, and control arrays get just
 * their first elements through Design(). No events are attached here.
 */
#include "window/main_form.h"

#include "table/design_pictures.h"
#include "table/pictures.h"

namespace qm {

namespace {

// Reads the picture under the design pictures' own resource type; GifPicture below looks under
// "GIF" instead. An id has to go through the helper that matches its type.
plat::Picture DesignPicture(int id) {
    return DecodeResourcePicture(id, design::DesignPictureType);
}
plat::Picture GifPicture(int id) {
    return DecodeResourcePicture(id, "GIF");
}

// A picture control of the design: stretched to its size, so a move with a size takes effect.
void DesignImage(plat::Image& im, float left, float top, float width, float height, bool visible,
                 plat::Picture pic = {}) {
    im.SetStretch(true);
    // Without a picture argument the control's picture is left alone, so controls such as
    // QVP_Image and Tou(0) start with a place and a size but blank.
    if (!pic.Empty()) im.SetPicture(std::move(pic));
    im.Move(left, top, width, height);
    im.SetVisible(visible);
}

// The table's labels are drawn straight on the felt.
void DesignLabel(plat::Label& lb, float left, float top, float width, float height, bool visible, float points = 9,
                 plat::Color colour = plat::RGB(255, 255, 255)) {
    lb.SetBackStyle(0);
    lb.SetForeColor(colour);
    lb.SetFontSize(points);
    lb.Move(left, top, width, height);
    lb.SetVisible(visible);
}

} // namespace

// C++ constructs the members in the order the header declares them, whatever the order of this
// list. Pic1 must stay declared ahead of the controls that take it as their parent, otherwise they
// would be handed a parent that is not constructed yet.
MainForm::MainForm(plat::Desktop& desktop)
    : plat::Form(desktop, "MainForm"), Pic1(*this, "Pic1"), Pic2(*this, "Pic2"), Ombrel(Pic1, "Ombrel"),
      QVP_Image(Pic1, "QVP_Image"), QV_Image(Pic1, "QV_Image"), imgTol(Pic1, "imgTol"), Tou(Pic1, "Tou"),
      Nid(Pic1, "Nid"), Cash(Pic1, "Cash"), Level(Pic1, "Level"), Location(Pic1, "Location"),
      imgLocation(Pic1, "imgLocation"), imgword1(Pic1, "imgword1"), imgword2(Pic1, "imgword2"), OK(Pic1, "OK"),
      AnNiu(Pic1, "AnNiu"), Bank(Pic1, "Bank"), Host(Pic1, "Host"), Zhuang(Pic1, "Zhuang"), ZhiNan(Pic1, "ZhiNan"),
      Time_Img(Pic1, "Time_Img"), Number(Pic1, "Number"), Speak(Pic1, "Speak"), Words(Pic1, "Words"),
      operZ(Pic1, "operZ"), imgBeishu(Pic1, "imgBeishu"), lblDifen(Pic1, "lblDifen"), Imgwealth(Pic1, "Imgwealth"),
      lbwealth(Pic1, "lbwealth"), imgsezi(Pic1, "imgsezi"), lbfont(Pic1, "lbfont"), LbProp(Pic1, "LbProp"),
      Operation(Pic1, "Operation"), Chi(Pic1, "Chi"), Gang(Pic1, "Gang"), MJ_Image(Pic1, "MJ_Image"),
      Sai_Image(Pic1, "Sai_Image"), Bird(Pic1, "Bird"), Sysmsg(Pic1, "Sysmsg"), Lbchat(Pic1, "Lbchat"),
      Chat(Pic1, "Chat"), WebBrowser1(Pic1, "WebBrowser1"), WebBrowser2(Pic1, "WebBrowser2"),
      SZ_Image(*this, "SZ_Image") {
    SetCaption("VarrowTolvane");
    SetBackColor(plat::RGB(0, 0, 0));
    SetBorderless(true);
    // Twips: 1024 * 15 = 15360 wide and 768 * 15 = 11520 high. Pic1 below gets the same size and
    // so fills the window.
    Move(0, 0, 1024 * 15, 768 * 15);
    SetFontSize(9);

    Pic1.Move(0, 0, 1024 * 15, 768 * 15);
    Pic1.SetBackColor(plat::RGB(0, 96, 48));
    Pic1.SetPicture(DesignPicture(design::TableBackground));
    Pic2.Move(0, 0, 800 * 15, 600 * 15);
    Pic2.SetPicture(DesignPicture(design::TableBackgroundSmall));
    // Pic2 serves as a store for the 800 x 600 background, so it stays out of sight over Pic1.
    Pic2.SetVisible(false);

    // The frame spans 840..1005 across and 96..225 down. The three 41 wide tiles stand edge to
    // edge inside it, at 864, 905 and 946. imgTol covers the same area from 864 to 985, so it and
    // the tiles are alternatives and both start hidden.
    DesignImage(Ombrel, 840, 96, 165, 129, true, DesignPicture(design::WildTilePanel));
    DesignImage(QVP_Image, 864, 156, 41, 53, false);
    DesignImage(QV_Image.Design(0), 905, 156, 41, 53, false);
    DesignImage(QV_Image.Design(1), 946, 156, 41, 53, false);
    DesignImage(imgTol, 864, 124, 121, 89, false, DesignPicture(design::FourWindsWild));

    // Seat 0 is the one seat with designed elements: avatar, name, money and level along the
    // bottom left. The ready mark OK(0) follows the same pattern further down.
    DesignImage(Tou.Design(0), 10, 668, 85, 90, true);
    DesignLabel(Nid.Design(0), 181, 700, 161, 25, true, 10);
    DesignLabel(Cash.Design(0), 181, 724, 161, 17, true);
    DesignLabel(Level.Design(0), 181, 744, 161, 17, true);
    DesignLabel(Location, 760, 668, 161, 25, true, 12);
    DesignImage(imgLocation, 632, 654, 394, 39, true, DesignPicture(design::LocationStrip));
    DesignImage(imgword1, 640, 659, 57, 13, true, GifPicture(500));
    DesignImage(imgword2, 640, 675, 57, 13, true, GifPicture(502));
    DesignImage(OK.Design(0), 460, 630, 41, 49, false, DesignPicture(design::ReadyMark));

    DesignImage(AnNiu.Design(0), 573, 730, 50, 30, true);
    DesignImage(Bank, 704, 656, 54, 31, false, GifPicture(550));

    DesignImage(Host, 16, 192, 71, 25, false, DesignPicture(design::DealerPlate));
    DesignLabel(Zhuang, 55, 196, 60, 18, false, 10, plat::RGB(255, 255, 0));
    DesignImage(ZhiNan, 8, 104, 80, 79, false);
    DesignImage(Time_Img, 6, 227, 81, 38, false, DesignPicture(design::Clock));
    DesignLabel(Number, 54, 232, 24, 24, false, 14, plat::RGB(0, 255, 0));
    Number.SetFontBold(true);

    DesignImage(Speak.Design(0), 8, 64, 81, 81, false, DesignPicture(design::CallBubble1));
    DesignImage(Speak.Design(1), 350, 64, 81, 81, false, DesignPicture(design::CallBubble2));
    DesignImage(Speak.Design(2), 936, 64, 81, 81, false, DesignPicture(design::CallBubble3));
    DesignImage(Words, 20, 80, 56, 40, false);
    // Three buttons of 66 at a step of 71 leave a gap of 5: they stand at 430, 501 and 572.
    for (int i = 0; i <= 2; ++i)
        DesignImage(operZ.Design(i), 430 + 71 * i, 461, 66, 38, false);

    DesignImage(imgBeishu, 10, 334, 50, 28, false, DesignPicture(design::DiceMultiplier));
    DesignLabel(lblDifen, 62, 335, 60, 28, false, 18, plat::RGB(255, 255, 0));
    // The multiplier labels start with the text "1" although they are hidden, so they have a value
    // to show from the start.
    lblDifen.SetCaption("1");
    DesignImage(Imgwealth, 10, 280, 50, 28, false, DesignPicture(design::WealthMultiplier));
    DesignLabel(lbwealth, 62, 282, 60, 28, false, 18, plat::RGB(255, 255, 0));
    lbwealth.SetCaption("1");
    DesignImage(imgsezi.Design(0), 25, 310, 24, 24, false);
    DesignImage(imgsezi.Design(1), 55, 310, 24, 24, false);
    for (int i = 0; i <= 2; ++i)
        DesignLabel(lbfont.Design(i), 424, 280 + 32 * i, 176, 24, false, 14);
    DesignLabel(LbProp, 312, 640, 280, 18, false);

    DesignImage(Operation.Design(0), 358, 461, 50, 71, false, DesignPicture(design::ChiButton));
    // Six pictures edge to edge from 358 to 646. The five of Gang below start at the same left and
    // top with the same size, so the two rows lie over each other and must not be shown together.
    for (int i = 0; i <= 5; ++i)
        DesignImage(Chi.Design(i), 358 + 48 * i, 380, 48, 78, false);
    for (int i = 0; i <= 4; ++i)
        DesignImage(Gang.Design(i), 358 + 48 * i, 380, 48, 78, false);

    // One tile picture is designed, holding resource TileResourceBase + 8; its 41 x 57 size is the
    // design size of a tile on the table.
    DesignImage(MJ_Image.Design(0), 0, 0, 41, 57, false, GifPicture(TileResourceBase + 8));
    DesignImage(Sai_Image.Design(0), 400, 344, 50, 50, false);
    DesignImage(Sai_Image.Design(1), 560, 344, 50, 50, false);

    DesignImage(Bird, 936, 680, 82, 80, true, DesignPicture(design::Bird));

    for (int i = 0; i <= 1; ++i) {
        plat::ListBox& list = Sysmsg.Design(i);
        // Two lists of one line each, at 696 and 709, ending at 722 and so clear of the chat box
        // at 732. Their right edge, 312 + 281 = 593, stops just short of the Lbchat button at 594.
        list.Move(312, 696 + 13 * i, 281, 13);
        list.SetBackColor(plat::RGB(16, 48, 32));
        list.SetForeColor(plat::RGB(255, 255, 255));
        // A line of this size shows whole inside the list's border, in the 13 units here and in the 12 of the small
        // screen; a larger one is cut at the bottom.
        list.SetFontSize(5.5f);
    }
    DesignLabel(Lbchat, 594, 694, 25, 33, true, 9, plat::RGB(255, 255, 0));
    Lbchat.SetCaption("聊天");
    Lbchat.SetWordWrap(true);
    Chat.Move(312, 732, 250, 33);
    Chat.SetMaxLength(60);
    // Lies almost exactly over the bird picture (938, 682 against 936, 680, both 82 x 80), so
    // showing this panel covers the bird.
    WebBrowser1.Move(938, 682, 82, 80);
    WebBrowser1.SetVisible(false);
    WebBrowser2.Move(352, 300, 320, 90);
    WebBrowser2.SetVisible(false);

    // The dice pictures only hold images for the big dice; the window counts in twips.
    DesignImage(SZ_Image.Design(0), 0, 0, 50 * 15, 50 * 15, false);

    FinishDesign();
}

} // namespace qm

// The game window and its control set as the window design leaves it: the table area `Pic1` with every picture,
// label, list and panel the table procedures place, show and fill, and the dice pictures `SZ_Image` on the window
// itself. Control arrays hold their designed elements here; the table layout loads the others at start-up.
// Positions inside Pic1 are pixels of the 1024 x 768 design. The window folder adds the events and the chrome.
#pragma once
#include "platform/io/web_browser.h"
#include "platform/ui/control_array.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace qm {

class MainForm : public plat::Form {
public:
    explicit MainForm(plat::Desktop& desktop);

    // The table area and the small-screen background the start-up copies into it.
    plat::PictureBox Pic1;
    plat::PictureBox Pic2;

    // Wild-tile panel: frame, indicator tile, the two wild tiles beside it, the four-winds rule picture.
    plat::Image Ombrel;
    plat::Image QVP_Image;
    plat::ControlArray<plat::Image> QV_Image;
    plat::Image imgTol;

    // Seats: avatars, name / money / level labels, ready marks, the room text and the quick-phrase strip.
    plat::ControlArray<plat::Image> Tou;
    plat::ControlArray<plat::Label> Nid;
    plat::ControlArray<plat::Label> Cash;
    plat::ControlArray<plat::Label> Level;
    plat::Label Location;
    plat::Image imgLocation;
    plat::Image imgword1;
    plat::Image imgword2;
    plat::ControlArray<plat::Image> OK;

    // Toolbar and the item bank button.
    plat::ControlArray<plat::Image> AnNiu;
    plat::Image Bank;

    // Dealer plate and caption, compass, countdown clock and seconds.
    plat::Image Host;
    plat::Label Zhuang;
    plat::Image ZhiNan;
    plat::Image Time_Img;
    plat::Label Number;

    // Call bubbles (0..2 calls of views 1..3, 3..5 the chan bubble), the call word, dealer-decision buttons.
    plat::ControlArray<plat::Image> Speak;
    plat::Image Words;
    plat::ControlArray<plat::Image> operZ;

    // Multiplier displays, rule captions and the item label.
    plat::Image imgBeishu;
    plat::Label lblDifen;
    plat::Image Imgwealth;
    plat::Label lbwealth;
    plat::ControlArray<plat::Image> imgsezi;
    plat::ControlArray<plat::Label> lbfont;
    plat::Label LbProp;

    // Claim buttons and the chi / kong choice pictures.
    plat::ControlArray<plat::Image> Operation;
    plat::ControlArray<plat::Image> Chi;
    plat::ControlArray<plat::Image> Gang;

    // The 136 tile pictures (the wall positions) and the two big dice.
    plat::ControlArray<plat::Image> MJ_Image;
    plat::ControlArray<plat::Image> Sai_Image;

    // Lower right: the bird picture and the advertisement panels.
    plat::Image Bird;

    // Windowed controls of the table area: message lists, chat-history button, chat box, web panels.
    plat::ControlArray<plat::ListBox> Sysmsg;
    plat::Label Lbchat;
    plat::TextBox Chat;
    plat::WebBrowser WebBrowser1;
    plat::WebBrowser WebBrowser2;

    // Hidden holders of the dice pictures, on the window outside the table area.
    plat::ControlArray<plat::Image> SZ_Image;
};

} // namespace qm

// The form of the compositor and screenshot tests.
#pragma once
#include "ui_fixture.h"

namespace uitest {

// The form of the screenshot tests: overlapping pictures (one a GIF with a transparent half), a label with
// Chinese text over them, a list box and a button.
struct ShowcaseForm : TestForm {
    plat::Image back{*this, "imgBack"};
    plat::Image gif{*this, "imgGif"};
    plat::Label label{*this, "lblText"};
    plat::ListBox list{*this, "lstItems"};
    plat::CommandButton button{*this, "cmdOk"};

    explicit ShowcaseForm(plat::Desktop& d) : TestForm(d, "Showcase") {
        SetScaleMode(plat::ScaleMode::Pixels);
        Move(0, 0, 320 * 15, 200 * 15);
        SetBackColor(plat::RGB(255, 255, 255));
        back.SetPicture(plat::Picture::Solid(100, 80, {0, 0, 200, 255}));
        back.Move(10, 10);
        gif.SetPicture(HalfTransparentGif(60, 40, {0, 180, 0, 255}));
        gif.Move(80, 60); // the left half lies over the blue picture and shows it
        label.SetBackStyle(0);
        label.SetFont(plat::Font{"宋体", 12.0f});
        label.SetForeColor(plat::RGB(200, 0, 0));
        label.SetCaption("中文标签\r\n第二行");
        label.Move(120, 10, 120, 50);
        list.Move(120, 80, 100, 100);
        list.AddItem("东风");
        list.AddItem("南风");
        list.AddItem("西风");
        list.SetListIndex(1);
        button.SetCaption("确定");
        button.Move(230, 150, 80, 30);
        FinishDesign();
    }
};

} // namespace uitest

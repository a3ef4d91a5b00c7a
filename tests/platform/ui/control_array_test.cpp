/*
 * Checks control arrays, whose elements are either part of the form's design or loaded from code
 * by index. ArrayForm designs one image inside a picture box and two labels, then closes the
 * design phase. The tests load further images, which start as copies of element 0, and look at
 * their events, errors, stacking and removal when the form unloads. Clicks on the images end up in
 * the form's clicked list through one handler shared by the array.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace {

struct ArrayForm : uitest::TestForm {
    plat::PictureBox pic{*this, "Pic1"};
    plat::ControlArray<plat::Image> tiles{pic, "MJ_Image"};
    plat::ControlArray<plat::Label> labels{*this, "lblName"};
    plat::Picture face = plat::Picture::Solid(30, 40, {1, 2, 3, 255});
    std::vector<int> clicked;
    explicit ArrayForm(plat::Desktop& d) : uitest::TestForm(d, "ArrayForm") {
        SetScaleMode(plat::ScaleMode::Pixels);
        Move(0, 0, 400 * 15, 300 * 15);
        pic.Move(0, 0, 400, 300);
        plat::Image& t0 = tiles.Design(0);
        t0.SetPicture(face);
        t0.Move(5, 6);
        t0.SetTag("zero");
        labels.Design(0).SetCaption("甲");
        labels.Design(1).SetCaption("乙");
        // One handler serves the whole array and gets the element's index, so elements loaded
        // later need no wiring of their own.
        tiles.OnClick = [this](int i) { clicked.push_back(i); };
        FinishDesign();
    }
};

struct ControlArrayTest : uitest::UiFixture {};

TEST_F(ControlArrayTest, RunTimeElementIsAHiddenCopyOfElementZero) {
    ArrayForm f(desktop);
    // Index 3 leaves 1 and 2 empty, hence an upper bound of 3 with a count of only 2.
    plat::Image& t3 = f.tiles.Load(3);
    EXPECT_FALSE(t3.Visible());
    EXPECT_TRUE(t3.Picture().SameAs(f.face)) << "the picture is shared";
    EXPECT_FLOAT_EQ(t3.Width(), 30.0f);
    EXPECT_FLOAT_EQ(t3.Height(), 40.0f);
    EXPECT_FLOAT_EQ(t3.Left(), 5.0f);
    EXPECT_EQ(&t3.Container(), &f.pic);
    EXPECT_EQ(t3.Tag(), "zero");
    EXPECT_EQ(t3.Index(), 3);
    EXPECT_EQ(f.tiles.UBound(), 3);
    EXPECT_EQ(f.tiles.LBound(), 0);
    EXPECT_EQ(f.tiles.Count(), 2);
    // Events of the element go to the array's handler with the index.
    f.Show();
    t3.SetVisible(true);
    t3.Move(100, 100);
    t3.ZOrder(0);
    desktop.ClickControl(t3);
    EXPECT_EQ(f.clicked, (std::vector<int>{3}));
}

TEST_F(ControlArrayTest, MissingElementsRaise) {
    ArrayForm f(desktop);
    struct Case {
        const char* what;
        std::function<void()> act;
        plat::ErrNo err;
    } cases[] = {
        {"never loaded", [&] { f.tiles[7]; }, plat::ErrNo::ControlArrayElementMissing},
        {"loaded twice", [&] { f.tiles.Load(2), f.tiles.Load(2); }, plat::kErrObjectAlreadyLoaded},
        {"unload a design element", [&] { f.tiles.Unload(0); }, plat::kErrCantUnloadDesignControl},
        {"unloaded", [&] { f.tiles.Load(4), f.tiles.Unload(4), f.tiles[4].Visible(); },
         plat::ErrNo::ControlArrayElementMissing},
        {"unload missing", [&] { f.tiles.Unload(9); }, plat::ErrNo::ControlArrayElementMissing},
    };
    // Each action must throw. Reaching the line after it is itself a failure, so a missing error
    // cannot pass unnoticed.
    for (const auto& c : cases) {
        try {
            c.act();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const plat::RuntimeError& e) {
            EXPECT_EQ(e.Number(), c.err) << c.what;
        }
    }
}

TEST_F(ControlArrayTest, UnloadingTheFormDropsRunTimeElements) {
    ArrayForm f(desktop);
    f.tiles.Load(1);
    f.tiles.Load(2);
    f.labels[1].SetCaption("丙");
    f.Unload();
    EXPECT_FALSE(f.tiles.Exists(1));
    EXPECT_TRUE(f.tiles.Exists(0));
    EXPECT_EQ(f.labels[1].Caption(), "乙") << "design state back";
    // Only the designed tile 0 is left in the picture box.
    EXPECT_EQ(f.pic.Children().size(), 1u);
}

TEST_F(ControlArrayTest, NewElementGoesToTheFrontOfItsLayer) {
    ArrayForm f(desktop);
    plat::Image& t1 = f.tiles.Load(1);
    t1.SetVisible(true);
    // The copy has the same place and size as element 0, 5..35 by 6..46, so the point lies in both
    // and only the stacking order decides.
    EXPECT_EQ(desktop.HitTest(f, 10, 10), &t1);
    f.tiles[0].ZOrder(0);
    EXPECT_EQ(desktop.HitTest(f, 10, 10), &f.tiles[0]);
}

} // namespace

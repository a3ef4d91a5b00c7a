// Composing only what changed: after any sequence of control changes, the frame composed piece by piece is the
// frame a whole composition gives, pixel for pixel; and a small change composes only a small part of it.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/ui/compositor.h"
#include "platform/ui/control_array.h"
#include "support/frames.h"
#include "ui_fixture.h"

namespace {

using plat::Rgba;
using qm::test::FirstDifference;

// A form of 240 by 180 pixels with windowless and windowed controls, a nested container and
// overlapping places, so that one change can uncover or cover several others. Its size is given in
// twips, 15 to a pixel. The random test relies on the six designed tiles and on the width of 240.
struct Table : uitest::TestForm {
    plat::ControlArray<plat::Image> tiles{*this, "MJ_Image"};
    plat::Label caption{*this, "lblCaption"};
    plat::Label score{*this, "lblScore"};
    plat::PictureBox box{*this, "picBox"};
    plat::Image inBox{box, "imgInBox"};
    plat::Label inBoxLabel{box, "lblInBox"};
    plat::TextBox text{*this, "txtChat"};
    plat::ListBox list{*this, "lstChat"};
    plat::CommandButton button{*this, "cmdOk"};

    explicit Table(plat::Desktop& d) : uitest::TestForm(d, "Table") {
        SetScaleMode(plat::ScaleMode::Pixels);
        Move(0, 0, 240 * 15, 180 * 15);
        SetBackColor(plat::RGB(0, 90, 40));
        // Smaller than the form: the back colour shows right and below it.
        SetPicture(plat::Picture::Solid(200, 150, {20, 120, 60, 255}));
        // Puts the tiles at x 10, 40, 70 and so on up to 160. A 24 pixel face leaves gaps of 6,
        // while the 70 pixel one reaches over the next two tiles.
        for (int i = 0; i < 6; ++i)
            tiles.Design(i).Move(float(10 + 30 * i), 20);
        caption.SetCaption("东风 第一局");
        // Style 0 leaves the background clear, so a change of this label also needs what lies
        // beneath it composed again.
        caption.SetBackStyle(0);
        caption.Move(10, 100, 90, 30);
        score.SetCaption("得分 12");
        score.Move(150, 5, 60, 20);
        box.Move(110, 90, 80, 60);
        box.SetBackColor(plat::RGB(200, 200, 255));
        inBox.Move(5, 5);
        inBoxLabel.SetCaption("框内");
        inBoxLabel.SetBackStyle(0);
        inBoxLabel.Move(30, 30, 60, 20);
        text.Move(10, 150, 100, 22);
        list.Move(200, 30, 38, 100);
        list.AddItem("一");
        list.AddItem("二");
        button.SetCaption("确定");
        button.Move(160, 150, 60, 25);
        FinishDesign();
    }
};

// The pictures a change picks from: opaque, with clear pixels (GIF), half-transparent, large.
std::vector<plat::Picture> Pictures() {
    // Half-transparent yellow with an opaque black top row. Composing such a picture twice over
    // the same pixels would darken or tint them, which the comparison would show.
    std::vector<Rgba> soft(20 * 14, Rgba{255, 255, 0, 128});
    for (int i = 0; i < 20; ++i)
        soft[static_cast<std::size_t>(i)] = Rgba{0, 0, 0, 255};
    return {
        plat::Picture::Solid(24, 32, {250, 250, 240, 255}),   uitest::HalfTransparentGif(24, 32, {200, 0, 0, 255}),
        uitest::HalfTransparentGif(30, 20, {0, 0, 200, 255}), plat::Picture::FromRgba(20, 14, soft),
        plat::Picture::Solid(70, 50, {90, 90, 90, 255}),      plat::Picture{},
    };
}

struct DamageTest : uitest::UiFixture {};

TEST_F(DamageTest, RandomChangesComposeTheSameFrameAsAWholeComposition) {
    Table t(desktop);
    t.Show();
    const auto pics = Pictures();
    // The fixed seed makes a build repeat the same sequence, so a failing step can be reached
    // again.
    std::mt19937 rng(24);
    // Gives 0 to n - 1, and n must be above zero because of the remainder.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Both ends are included: coord(-20, 230) is -20 + pick(251), so -20 to 230.
    auto coord = [&](int lo, int hi) { return float(lo + pick(hi - lo + 1)); };
    // Declared after the form, so the labels still held here are destroyed before the form they
    // sit on.
    std::vector<std::unique_ptr<plat::Label>> extra;
    // Both counters only go up. A tile index is therefore never loaded twice, which would raise an
    // error.
    int nextTile = 6, nextExtra = 0;

    // Composes a first frame, so that the steps have something to update piece by piece.
    t.ComposedFrame();
    // Counts the steps that did not compose the whole form; more than 1125 of the 1500 must.
    // Without this check, a compositor that redid everything each time would pass the pixel
    // comparison.
    int partial = 0;
    constexpr int kSteps = 1500;
    for (int step = 0; step < kSteps; ++step) {
        // One to three changes go into one composition, so their damage has to add up correctly.
        const int changes = 1 + pick(3);
        std::string what;
        for (int n = 0; n < changes; ++n) {
            // Fetched anew for each change, because operation 19 loads and unloads tiles.
            std::vector<plat::Image*> tiles = t.tiles.Elements();
            plat::Image& tile = *tiles[static_cast<std::size_t>(pick(static_cast<int>(tiles.size())))];
            plat::Control* any[] = {&tile,         &t.caption, &t.score, &t.box,   &t.inBox,
                                    &t.inBoxLabel, &t.text,    &t.list,  &t.button};
            // The bound must match the length of the array above, just as 22 below must match the
            // number of cases.
            plat::Control& c = *any[pick(9)];
            const int op = pick(22);
            // Collects operation and control, such as " 3:lblScore", for the failure message.
            what += " " + std::to_string(op) + ":" + c.Name();
            switch (op) {
            case 0:
            case 1:
                c.Move(coord(-20, 230), coord(-20, 170));
                break;
            case 2:
                // Width and height may come out as 0, and the place may lie partly outside the
                // container.
                c.Move(coord(-10, 200), coord(-10, 160), coord(0, 90), coord(0, 70));
                break;
            case 3:
                c.SetVisible(!c.Visible());
                break;
            case 4:
                c.ZOrder(pick(2));
                break;
            case 5:
            case 6:
                // The last picture is empty, so a tile can also lose its face here. It is made
                // visible since operation 3 may have hidden it.
                tile.SetPicture(pics[static_cast<std::size_t>(pick(static_cast<int>(pics.size())))]);
                tile.SetVisible(true);
                break;
            case 7:
                tile.SetStretch(!tile.Stretch());
                break;
            case 8:
                t.inBox.SetPicture(pics[static_cast<std::size_t>(pick(static_cast<int>(pics.size())))]);
                break;
            case 9:
                // The step number makes each new caption differ from the earlier ones; the other
                // half of the time the text is emptied.
                t.caption.SetCaption(pick(2) ? "南风 第" + std::to_string(step) + "局" : "");
                break;
            case 10:
                t.caption.SetForeColor(plat::RGB(pick(256), pick(256), pick(256)));
                // A second control changes in the same operation, so two separate places need
                // composing.
                t.score.SetBackColor(plat::RGB(pick(256), 0, pick(256)));
                break;
            case 11:
                t.caption.SetBackStyle(pick(2));
                t.caption.SetFontSize(float(9 + pick(8)));
                t.caption.SetAlignment(pick(3));
                break;
            case 12:
                t.score.SetAutoSize(pick(2) == 1);
                t.score.SetCaption("得分 " + std::to_string(pick(1000)));
                break;
            case 13:
                t.box.SetBackColor(plat::RGB(pick(256), pick(256), 255));
                break;
            case 14:
                t.box.PaintPicture(pics[static_cast<std::size_t>(pick(3))], coord(-10, 70), coord(-10, 50));
                break;
            case 15:
                if (pick(2))
                    t.PaintPicture(pics[static_cast<std::size_t>(pick(3))], coord(-10, 230) * 15, coord(-10, 170) * 15);
                else
                    t.box.Cls();
                break;
            case 16:
                t.text.SetText(pick(2) ? "你好" + std::to_string(step) : "");
                // SetFocus raises an error on a hidden control, and operations 3 and 18 may have
                // hidden or disabled this one or its container.
                if (t.text.EffectivelyVisible() && t.text.EffectivelyEnabled()) t.text.SetFocus();
                break;
            case 17:
                t.list.AddItem("第" + std::to_string(step));
                // An item has just been added, so the count passed to pick is never zero.
                t.list.SetListIndex(pick(t.list.ListCount()));
                break;
            case 18:
                c.SetEnabled(!c.Enabled());
                break;
            case 19:
                // Starting from the 6 designed tiles, the array grows to 12 and from then on
                // alternates between losing one and gaining one.
                if (t.tiles.Count() < 12) {
                    t.tiles.Load(nextTile++).SetVisible(true);
                } else {
                    // At 12 elements, six come from Load. The one taken has to be among those, as
                    // a designed element cannot be unloaded.
                    std::vector<int> ids = t.tiles.Indices();
                    t.tiles.Unload(ids.back());
                }
                break;
            case 20:
                if (extra.size() < 4) {
                    // The casts give both branches one type. Half of these labels go on the form
                    // and half into the picture box.
                    auto l = std::make_unique<plat::Label>(pick(2) ? static_cast<plat::ControlContainer&>(t)
                                                                   : static_cast<plat::ControlContainer&>(t.box),
                                                           "lblExtra", nextExtra++);
                    l->SetCaption("新");
                    l->Move(coord(0, 200), coord(0, 150), 30, 20);
                    extra.push_back(std::move(l));
                } else {
                    // Destroys a control that may be on screen, so its place must be composed
                    // again without it.
                    extra.erase(extra.begin() + pick(static_cast<int>(extra.size())));
                }
                break;
            case 21:
                t.button.SetCaption(pick(2) ? "取消" : "确定");
                if (t.button.EffectivelyVisible() && t.button.EffectivelyEnabled() && pick(2)) t.button.SetFocus();
                break;
            }
        }
        const plat::Frame& incremental = t.ComposedFrame();
        // Damage is taken after every step, so the flag speaks of this composition alone and not
        // of earlier ones.
        if (!t.TakeShownDamage().whole) ++partial;
        plat::Frame whole;
        plat::ComposeForm(t, whole);
        // The result is -1 for equal frames, otherwise a pixel counted row by row. In a frame 240
        // wide, 490 means x 10, y 2.
        const int at = FirstDifference(incremental, whole);
        ASSERT_EQ(at, -1) << "step " << step << " (" << what << "): first different pixel at x " << at % 240 << ", y "
                          << at / 240;
    }
    // Only the changes that concern the whole form (its surface painted, a region) compose all of it.
    EXPECT_GT(partial, kSteps * 3 / 4);
}

TEST_F(DamageTest, ATileMovedComposesOnlyItsOldAndNewPlace) {
    Table t(desktop);
    t.tiles[0].SetPicture(plat::Picture::Solid(24, 32, {250, 250, 240, 255}));
    t.Show();
    t.ComposedFrame();
    // Discards the damage of the first frame; what is taken after the move then belongs to the
    // move only.
    t.TakeShownDamage();
    t.tiles[0].Move(100, 20);
    t.ComposedFrame();
    const plat::Form::FrameDamage d = t.TakeShownDamage();
    ASSERT_FALSE(d.whole);
    ASSERT_EQ(d.rects.size(), 2u);
    // Edges are left, top, right and bottom, the last two just outside. The face is 24 by 32, so
    // the tile at 10, 20 ends at 34, 52.
    EXPECT_EQ(d.rects[0], (plat::RectI{10, 20, 34, 52})) << "where the tile was";
    EXPECT_EQ(d.rects[1], (plat::RectI{100, 20, 124, 52})) << "where it is now";

    // The same face again, a window moved or made half-transparent: nothing in the frame changes.
    const auto n = t.ComposeCount();
    t.tiles[0].SetPicture(t.tiles[0].Picture());
    t.Move(300 * 15, 200 * 15);
    t.SetOpacity(200);
    t.ComposedFrame();
    // The count shows that no composing took place. Equal pixels alone would not tell that from
    // needless work.
    EXPECT_EQ(t.ComposeCount(), n);
    EXPECT_TRUE(t.TakeShownDamage().rects.empty());
}

TEST_F(DamageTest, TheCaretFollowsTheActiveWindow) {
    Table t(desktop);
    uitest::TestForm other(desktop, "Other");
    other.FinishDesign();
    t.Show();
    t.text.SetFocus();
    // This frame holds the caret, so a stale one would stay visible below if losing activation
    // were not counted as a change.
    t.ComposedFrame();
    other.Show(); // the table's text box loses its caret without a change of its own
    plat::Frame whole;
    plat::ComposeForm(t, whole);
    EXPECT_EQ(FirstDifference(t.ComposedFrame(), whole), -1);
    // The reverse case: the table is active again and its caret has to come back.
    t.Show();
    plat::ComposeForm(t, whole);
    EXPECT_EQ(FirstDifference(t.ComposedFrame(), whole), -1);
}

} // namespace

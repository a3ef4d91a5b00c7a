/*
 * Builds small forms on the fixture's desktop and checks the frames they compose, mostly by
 * probing single pixels at positions worked out by hand. A test sets properties, calls
 * FinishDesign if it put the controls on a plain TestForm itself, and then asks ComposedFrame for
 * the picture, which is composed anew only after a change. Forms are placed in twips, 15 to a
 * pixel, while frames are always read in pixels. The first group covers stacking, clipping,
 * regions, painting and saving; the second covers label layout and the text box caret.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <functional>

#include "showcase_form.h"
#include "support/frames.h"
#include "ui_fixture.h"

namespace {

using plat::Rgba;
using uitest::Px;

// Compares red, green and blue one by one and ignores alpha. With the default tolerance of 0 the
// colours must match exactly.
bool Near(Rgba a, Rgba b, int tol = 0) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// Pixels in r whose colour is close to c.
int CountNear(const plat::Frame& f, plat::RectI r, Rgba c, int tol) {
    // Right and Bottom are outside the area: a rectangle from 120 to 240 covers the columns 120 to
    // 239.
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            n += Near(f.Pixel(x, y), c, tol) ? 1 : 0;
    return n;
}

struct CompositorTest : uitest::UiFixture {};

TEST_F(CompositorTest, OverlappingPicturesShowThroughTransparentGifPixels) {
    uitest::ShowcaseForm f(desktop);
    f.Show();
    const plat::Frame& fr = f.ComposedFrame();
    ASSERT_EQ(fr.Width(), 320);
    ASSERT_EQ(fr.Height(), 200);
    // The probes sit on both sides of each border. Between x = 105 and x = 112 the GIF turns from
    // transparent to opaque, and y = 95 is below the blue picture, so the same transparent half
    // shows blue at y = 70 and the white form at y = 95.
    struct Probe {
        int x, y;
        Rgba want;
        const char* what;
    } probes[] = {
        {5, 5, {255, 255, 255, 255}, "form back colour"},
        {20, 20, {0, 0, 200, 255}, "blue picture"},
        {90, 70, {0, 0, 200, 255}, "transparent GIF half over the blue picture"},
        {105, 70, {0, 0, 200, 255}, "transparent GIF half over the blue picture"},
        {112, 70, {0, 180, 0, 255}, "opaque GIF half"},
        {115, 95, {0, 180, 0, 255}, "opaque GIF beyond the blue picture"},
        {90, 95, {255, 255, 255, 255}, "transparent GIF half over the form"},
        {125, 95, {255, 255, 255, 255}, "list box above the GIF"},
    };
    for (const auto& p : probes)
        EXPECT_TRUE(Near(Px(fr, p.x, p.y), p.want)) << p.what;
}

TEST_F(CompositorTest, LabelDrawsChineseTextInItsColourOnTwoLines) {
    uitest::ShowcaseForm f(desktop);
    const plat::Frame& fr = f.ComposedFrame();
    // Taken from the font, so the two bands below follow the real line height and not a fixed
    // number.
    const int lh = plat::LineHeight(f.label.Font());
    ASSERT_GT(lh, 10);
    // Red text pixels on both lines, none beyond the label.
    EXPECT_GT(CountNear(fr, {120, 10, 240, 10 + lh}, {200, 0, 0, 255}, 40), 20);
    // The tolerance lets in some of the smoothed glyph edges, and the low count of 20 leaves room
    // for differences between fonts.
    EXPECT_GT(CountNear(fr, {120, 10 + lh, 240, 10 + 2 * lh}, {200, 0, 0, 255}, 40), 20);
    // A wider tolerance than above, so that even fainter red spilling out of the label would be
    // counted.
    EXPECT_EQ(CountNear(fr, {240, 0, 320, 60}, {200, 0, 0, 255}, 60), 0);
    // Transparent back: the form's white shows between the glyphs.
    EXPECT_TRUE(Near(Px(fr, 238, 58), {255, 255, 255, 255}));
}

TEST_F(CompositorTest, ListBoxHighlightsTheSelectedRow) {
    uitest::ShowcaseForm f(desktop);
    const plat::Frame& fr = f.ComposedFrame();
    const int rh = plat::LineHeight(f.list.Font());
    // Middle of the second row: the list starts at y = 80, its rows 2 pixels lower, then one whole
    // row and half of the next. A row height of 16 gives 80 + 2 + 16 + 8 = 106.
    const int row1Y = 80 + 2 + rh + rh / 2;
    EXPECT_TRUE(Near(Px(fr, 210, row1Y), {0, 120, 215, 255})) << "selected row";
    EXPECT_TRUE(Near(Px(fr, 210, 80 + 2 + rh / 2), {255, 255, 255, 255})) << "unselected row";
    // An index of -1 means no selection. The frame has to be asked for again, as the change shows
    // only in a new composition.
    f.list.SetListIndex(-1);
    EXPECT_TRUE(Near(Px(f.ComposedFrame(), 210, row1Y), {255, 255, 255, 255}));
}

TEST_F(CompositorTest, WindowedControlsDrawAboveWindowlessOnesWhateverTheZOrder) {
    uitest::ShowcaseForm f(desktop);
    f.button.Move(120, 10, 60, 30); // over the label
    // The label is moved in the z-order and given an opaque yellow back, so it would hide the
    // button if the order alone decided.
    f.label.ZOrder(0);
    f.label.SetBackStyle(1);
    f.label.SetBackColor(plat::RGB(255, 255, 0));
    const plat::Frame& fr = f.ComposedFrame();
    // (150, 15) lies inside the button, which covers 120 to 179 across and 10 to 39 down. (200,
    // 45) lies outside it, where the label's yellow must show.
    EXPECT_TRUE(Near(Px(fr, 150, 15), {240, 240, 240, 255})) << "button face above the label";
    EXPECT_TRUE(Near(Px(fr, 200, 45), {255, 255, 0, 255})) << "label beside the button";
}

TEST_F(CompositorTest, ComposesOnlyWhenSomethingChanged) {
    uitest::ShowcaseForm f(desktop);
    f.ComposedFrame();
    // The count is taken after a first frame, so the composition that a new form needs does not
    // enter the comparison.
    const auto n = f.ComposeCount();
    f.ComposedFrame();
    f.ComposedFrame();
    EXPECT_EQ(f.ComposeCount(), n) << "idle form recomposed";
    f.gif.Move(82, 60);
    f.ComposedFrame();
    EXPECT_EQ(f.ComposeCount(), n + 1);
    // Setting a property to the value it already has must not mark the form as changed.
    f.label.SetCaption(f.label.Caption()); // no change
    f.ComposedFrame();
    EXPECT_EQ(f.ComposeCount(), n + 1);
}

TEST_F(CompositorTest, WindowRegionCutsTheFrame) {
    uitest::ShowcaseForm f(desktop);
    // The two rectangles form an L: a wide strip above y = 50 and a narrow one, 20 pixels wide,
    // below it. A pixel in neither must come out with alpha 0.
    plat::Region r;
    r.Add({0, 0, 100, 50});
    r.Add({0, 50, 20, 200});
    f.SetWindowRegion(r);
    const plat::Frame& fr = f.ComposedFrame();
    EXPECT_EQ(Px(fr, 50, 25).a, 255);
    EXPECT_EQ(Px(fr, 10, 150).a, 255);
    EXPECT_EQ(Px(fr, 50, 150).a, 0);
    EXPECT_EQ(Px(fr, 150, 25).a, 0);
}

TEST_F(CompositorTest, PictureBoxClipsItsChildrenAndCountsInPixels) {
    uitest::TestForm f(desktop);
    f.SetBackColor(plat::RGB(0, 0, 0));
    f.Move(0, 0, 200 * 15, 200 * 15); // the form counts in twips
    plat::PictureBox box(f, "Pic1");
    box.Move(20 * 15, 20 * 15, 100 * 15, 100 * 15);
    box.SetBackColor(plat::RGB(0, 0, 255));
    plat::Image inner(box, "imgIn");
    inner.SetPicture(plat::Picture::Solid(50, 50, {255, 0, 0, 255}));
    // The box covers the pixels 20 to 119 of the form, so the picture starts at 100 and would
    // reach 149. Only 100 to 119 may show: (110, 110) is red, while (125, 125) keeps the form's
    // black.
    inner.Move(80, 80); // pixels inside the box; hangs over its edge
    f.FinishDesign();
    const plat::Frame& fr = f.ComposedFrame();
    EXPECT_TRUE(Near(Px(fr, 110, 110), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(Px(fr, 125, 125), {0, 0, 0, 255})) << "clipped at the box edge";
    EXPECT_TRUE(Near(Px(fr, 30, 30), {0, 0, 255, 255}));
    // The box is placed in the twips of its form but measures its own inside in pixels, hence 100
    // and not 1500.
    EXPECT_FLOAT_EQ(box.ScaleWidth(), 100.0f);
}

TEST_F(CompositorTest, PaintPictureAndPointReadTheSurface) {
    uitest::TestForm f(desktop);
    f.Move(0, 0, 100 * 15, 100 * 15);
    f.SetBackColor(plat::RGB(1, 2, 3));
    // The left 20 columns of this picture are transparent and the right 20 opaque, so x = 5 reads
    // the back colour and x = 30 the picture.
    f.SetPicture(uitest::HalfTransparentGif(40, 20, {9, 9, 9, 255}));
    f.FinishDesign();
    EXPECT_EQ(f.Point(5 * 15, 5 * 15), plat::RGB(1, 2, 3)) << "transparent picture pixel shows the back colour";
    EXPECT_EQ(f.Point(30 * 15, 5 * 15), plat::RGB(9, 9, 9));
    EXPECT_EQ(f.Point(60 * 15, 60 * 15), plat::RGB(1, 2, 3));
    // Points outside the surface give -1 instead of a colour. The form is 100 pixels wide, so 100
    // * 15 is the first position past its right edge.
    EXPECT_EQ(f.Point(-1, 0), -1);
    EXPECT_EQ(f.Point(100 * 15, 0), -1);
    // A part (source 10..20 x 0..10) of a picture stretched to 20 x 20 at (50, 50).
    std::vector<Rgba> px(40 * 10, Rgba{0, 255, 0, 255});
    // Paints columns 10 to 19 red in an otherwise green picture. If PaintPicture took the wrong
    // part, green would turn up in the probes below.
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x)
            px[static_cast<std::size_t>(y * 40 + x)] = {255, 0, 0, 255};
    f.PaintPicture(plat::Picture::FromRgba(40, 10, px), 50 * 15, 50 * 15, 20 * 15, 20 * 15, 10 * 15, 0, 10 * 15,
                   10 * 15);
    // The target covers the pixels 50 to 69, so 51 and 69 check two opposite corners of the
    // stretched part and 71 lies just outside.
    EXPECT_EQ(f.Point(51 * 15, 51 * 15), plat::RGB(255, 0, 0));
    EXPECT_EQ(f.Point(69 * 15, 69 * 15), plat::RGB(255, 0, 0));
    EXPECT_EQ(f.Point(71 * 15, 60 * 15), plat::RGB(1, 2, 3));
    EXPECT_TRUE(Near(Px(f.ComposedFrame(), 60, 60), {255, 0, 0, 255}));
    // Wipes what PaintPicture drew and leaves the back colour there.
    f.Cls();
    EXPECT_EQ(f.Point(60 * 15, 60 * 15), plat::RGB(1, 2, 3));
}

TEST_F(CompositorTest, SaveFramePngWritesTheComposedFrame) {
    uitest::ShowcaseForm f(desktop);
    const auto path = uitest::OutputDir() / "showcase.png";
    ASSERT_TRUE(plat::SaveFramePng(f, path.string()));
    SDL_Surface* s = IMG_Load(path.string().c_str());
    ASSERT_NE(s, nullptr);
    // In this format the bytes of a pixel lie in memory as red, green, blue, alpha on every
    // machine, so the green of column x is at 4 * x + 1.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->w, 320);
    EXPECT_EQ(c->h, 200);
    const auto* row = static_cast<const std::uint8_t*>(c->pixels) + 40 * c->pitch;
    // Rows are stepped by the pitch, as a surface may have padding at the end of a row.
    const auto* row2 = static_cast<const std::uint8_t*>(c->pixels) + 70 * c->pitch;
    EXPECT_EQ(row2[112 * 4 + 1], 180) << "the opaque GIF half in the file";
    (void)row;
    SDL_FreeSurface(c);
    // A file that cannot be written is reported by the result, not by an exception.
    EXPECT_FALSE(f.SaveFramePng("/nonexistent-dir/x.png"));
}

} // namespace

namespace {

struct LabelTest : uitest::UiFixture {};

TEST_F(LabelTest, AutoSizeGrowsToTheTextAndWordWrapKeepsTheWidth) {
    uitest::TestForm f(desktop);
    f.SetScaleMode(plat::ScaleMode::Pixels);
    plat::Label a(f, "a"), w(f, "w");
    const plat::Font font{"宋体", 9.0f};
    a.SetFont(font);
    a.SetAutoSize(true);
    a.SetCaption("一二三\r\n四");
    w.SetFont(font);
    // Just wide enough for two characters and only 5 high, so the height has to grow while the
    // width must not.
    w.Move(0, 0, float(plat::MeasureText(font, "一二").width), 5);
    w.SetWordWrap(true);
    w.SetAutoSize(true);
    w.SetCaption("一二三四五");
    f.FinishDesign();
    const int lh = plat::LineHeight(font);
    // The widest line decides the width: the first has three characters, the second one.
    EXPECT_FLOAT_EQ(a.Width(), float(plat::MeasureText(font, "一二三").width));
    EXPECT_FLOAT_EQ(a.Height(), float(2 * lh));
    EXPECT_FLOAT_EQ(w.Width(), float(plat::MeasureText(font, "一二").width)) << "the width stays";
    // Five characters at two to a line wrap into 2 + 2 + 1, which makes three lines.
    EXPECT_FLOAT_EQ(w.Height(), float(3 * lh));
}

TEST_F(LabelTest, AlignmentPlacesTheTextInTheBox) {
    struct Case {
        int alignment;
        // One tenth of the 200 pixel wide label is 20 pixels. Alignment 2, for example, must keep
        // its ink between 2 * 20 = 40 and 8 * 20 = 160, which is the middle.
        int inkLeft, inkRight; // where the ink must lie, as a share of the width in tenths
    } cases[] = {{0, 0, 5}, {1, 5, 10}, {2, 2, 8}};
    for (const auto& c : cases) {
        uitest::TestForm f(desktop);
        f.SetScaleMode(plat::ScaleMode::Pixels);
        f.Move(0, 0, 200 * 15, 40 * 15);
        f.SetBackColor(plat::RGB(255, 255, 255));
        plat::Label l(f, "l");
        l.SetBackStyle(0);
        l.SetFont(plat::Font{"宋体", 12.0f});
        l.Move(0, 0, 200, 40);
        l.SetAlignment(c.alignment);
        l.SetCaption("中中");
        f.FinishDesign();
        const plat::Frame& fr = f.ComposedFrame();
        // Both start outside the picture, so the first dark pixel replaces them. If maxX is still
        // -1 after the scan, no text was drawn.
        int minX = 1000, maxX = -1;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x)
                if (fr.Pixel(x, y).r < 128) minX = std::min(minX, x), maxX = std::max(maxX, x);
        ASSERT_GE(maxX, 0) << "no ink, alignment " << c.alignment;
        EXPECT_GE(minX, c.inkLeft * 20) << "alignment " << c.alignment;
        EXPECT_LE(maxX, c.inkRight * 20) << "alignment " << c.alignment;
    }
    uitest::TestForm f(desktop);
    plat::Label l(f, "l");
    // Only 0, 1 and 2 are alignments, and another value raises an error.
    EXPECT_THROW(l.SetAlignment(3), plat::RuntimeError);
}

// A label keeps its laid-out text between frames: after any change it must show what a label given the final
// properties from the start shows.
TEST_F(LabelTest, AChangedLabelShowsWhatANewOneWithTheSamePropertiesShows) {
    struct Case {
        const char* what;
        std::function<void(plat::Label&)> change;
    } cases[] = {
        {"caption", [](plat::Label& l) { l.SetCaption("四五六七"); }},
        {"font size", [](plat::Label& l) { l.SetFontSize(14.0f); }},
        {"font name and bold",
         [](plat::Label& l) {
             l.SetFont({"黑体", 9.0f, true});
         }},
        {"narrower, so it wraps", [](plat::Label& l) { l.Move(4, 4, 30, 60); }},
        {"alignment", [](plat::Label& l) { l.SetAlignment(2); }},
        {"grows to its text", [](plat::Label& l) { l.SetAutoSize(true); }},
    };
    // Builds the same form each time and returns its second frame. `before` runs ahead of the
    // first layout and may be empty, while `after` runs once a layout exists. The frame is
    // returned by value, because the form it belongs to ends with the call.
    auto show = [&](const std::function<void(plat::Label&)>& before, const std::function<void(plat::Label&)>& after) {
        uitest::TestForm f(desktop);
        f.SetScaleMode(plat::ScaleMode::Pixels);
        f.Move(0, 0, 160 * 15, 70 * 15);
        f.SetBackColor(plat::RGB(255, 255, 255));
        plat::Label l(f, "l");
        l.SetBackStyle(0);
        l.Move(4, 4, 120, 60);
        l.SetCaption("一二三 得分 12");
        if (before) before(l);
        f.FinishDesign();
        f.ComposedFrame(); // laid out once
        after(l);
        return f.ComposedFrame();
    };
    for (const Case& c : cases) {
        // The same change is made once after the first layout and once before it. A label that
        // kept an outdated layout would differ from the fresh one.
        const plat::Frame changed = show(nullptr, c.change);
        const plat::Frame fresh = show(c.change, [](plat::Label&) {});
        ASSERT_EQ(changed.Width(), fresh.Width());
        ASSERT_EQ(changed.Height(), fresh.Height());
        // A result of -1 means that no pixel differs.
        EXPECT_EQ(qm::test::FirstDifference(changed, fresh), -1) << c.what;
    }
}

TEST_F(LabelTest, FocusedTextBoxShowsItsCaret) {
    uitest::TestForm f(desktop);
    f.SetScaleMode(plat::ScaleMode::Pixels);
    f.Move(0, 0, 200 * 15, 40 * 15);
    plat::TextBox t(f, "t");
    t.Move(10, 5, 150, 24);
    f.FinishDesign();
    f.Show();
    // Counts dark pixels along one row through the middle of the box. The box covers 10 to 159,
    // and the scan stays 2 pixels inside it at both ends so that a border is not counted.
    auto darkColumns = [&] {
        const plat::Frame& fr = f.ComposedFrame();
        int n = 0;
        for (int x = 12; x < 158; ++x)
            n += fr.Pixel(x, 17).r < 60 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(darkColumns(), 0);
    t.SetFocus();
    // The box holds no text, so the single dark column can only be the caret, one pixel wide.
    EXPECT_EQ(darkColumns(), 1) << "the caret at the start of the empty box";
}

} // namespace

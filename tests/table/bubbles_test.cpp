/*
 * Drives the speech bubbles that show a seat's chat line, on a fake clock so that each fade step
 * can be checked. ShowSpeakBox has to come first, since FindSpeakBox only finds a window that is
 * already open; showMe then sets the text, moves the bubble from its waiting place to its place at
 * the table and restarts the fade. From there the timer does the work, one step per 16 ms of fake
 * time, until the bubble leaves the screen. Forms on the desktop are counted by tag as well, which
 * shows up duplicate and leftover windows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/desktop.h"
#include "platform/ui/form.h"
#include "support/test_client.h"
#include "table/bubbles.h"
#include "table/design_pictures.h"
#include "table/pictures.h"

namespace qm {
namespace {

// Twips per pixel: picture sizes are in pixels and form sizes in twips, so a 174 pixel wide bubble
// is 2610 twips wide.
constexpr float kTw = 15.0f;
// Both offsets are nonzero and differ, so a bubble placed without the main form's origin, or with
// the axes swapped, fails the checks.
constexpr float kGameLeft = 1500, kGameTop = 750;

class BubbleTest : public test::ClientTest {
protected:
    void SetUp() override { c.mainForm->Move(kGameLeft, kGameTop); }

    // What the chat receiver does for a line of a seat at the view.
    frmSpeakBox& Say(Integer view, const std::string& text) {
        ShowSpeakBox(c, view);
        frmSpeakBox* box = FindSpeakBox(c, view);
        EXPECT_NE(box, nullptr);
        box->SetVisible(true);
        box->showMe(view, text, 210, 8, 4, 2000);
        return *box;
    }
    // Counts on the desktop itself, because FindSpeakBox returns one window and would hide a
    // second with the same tag.
    int LoadedWithTag(const std::string& tag) const {
        int n = 0;
        for (plat::Form* f : fake.desktop.Forms())
            if (f->Tag() == tag) ++n;
        return n;
    }
    // One timer period after the last: the fade timer's 1 ms runs at the shortest period, 16 ms.
    void Tick() { fake.loop.Delay(16); }
};

// Opacity after the k-th tick of a fade with peak 210, steps 8 and 4, hold 2000.
int ExpectedOpacity(int k) {
    // The level grows by 8 a tick and is shown while it does not pass the peak: tick 26 gives 208,
    // tick 27 would give 216, so 208 stays.
    if (k <= 26) return 8 * k;
    // The hold lasts until the level passes peak plus hold, 2210: tick 276 reaches 2208 and still
    // holds, tick 277 reaches 2216 and starts the fade out.
    if (k < 277) return 208;
    // Now the peak itself drops by 4 a tick and is the opacity: 206 at tick 277, 2 at tick 328.
    if (k <= 328) return 206 - 4 * (k - 277);
    return 2;
}

TEST_F(BubbleTest, FadeInHoldFadeOutThenOffTheScreen) {
    frmSpeakBox& box = Say(1, "你好");
    const float shownLeft = kGameLeft + 1050, shownTop = kGameTop + 3000;
    EXPECT_EQ(box.Left(), shownLeft);
    EXPECT_EQ(box.Top(), shownTop);
    EXPECT_EQ(box.labPhrase.Caption(), "你好");
    fake.loop.Delay(8); // half a period, so that each Tick() holds exactly one timer tick
    for (int k = 1; k <= 328; ++k) {
        Tick();
        ASSERT_EQ(box.Opacity(), ExpectedOpacity(k)) << "tick " << k;
        ASSERT_TRUE(box.tmrFadeIn.Enabled()) << "tick " << k;
        ASSERT_EQ(box.Left(), shownLeft) << "tick " << k;
    }
    // The 53rd fading tick takes the peak below 1: no opacity change, and the bubble leaves.
    Tick();
    EXPECT_EQ(box.FadePeak, -2);
    EXPECT_EQ(box.Opacity(), 2);
    EXPECT_FALSE(box.tmrFadeIn.Enabled());
    EXPECT_EQ(box.labPhrase.Caption(), "");
    EXPECT_EQ(box.Left(), -2 * box.Width());
    EXPECT_TRUE(box.Loaded());
    // One more period must leave the level at 2632, its value at tick 329; a higher one would mean
    // the timer still ran.
    Tick();
    EXPECT_EQ(box.FadeLevel, 329 * 8);
}

// The window is visible before any text is set, so it has to start at opacity 0; otherwise it
// would flash up until the first timer tick.
TEST_F(BubbleTest, TheFirstBubbleOfAViewShowsClearUntilItsFirstFadeStep) {
    for (Integer view = 0; view <= 3; ++view) {
        SCOPED_TRACE(view);
        ShowSpeakBox(c, view);
        frmSpeakBox* box = FindSpeakBox(c, view);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->Visible());
        EXPECT_EQ(box->Opacity(), 0);
        box->showMe(view, "你好", 210, 8, 4, 2000);
        EXPECT_EQ(box->Opacity(), 0);
        fake.loop.Delay(8);
        EXPECT_EQ(box->Opacity(), 0);
        Tick();
        EXPECT_EQ(box->Opacity(), 8);
    }
}

TEST_F(BubbleTest, ANewLineRestartsTheFadeWhereverItWas) {
    frmSpeakBox& box = Say(1, "第一句");
    fake.loop.Delay(8);
    for (int k = 1; k <= 300; ++k)
        Tick();
    // Tick 300 is the 24th fading step: 206 - 4 * 23 = 114.
    ASSERT_EQ(box.Opacity(), ExpectedOpacity(300)); // fading out
    frmSpeakBox& again = Say(1, "第二句");
    EXPECT_EQ(&again, &box);
    EXPECT_EQ(LoadedWithTag("1speak"), 1);
    EXPECT_EQ(box.labPhrase.Caption(), "第二句");
    fake.loop.Delay(8);
    Tick();
    EXPECT_EQ(box.Opacity(), 8);
    // Fading out wears the peak down, so showMe has to set it anew; left at 114, the second line
    // would never reach full strength.
    EXPECT_EQ(box.FadePeak, 210);

    // After the bubble went off the screen, the next line brings it back to its place.
    for (int k = 2; k <= 329; ++k)
        Tick();
    ASSERT_FALSE(box.tmrFadeIn.Enabled());
    Say(1, "第三句");
    EXPECT_EQ(box.Left(), kGameLeft + 1050);
    EXPECT_TRUE(box.tmrFadeIn.Enabled());
    fake.loop.Delay(8);
    Tick();
    EXPECT_EQ(box.Opacity(), 8);
}

TEST_F(BubbleTest, ASeatOutsideTheTableChangesTextAndFadeButNotThePlace) {
    frmSpeakBox& box = Say(2, "一");
    const float left = box.Left(), top = box.Top();
    // View 7 has no place at the table, so the bubble stays where view 2 put it, while the new
    // step of 50 already shows at the first tick.
    box.showMe(7, "二", 100, 50, 4, 0);
    EXPECT_EQ(box.Left(), left);
    EXPECT_EQ(box.Top(), top);
    EXPECT_EQ(box.labPhrase.Caption(), "二");
    fake.loop.Delay(8);
    Tick();
    EXPECT_EQ(box.Opacity(), 50);
}

TEST_F(BubbleTest, OneWindowPerViewMadeOffTheScreen) {
    // Views 0 and 1 wait one window width left of the screen at their final height; views 2 and 3
    // wait one window height above it at their final left. showMe therefore changes one coordinate
    // only.
    struct Case {
        Integer view;
        int width, height; // pixels
        float left, top;   // where it waits, twips
        float shownLeft, shownTop;
        float labelLeft, labelTop;
    } cases[] = {
        {0, 174, 92, -174 * kTw, kGameTop + 8550, kGameLeft + 1500, kGameTop + 8550, 260, 180},
        {1, 198, 92, -198 * kTw, kGameTop + 3000, kGameLeft + 1050, kGameTop + 3000, 570, 350},
        {2, 208, 104, kGameLeft + 6150, -104 * kTw, kGameLeft + 6150, kGameTop + 1050, 450, 620},
        {3, 208, 104, kGameLeft + 11400, -104 * kTw, kGameLeft + 11400, kGameTop + 3000, 270, 470},
    };
    for (const auto& k : cases) {
        ShowSpeakBox(c, k.view);
        // The repeated call must reuse the window; the count by tag below would otherwise be 2.
        ShowSpeakBox(c, k.view);
        const std::string tag = SpeakBoxTag(k.view);
        EXPECT_EQ(tag, std::to_string(k.view) + "speak");
        ASSERT_EQ(LoadedWithTag(tag), 1) << tag;
        frmSpeakBox* box = FindSpeakBox(c, k.view);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->Caption(), "speakbox");
        EXPECT_TRUE(box->Borderless());
        EXPECT_TRUE(box->Topmost());
        EXPECT_TRUE(box->Visible());
        EXPECT_EQ(box->Width(), k.width * kTw) << tag;
        EXPECT_EQ(box->Height(), k.height * kTw) << tag;
        EXPECT_EQ(box->Left(), k.left) << tag;
        EXPECT_EQ(box->Top(), k.top) << tag;
        EXPECT_EQ(box->labPhrase.Left(), k.labelLeft) << tag;
        EXPECT_EQ(box->labPhrase.Top(), k.labelTop) << tag;
        EXPECT_EQ(box->labPhrase.Caption(), "  ");
        EXPECT_TRUE(box->tmrFadeIn.Enabled());
        // The timer is already enabled, but no fake time has passed, so the level has not moved.
        EXPECT_EQ(box->FadeLevel, 0);
        box->showMe(k.view, "x", 210, 8, 4, 2000);
        EXPECT_EQ(box->Left(), k.shownLeft) << tag;
        EXPECT_EQ(box->Top(), k.shownTop) << tag;
    }
    EXPECT_EQ(OpenSpeakBoxes(c).size(), 4u);
    // The idle timer of a window nobody spoke in changes nothing.
    ShowSpeakBox(c, 0);
    fake.loop.Delay(1000);
    EXPECT_EQ(LoadedWithTag("0speak"), 1);
}

TEST_F(BubbleTest, SmallLayoutScalesThePlacesButNotTheWindow) {
    // Set before the window is made, so the scale is in force for both the label and the place.
    // 0.78125 is 25/32, exact in binary, which lets the products be compared with EXPECT_EQ.
    c.window.ScaleX = c.window.ScaleY = 0.78125f;
    frmSpeakBox& box = Say(0, "小");
    EXPECT_EQ(box.Left(), kGameLeft + 1500 * 0.78125f);
    EXPECT_EQ(box.Top(), kGameTop + 8550 * 0.78125f);
    EXPECT_EQ(box.labPhrase.Left(), 260 * 0.78125f);
    EXPECT_EQ(box.labPhrase.Top(), 180 * 0.78125f);
    EXPECT_EQ(box.Width(), 174 * kTw);
}

TEST_F(BubbleTest, TheRegionIsEveryPixelNotOfTheSurroundColour) {
    const int ids[] = {design::SpeakBox0, design::SpeakBox1, design::SpeakBox2, design::SpeakBox3};
    for (Integer view = 0; view <= 3; ++view) {
        ShowSpeakBox(c, view);
        frmSpeakBox* box = FindSpeakBox(c, view);
        ASSERT_NE(box, nullptr);
        const plat::Picture pic = DecodeResourcePicture(ids[view], design::DesignPictureType);
        ASSERT_FALSE(pic.Empty());
        ASSERT_TRUE(box->WindowRegion().has_value());
        const plat::Region& region = *box->WindowRegion();
        // The top left pixel defines the surround colour, so that corner is itself outside the
        // region.
        const plat::Color surround = pic.Pixel(0, 0).ToColor();
        int inside = 0;
        for (int y = 0; y < pic.Height(); ++y)
            for (int x = 0; x < pic.Width(); ++x) {
                // The last column is left out whatever its colour.
                const bool bubble = pic.Pixel(x, y).ToColor() != surround && x != pic.Width() - 1;
                ASSERT_EQ(region.Contains(x, y), bubble) << "view " << view << " at " << x << "," << y;
                inside += bubble;
            }
        // Guards the loop above, which would also pass for a picture made almost wholly of the
        // surround colour.
        EXPECT_GT(inside, pic.Width() * pic.Height() / 2) << view;
        EXPECT_FALSE(region.Contains(pic.Width() - 1, pic.Height() / 2));
        EXPECT_TRUE(box->picSplash.Picture().Empty());
        EXPECT_TRUE(box->Picture().SameAs(box->imgSpeakBox[view].Picture()));
    }
}

TEST_F(BubbleTest, MakeShapedFormRefusesASecondWindowForATag) {
    ShowSpeakBox(c, 3);
    frmSpeakBox extra(c);
    plat::Color colour = 0;
    // View 3 already has its window, so the call is refused and leaves both the colour and the
    // form's region untouched.
    EXPECT_FALSE(MakeShapedForm(c, extra, 3, colour));
    EXPECT_EQ(colour, 0);
    EXPECT_FALSE(extra.WindowRegion().has_value());
    // A given colour is used as it is; every pixel of the picture is then part of the bubble but the last column.
    plat::Color none = 0x010203;
    ASSERT_TRUE(MakeShapedForm(c, extra, 2, none));
    EXPECT_EQ(none, 0x010203);
    ASSERT_TRUE(extra.WindowRegion().has_value());
    EXPECT_TRUE(extra.WindowRegion()->Contains(0, 0));
    // The picture for view 2 is 208 pixels wide, so column 207 is the last.
    EXPECT_FALSE(extra.WindowRegion()->Contains(207, 0));
    extra.Unload();
}

TEST_F(BubbleTest, SetAlphaOutsideTheByteRangeLeavesTheOpacity) {
    frmSpeakBox& box = Say(0, "透明");
    EXPECT_TRUE(SetAlpha(box, 120));
    EXPECT_TRUE(box.Layered());
    // Out of range values still return true, so the result does not tell whether the opacity
    // changed.
    EXPECT_TRUE(SetAlpha(box, 256));
    EXPECT_TRUE(SetAlpha(box, -2));
    EXPECT_EQ(box.Opacity(), 120);
    SetTopmost(box, false);
    EXPECT_FALSE(box.Topmost());
}

TEST_F(BubbleTest, ATableResetUnloadsThemAndTheNextLineMakesANewWindow) {
    frmSpeakBox& first = Say(2, "再见");
    // Copied before the unload, since the reference must not be used afterwards.
    const plat::Long oldHandle = first.hWnd();
    Say(0, "走了");
    fake.loop.Delay(100);
    UnloadSpeakBoxes(c);
    EXPECT_EQ(LoadedWithTag("2speak"), 0);
    EXPECT_EQ(LoadedWithTag("0speak"), 0);
    EXPECT_EQ(FindSpeakBox(c, 2), nullptr);
    EXPECT_TRUE(OpenSpeakBoxes(c).empty());
    // Longer than a whole fade, which takes 329 ticks of 16 ms, or 5264 ms.
    fake.loop.Delay(6000); // no timer of an unloaded bubble runs on
    frmSpeakBox& fresh = Say(2, "又来了");
    EXPECT_EQ(LoadedWithTag("2speak"), 1);
    EXPECT_NE(fresh.hWnd(), oldHandle);
    EXPECT_EQ(fresh.labPhrase.Caption(), "又来了");
    // Only view 2 spoke again, so the bubble of view 0 must not come back with it.
    EXPECT_EQ(c.bubbles.Windows.size(), 1u);
}

TEST_F(BubbleTest, HeadlessRenderShowsThePhraseInsideTheBubble) {
    frmSpeakBox& box = Say(0, "快点出牌吧，我等得花儿都谢了");
    // No tick has run, so the opacity is still 0; the check relies on a frame that holds the
    // window's own unfaded pixels.
    const plat::Frame& frame = box.ComposedFrame();
    ASSERT_EQ(frame.Width(), 174);
    ASSERT_EQ(frame.Height(), 92);
    // Label at (260, 180) twips = (17, 12) px, 140 x 50 px: the text's dark pixels lie there and nowhere else.
    int dark = 0, darkOutside = 0;
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width() - 1; ++x) {
            const plat::Rgba p = frame.Pixel(x, y);
            // Sums the three channels, so only near-black pixels count as text.
            if (p.r + p.g + p.b >= 200) continue;
            const bool inLabel = x >= 17 && x < 17 + 140 && y >= 12 && y < 12 + 50;
            (inLabel ? dark : darkOutside)++;
        }
    EXPECT_GT(dark, 150);
    EXPECT_EQ(darkOutside, 0);
    // The wrapped text reaches a second line.
    int darkSecondLine = 0;
    // Starts 18 pixels below the label's top and ends at its bottom edge, row 61.
    for (int y = 30; y < 62; ++y)
        for (int x = 17; x < 157; ++x) {
            const plat::Rgba p = frame.Pixel(x, y);
            darkSecondLine += p.r + p.g + p.b < 200;
        }
    EXPECT_GT(darkSecondLine, 30);
    EXPECT_TRUE(box.SaveFramePng(QM_BINARY_DIR "/bubble_view0.png"));
}

} // namespace
} // namespace qm

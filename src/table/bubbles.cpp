#include "table/bubbles.h"

#include <algorithm>
#include <cmath>

#include "client/client.h"
#include "platform/core/runtime_error.h"
#include "platform/ui/desktop.h"
#include "table/design_pictures.h"
#include "table/pictures.h"

namespace qm {

namespace {

constexpr float kTwips = static_cast<float>(plat::kTwipsPerPixel);

// The steps of the bubble set-up each stand alone: one that fails is passed over and the next one runs.
template <typename Fn> void Step(Fn&& fn) {
    try {
        fn();
    } catch (const plat::RuntimeError&) {
    }
}

struct Spot {
    float x, y;
};

// Left and top of the game window, in twips.
Spot GameWindowOrigin(const Client& c) {
    const plat::Form& w = *c.mainForm;
    return Spot{w.Left(), w.Top()};
}

// Where the bubble of a view stands while it shows a phrase.
Spot ShownPosition(const Client& c, Integer view) {
    const Spot o = GameWindowOrigin(c);
    const float sx = c.window.ScaleX, sy = c.window.ScaleY;
    switch (view) {
    case 0:
        return {o.x + 1500 * sx, o.y + 8550 * sy};
    case 1:
        return {o.x + 1050 * sx, o.y + 3000 * sy};
    case 2:
        return {o.x + 6150 * sx, o.y + 1050 * sy};
    default:
        return {o.x + 11400 * sx, o.y + 3000 * sy};
    }
}

// Where it waits off the screen after it was made: beside the screen's left or top edge, at its row or column.
Spot CreatedPosition(const Client& c, const frmSpeakBox& box, Integer view) {
    const Spot shown = ShownPosition(c, view);
    if (view <= 1) return {-box.Width(), shown.y};
    return {shown.x, -box.Height()};
}

// labPhrase inside the bubble, in twips.
Spot PhrasePosition(const Client& c, Integer view) {
    const float sx = c.window.ScaleX, sy = c.window.ScaleY;
    switch (view) {
    case 0:
        return {260 * sx, 180 * sy};
    case 1:
        return {570 * sx, 350 * sy};
    case 2:
        return {450 * sx, 620 * sy};
    default:
        return {270 * sx, 470 * sy};
    }
}

plat::Desktop& DesktopOf(Client& c) {
    return *c.platform.desktop;
}

// Bubble windows that have been unloaded (by the table reset or anyone else) are gone for good.
void ReleaseUnloaded(BubbleState& b) {
    std::erase_if(b.Windows, [](const std::unique_ptr<frmSpeakBox>& w) { return !w->Loaded(); });
}

} // namespace

std::string SpeakBoxTag(Integer view) {
    return std::to_string(view) + "speak";
}

frmSpeakBox::frmSpeakBox(Client& c)
    : plat::Form(*c.platform.desktop, "frmSpeakBox"), tmrFadeIn(*c.platform.loop), c_(c) {
    SetCaption(SpeakBoxCaption);
    SetBorderless(true);
    SetShowInTaskbar(false);
    const int designIds[4] = {design::SpeakBox0, design::SpeakBox1, design::SpeakBox2, design::SpeakBox3};
    for (int i = 0; i < 4; ++i) {
        plat::Image& img = imgSpeakBox.Design(i);
        img.SetVisible(false);
        img.SetPicture(DecodeResourcePicture(designIds[i], design::DesignPictureType));
    }
    picSplash.SetVisible(false);
    labPhrase.SetWidth(2100);
    labPhrase.SetHeight(750);
    labPhrase.SetBackStyle(0);
    labPhrase.SetFont(plat::Font{"宋体", 10.5f});
    tmrFadeIn.SetInterval(1);
    tmrFadeIn.OnTimer = [this] { tmrFadeIn_Timer(); };
    // A timer belongs to its window: once the window is unloaded it must not tick any more.
    OnUnload = [this](int&) { tmrFadeIn.SetEnabled(false); };
    FinishDesign();
}

void frmSpeakBox::showMe(Integer seat, std::string phrase, Integer perc, Integer fadeIn, Integer fadeOut,
                         Integer showTime) {
    if (seat >= 0 && seat <= 3) {
        const Spot at = ShownPosition(c_, seat);
        Move(at.x, at.y);
    }
    FadePeak = perc;
    FadeInStep = fadeIn;
    FadeOutStep = fadeOut;
    HoldSpan = showTime;
    labPhrase.SetCaption(std::move(phrase));
    tmrFadeIn.SetEnabled(true);
    FadeLevel = 0;
}

void frmSpeakBox::tmrFadeIn_Timer() {
    FadeLevel = plat::CheckedInteger(FadeLevel + FadeInStep);
    if (FadeLevel < FadePeak) SetAlpha(*this, FadeLevel);
    if (plat::CheckedInteger(FadePeak + HoldSpan) < FadeLevel) {
        FadePeak = plat::CheckedInteger(FadePeak - FadeOutStep);
        SetAlpha(*this, FadePeak);
        if (FadePeak <= 1) {
            tmrFadeIn.SetEnabled(false);
            labPhrase.SetCaption("");
            SetLeft(-2 * Width());
        }
    }
}

void ShowSpeakBox(Client& c, Integer view) {
    ReleaseUnloaded(c.bubbles);
    auto box = std::make_unique<frmSpeakBox>(c);
    plat::Color colour = 0;
    if (!MakeShapedForm(c, *box, view, colour)) return;
    frmSpeakBox& b = *box;
    c.bubbles.Windows.push_back(std::move(box));
    Step([&] { b.labPhrase.SetCaption("  "); });
    Step([&] {
        const Spot at = CreatedPosition(c, b, view);
        b.Move(at.x, at.y);
    });
    Step([&] {
        const Spot at = PhrasePosition(c, view);
        b.labPhrase.Move(at.x, at.y);
    });
    Step([&] { SetTopmost(b, true); });
    // Clear until the first fade step: a new window is fully opaque.
    SetAlpha(b, 0);
    Step([&] { b.Show(); });
    Step([&] { b.tmrFadeIn.SetEnabled(true); });
}

bool MakeShapedForm(Client& c, frmSpeakBox& form, Integer view, plat::Color& colour) {
    const std::string tag = SpeakBoxTag(view);
    if (DesktopOf(c).FindFormByTag(tag)) return false;
    Step([&] { form.SetTag(tag); });
    Step([&] { form.picSplash.SetAutoSize(true); });
    Step([&] { form.picSplash.SetPicture(form.imgSpeakBox[view].Picture()); });
    Step([&] { form.SetPicture(form.imgSpeakBox[view].Picture()); });
    Step([&] { form.picSplash.SetBorderStyle(0); });
    Step([&] { form.Hide(); });
    Step([&] { form.SetWidth(form.picSplash.Width()); });
    Step([&] { form.SetHeight(form.picSplash.Height()); });
    const int h = static_cast<int>(std::nearbyint(form.Height() / kTwips)) - 1;
    const int w = static_cast<int>(std::nearbyint(form.Width() / kTwips)) - 1;
    plat::Region region;
    Step([&] {
        if (colour < 1) colour = form.Point(0, 0);
    });
    for (int y = 0; y <= h; ++y) {
        int start = -1;
        for (int x = 0; x <= w; ++x) {
            const plat::Color px = form.Point(x * kTwips, y * kTwips);
            if (px != colour && start == -1) start = x;
            // A run ends before the first surround pixel; the last column closes a run without joining it.
            if (start != -1 && (x == w || px == colour)) {
                region.Add(plat::RectI{start, y, x, y + 1});
                start = -1;
            }
        }
    }
    Step([&] { form.SetWindowRegion(region); });
    Step([&] { form.picSplash.SetPicture({}); });
    return true;
}

bool SetAlpha(plat::Form& form, Integer alpha) {
    Step([&] { form.SetOpacity(alpha); });
    return true;
}

void SetTopmost(plat::Form& form, bool on) {
    form.SetTopmost(on);
}

frmSpeakBox* FindSpeakBox(Client& c, Integer view) {
    plat::Form* f = DesktopOf(c).FindFormByTag(SpeakBoxTag(view));
    for (auto& w : c.bubbles.Windows)
        if (w.get() == f) return w.get();
    return nullptr;
}

std::vector<frmSpeakBox*> OpenSpeakBoxes(Client& c) {
    std::vector<frmSpeakBox*> out;
    for (auto& w : c.bubbles.Windows)
        if (w->Loaded()) out.push_back(w.get());
    return out;
}

void UnloadSpeakBoxes(Client& c) {
    for (Integer view = 0; view <= 3; ++view) {
        const std::string tag = SpeakBoxTag(view);
        for (plat::Form* f : DesktopOf(c).Forms())
            if (f->Loaded() && f->Tag() == tag) f->Unload();
    }
    ReleaseUnloaded(c.bubbles);
}

} // namespace qm

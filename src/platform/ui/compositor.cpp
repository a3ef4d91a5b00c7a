#include "platform/ui/compositor.h"

#include <algorithm>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/desktop.h"
#include "platform/ui/form.h"

namespace plat {

namespace {

// Draws the container's children into each of `clips`: the container's visible parts of the areas being composed
// (the container is visible). A child shows where its own rectangle meets a clip, if it is visible itself. The
// areas do not overlap, so drawing each child into all of them before the next child gives what composing one
// area after the other gives, at one walk over the children.
void DrawChildren(ControlContainer& container, Canvas& canvas, const std::vector<RectI>& clips) {
    std::vector<RectI> inner;
    const RectI client = container.ClientRectOnForm();
    auto draw = [&](Control* c) {
        const RectI bounds = c->RectOnForm(client);
        inner.clear();
        for (const RectI& clip : clips) {
            const RectI r = bounds.Intersect(clip);
            if (r.Empty()) continue;
            canvas.RestoreClip(r);
            c->Paint(canvas, bounds);
            inner.push_back(r);
        }
        if (inner.empty()) return;
        if (ControlContainer* box = c->AsContainer()) DrawChildren(*box, canvas, inner);
    };
    // The windowless layer first, then the windowed one, each in z-order (back to front): one walk over the
    // children draws the first and keeps the few windowed ones for after.
    std::vector<Control*> windowed;
    const std::vector<Control*>& kids = container.Children();
    for (std::size_t i = 0; i < kids.size(); ++i) {
        // A table has hundreds of children spread over the heap, and most frames draw few of them: fetching the
        // next ones early keeps the walk from waiting on memory for each.
        if (i + 8 < kids.size()) __builtin_prefetch(kids[i + 8]);
        Control* c = kids[i];
        if (!c->VisibleWhenLoaded()) continue;
        if (c->Windowed())
            windowed.push_back(c);
        else
            draw(c);
    }
    for (Control* c : windowed)
        draw(c);
}

void DrawToolTip(Form& form, Canvas& canvas) {
    const auto& tip = form.GetDesktop().ToolTip();
    if (tip.form != &form || tip.text.empty()) return;
    const Font font{"宋体", 9.0f};
    const auto lines = LayoutTextLines(tip.text, font, 0);
    int w = 0;
    for (const auto& l : lines)
        w = std::max(w, MeasureText(font, l).width);
    const int h = static_cast<int>(lines.size()) * LineHeight(font);
    RectI box{tip.x, tip.y, tip.x + w + 8, tip.y + h + 4};
    // Kept inside the window, as far as it fits.
    const int fw = canvas.Target().Width(), fh = canvas.Target().Height();
    if (box.Right > fw) box = box.Offset(std::max(-box.Left, fw - box.Right), 0);
    if (box.Bottom > fh) box = box.Offset(0, std::max(-box.Top, tip.y - 24 - box.Bottom));
    canvas.Fill(box, RGB(255, 255, 225));
    canvas.Outline(box, RGB(0, 0, 0));
    canvas.DrawText(tip.text, font, RGB(0, 0, 0), {box.Left + 4, box.Top + 2, box.Right - 4, box.Bottom - 2},
                    TextAlign::Left, false);
}

// Pixels of `area` outside the region become transparent.
void CutToRegion(const Region& region, Frame& out, const RectI& area) {
    const int w = area.Width(), h = area.Height();
    std::vector<std::uint8_t> keep(static_cast<std::size_t>(w) * h, 0);
    for (const RectI& r0 : region.Rects()) {
        const RectI r = r0.Intersect(area);
        for (int y = r.Top; y < r.Bottom; ++y) {
            auto row = keep.begin() + std::ptrdiff_t(y - area.Top) * w - area.Left;
            std::fill(row + r.Left, row + r.Right, std::uint8_t{1});
        }
    }
    for (int y = 0; y < h; ++y) {
        Rgba* row = out.Row(area.Top + y) + area.Left;
        const std::uint8_t* k = keep.data() + std::size_t(y) * w;
        for (int x = 0; x < w; ++x)
            if (!k[x]) row[x].a = 0;
    }
}

// Where the form's surface or its opaque picture covers the frame: the back colour never shows there.
RectI OpaqueCover(Form& form) {
    if (const Frame* surface = form.Surface()) return {0, 0, surface->Width(), surface->Height()};
    const Picture& pic = form.Picture();
    if (pic && !pic.Data()->hasTransparency) return {0, 0, pic.Width(), pic.Height()};
    return {};
}

// Fills `area` without what `cover` holds (at most four bands around it).
void FillAround(Canvas& canvas, const RectI& area, const RectI& cover, Color colour) {
    const RectI in = area.Intersect(cover);
    if (in.Empty()) {
        canvas.Fill(area, colour);
        return;
    }
    canvas.Fill({area.Left, area.Top, area.Right, in.Top}, colour);
    canvas.Fill({area.Left, in.Bottom, area.Right, area.Bottom}, colour);
    canvas.Fill({area.Left, in.Top, in.Left, in.Bottom}, colour);
    canvas.Fill({in.Right, in.Top, area.Right, in.Bottom}, colour);
}

} // namespace

void ComposeFormAreas(Form& form, Frame& out, const std::vector<RectI>& areas0) {
    std::vector<RectI> areas;
    for (const RectI& a : areas0)
        if (RectI r = a.Intersect({0, 0, out.Width(), out.Height()}); !r.Empty()) areas.push_back(r);
    if (areas.empty()) return;
    Canvas canvas(out);
    const RectI cover = OpaqueCover(form);
    for (const RectI& area : areas) {
        canvas.RestoreClip(area);
        FillAround(canvas, area, cover, form.BackColor());
        if (const Frame* surface = form.Surface()) {
            // A surface starts from the opaque back colour, so every pixel of it is opaque.
            canvas.DrawFrame(*surface, {0, 0, surface->Width(), surface->Height()},
                             {0, 0, surface->Width(), surface->Height()}, true);
        } else if (const Picture& pic = form.Picture()) {
            canvas.DrawPicture(pic, {0, 0, pic.Width(), pic.Height()});
        }
    }
    DrawChildren(form, canvas, areas);
    for (const RectI& area : areas) {
        canvas.RestoreClip(area);
        DrawToolTip(form, canvas);
        if (const auto& region = form.WindowRegion()) CutToRegion(*region, out, area);
    }
}

void ComposeFormArea(Form& form, Frame& out, const RectI& area) {
    ComposeFormAreas(form, out, {area});
}

void ComposeForm(Form& form, Frame& out) {
    const int w = form.PixelWidth(), h = form.PixelHeight();
    if (out.Width() != w || out.Height() != h) out.Resize(w, h, OpaqueRgba(form.BackColor()));
    ComposeFormArea(form, out, {0, 0, w, h});
}

bool SaveFramePng(Form& form, const std::string& path) {
    const Frame& f = form.ComposedFrame();
    if (f.Empty()) return false;
    return f.SavePng(path);
}

} // namespace plat

/*
 * Implements the concrete controls on top of Control: image, picture box, label, text box, list
 * box, command button and web panel. Setters load the form with Touch, store the value, refit the
 * size where it depends on the content and request a redraw; Paint later draws from the stored
 * state. Key handlers fire the event first and then act on the code that the program's handler
 * left. SaveDesign, RestoreDesign and CopyFrom call the base version and then carry the control's
 * own properties, while passing state such as a drawing surface, caret or pressed flag is not part
 * of the design.
 */
#include "platform/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "platform/core/text.h"
#include "platform/ui/desktop.h"
#include "platform/ui/form.h"
#include "platform/ui/keys.h"

namespace plat {

namespace {

// Replaces the text colour when the control or a container above it is disabled.
constexpr Color kGrayText = RGB(109, 109, 109);
constexpr Color kHighlight = RGB(0, 120, 215);
constexpr Color kHighlightText = RGB(255, 255, 255);
constexpr Color kBorder = RGB(122, 122, 122);

// The typed character of a KeyAscii: ASCII as is, negative values as the two GBK bytes VB gives for CJK.
std::string CharOfKeyAscii(int k) {
    if (k >= 32 && k < 127) return std::string(1, static_cast<char>(k));
    // The low 16 bits hold the two bytes, lead byte first: -10544 becomes 0xD6D0, so the bytes D6
    // and D0 are decoded as one Chinese character.
    if (k < 0 || k > 0xFF) {
        const unsigned v = static_cast<unsigned>(k) & 0xFFFF;
        const char gbk[2] = {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
        return GbkToUtf8(std::string_view(gbk, 2));
    }
    // Control characters and codes 127 to 255 end here; InsertTyped ignores the empty string.
    return {};
}

} // namespace

// ---------------------------------------------------------------- Image

const plat::Picture& Image::Picture() const {
    Touch();
    return p_.picture;
}

void Image::SetPicture(plat::Picture pic) {
    Touch();
    // The same picture again (a face shown again) draws nothing new.
    const bool same = pic.SameAs(p_.picture);
    // The comparison above must come before this move, after which pic no longer holds a
    // dependable value.
    p_.picture = std::move(pic);
    // An image that does not stretch takes the picture's size, while an empty picture leaves the
    // size as it was. If the size really changes, Move reports the damage itself, even when the
    // picture is the same.
    if (!p_.stretch && p_.picture) SizeToPicture(p_.picture);
    if (same)
        CountChange();
    else
        Invalidate();
}

bool Image::Stretch() const {
    Touch();
    return p_.stretch;
}

void Image::SetStretch(bool on) {
    Touch();
    if (p_.stretch == on) return;
    p_.stretch = on;
    // Turning stretching off snaps the control back to the picture's size; turning it on keeps the
    // current size and scales the picture into it.
    if (!on && p_.picture) SizeToPicture(p_.picture);
    Invalidate();
}

void Image::Paint(Canvas& canvas, const RectI& bounds) {
    if (!p_.picture) return;
    if (p_.stretch) {
        canvas.DrawPicture(p_.picture, bounds);
    } else {
        // Drawn at its own pixel size from the top left corner. When the control is smaller, the
        // clip already set on the canvas cuts off the rest.
        canvas.DrawPicture(
            p_.picture, {bounds.Left, bounds.Top, bounds.Left + p_.picture.Width(), bounds.Top + p_.picture.Height()});
    }
}

void Image::SaveDesign() {
    Control::SaveDesign();
    design_ = p_;
}
void Image::RestoreDesign() {
    Control::RestoreDesign();
    p_ = design_;
}
void Image::CopyFrom(const Control& element0) {
    Control::CopyFrom(element0);
    // An element of another type leaves this image's own properties untouched; only the base
    // properties are taken over.
    if (auto* o = dynamic_cast<const Image*>(&element0)) p_ = o->p_;
}

// ---------------------------------------------------------------- PictureBox

PictureBox::PictureBox(ControlContainer& container, std::string name, int index)
    : Control(container, std::move(name), index), ControlContainer(ScaleMode::Pixels) {}

const plat::Picture& PictureBox::Picture() const {
    Touch();
    return p_.picture;
}

// Anything drawn with PaintPicture is lost, because the surface was built over the old picture.
// Dropping it makes the next drawing call start from the new one.
void PictureBox::SetPicture(plat::Picture pic) {
    Touch();
    p_.picture = std::move(pic);
    hasSurface_ = false;
    surface_ = Frame();
    if (p_.autoSize && p_.picture) SizeToPicture(p_.picture);
    Invalidate();
}

bool PictureBox::AutoSize() const {
    Touch();
    return p_.autoSize;
}
// Turning this off keeps the current size. No separate redraw is requested, since Move reports the
// damage when the size changes.
void PictureBox::SetAutoSize(bool on) {
    Touch();
    p_.autoSize = on;
    if (on && p_.picture) SizeToPicture(p_.picture);
}
Color PictureBox::BackColor() const {
    Touch();
    return p_.backColor;
}
void PictureBox::SetBackColor(Color c) {
    Touch();
    // Returning early also matters for the content: setting the same colour again keeps what was
    // drawn on the surface.
    if (p_.backColor == c) return;
    p_.backColor = c;
    // VB clears the drawing surface to the new colour.
    hasSurface_ = false;
    surface_ = Frame();
    Invalidate();
}
int PictureBox::BorderStyle() const {
    Touch();
    return p_.borderStyle;
}
void PictureBox::SetBorderStyle(int v) {
    Touch();
    if (v < 0 || v > 1) Raise(kErrInvalidPropertyValue, "Invalid property value");
    p_.borderStyle = v;
    Invalidate();
}
const plat::Font& PictureBox::Font() const {
    Touch();
    return p_.font;
}
// Requests no redraw, because Paint draws no text with this font.
void PictureBox::SetFont(const plat::Font& f) {
    Touch();
    p_.font = f;
}
void PictureBox::SetFontSize(float points) {
    Touch();
    p_.font.Size = points;
}
bool PictureBox::TabStop() const {
    Touch();
    return p_.tabStop;
}
void PictureBox::SetTabStop(bool on) {
    Touch();
    p_.tabStop = on;
}

// Turns the stored width into pixels with the container's scale and then into this box's own
// units. At 15 container units per pixel and 1 own unit per pixel, a width of 3000 gives 200. The
// border is not subtracted.
float PictureBox::ScaleWidth() const {
    Touch();
    return base_.width / Upp() * UnitsPerPixel();
}
float PictureBox::ScaleHeight() const {
    Touch();
    return base_.height / Upp() * UnitsPerPixel();
}

// Creates the surface at the first need and again when the pixel size has changed, handing the old
// surface to NewSurface in that case. It is const so that Point can use it, although it changes
// the cached surface.
void PictureBox::EnsureSurface() const {
    const RectI r = RectOnForm();
    const int w = std::max(0, r.Width()), h = std::max(0, r.Height());
    if (hasSurface_ && surface_.Width() == w && surface_.Height() == h) return;
    surface_ = NewSurface(w, h, p_.backColor, p_.picture, hasSurface_ ? &surface_ : nullptr);
    hasSurface_ = true;
}

// Draws into the kept surface and not onto the screen, so the result survives repaints until Cls,
// a new picture, another background colour or RestoreDesign drops it. Positions and sizes are in
// this box's own scale units.
void PictureBox::PaintPicture(const plat::Picture& pic, float x1, float y1, std::optional<float> width1,
                              std::optional<float> height1, std::optional<float> x2, std::optional<float> y2,
                              std::optional<float> width2, std::optional<float> height2) {
    Touch();
    if (!pic) Raise(kErrInvalidPicture, "Invalid picture");
    // Has to run before the canvas is made, since it may replace the surface that the canvas draws
    // on.
    EnsureSurface();
    const PaintRects r = PaintPictureRects(pic, UnitsPerPixel(), x1, y1, width1, height1, x2, y2, width2, height2);
    Canvas c(surface_);
    c.DrawPicture(pic, r.dst, r.src);
    Invalidate();
}

// Removes drawings only. Without a surface, Paint falls back to the background colour and the
// picture, which both remain.
void PictureBox::Cls() {
    Touch();
    hasSurface_ = false;
    surface_ = Frame();
    Invalidate();
}

Color PictureBox::Point(float x, float y) const {
    Touch();
    const float upp = UnitsPerPixel();
    // Rounding down keeps positions just outside the left or top edge negative: -0.5 becomes pixel
    // -1 and is refused below, where a plain cast would give 0. At 15 units per pixel, 50 lies in
    // pixel 3.
    const int px = static_cast<int>(std::floor(x / upp)), py = static_cast<int>(std::floor(y / upp));
    const RectI r = RectOnForm();
    // Checked before the surface is built, so a point outside costs nothing and reads no pixel
    // beyond the surface; it returns -1 in place of a colour.
    if (px < 0 || py < 0 || px >= r.Width() || py >= r.Height()) return -1;
    EnsureSurface();
    return surface_.Pixel(px, py).ToColor();
}

void PictureBox::Paint(Canvas& canvas, const RectI& bounds) {
    // A surface of matching size was created with the background and picture in it, so it is drawn
    // alone.
    if (hasSurface_ && surface_.Width() == bounds.Width() && surface_.Height() == bounds.Height()) {
        canvas.DrawFrame(surface_, bounds, {0, 0, surface_.Width(), surface_.Height()}, true);
    } else {
        canvas.Fill(bounds, p_.backColor);
        if (p_.picture)
            canvas.DrawPicture(p_.picture, {bounds.Left, bounds.Top, bounds.Left + p_.picture.Width(),
                                            bounds.Top + p_.picture.Height()});
        // After a resize the surface no longer fits. The older drawings are shown unscaled from
        // the top left corner until the next drawing call rebuilds the surface.
        if (hasSurface_)
            canvas.DrawFrame(surface_,
                             {bounds.Left, bounds.Top, bounds.Left + surface_.Width(), bounds.Top + surface_.Height()},
                             {0, 0, surface_.Width(), surface_.Height()}, true);
    }
    if (p_.borderStyle == 1) canvas.Outline(bounds, kBorder);
}

void PictureBox::SaveDesign() {
    Control::SaveDesign();
    // The scale mode lives in the container base and not among these properties, so it is fetched
    // here to become part of the saved design. RestoreDesign hands it back through SetScaleMode.
    p_.scaleMode = GetScaleMode();
    design_ = p_;
}
void PictureBox::RestoreDesign() {
    Control::RestoreDesign();
    p_ = design_;
    SetScaleMode(design_.scaleMode);
    hasSurface_ = false;
    surface_ = Frame();
}
// The scale mode is taken from the live container of element 0, since its copy among the
// properties is refreshed only by SaveDesign. Drawings on element 0's surface are not copied.
void PictureBox::CopyFrom(const Control& element0) {
    Control::CopyFrom(element0);
    if (auto* o = dynamic_cast<const PictureBox*>(&element0)) {
        p_ = o->p_;
        SetScaleMode(o->GetScaleMode());
    }
}

// ---------------------------------------------------------------- Label

const std::string& Label::Caption() const {
    Touch();
    return p_.caption;
}
void Label::SetCaption(std::string text) {
    Touch();
    if (p_.caption == text) return;
    p_.caption = std::move(text);
    // Fit changes the size only when AutoSize is on. The Invalidate after it is still needed,
    // because a new text can have exactly the old size and Move would then report nothing.
    Fit();
    Invalidate();
}
const plat::Font& Label::Font() const {
    Touch();
    return p_.font;
}
void Label::SetFont(const plat::Font& f) {
    Touch();
    p_.font = f;
    Fit();
    Invalidate();
}
const std::string& Label::FontName() const {
    Touch();
    return p_.font.Name;
}
void Label::SetFontName(std::string name) {
    Touch();
    p_.font.Name = std::move(name);
    Fit();
    Invalidate();
}
float Label::FontSize() const {
    Touch();
    return p_.font.Size;
}
void Label::SetFontSize(float points) {
    Touch();
    p_.font.Size = points;
    Fit();
    Invalidate();
}
bool Label::FontBold() const {
    Touch();
    return p_.font.Bold;
}
void Label::SetFontBold(bool on) {
    Touch();
    p_.font.Bold = on;
    Fit();
    Invalidate();
}
Color Label::ForeColor() const {
    Touch();
    return p_.foreColor;
}
void Label::SetForeColor(Color c) {
    Touch();
    p_.foreColor = c;
    Invalidate();
}
Color Label::BackColor() const {
    Touch();
    return p_.backColor;
}
void Label::SetBackColor(Color c) {
    Touch();
    p_.backColor = c;
    Invalidate();
}
int Label::BackStyle() const {
    Touch();
    return p_.backStyle;
}
void Label::SetBackStyle(int v) {
    Touch();
    if (v < 0 || v > 1) Raise(kErrInvalidPropertyValue, "Invalid property value");
    p_.backStyle = v;
    Invalidate();
}
int Label::Alignment() const {
    Touch();
    return p_.alignment;
}
void Label::SetAlignment(int v) {
    Touch();
    // Paint casts this number straight to TextAlign, so values outside 0 to 2 must not get in.
    if (v < 0 || v > 2) Raise(kErrInvalidPropertyValue, "Invalid property value");
    p_.alignment = v;
    Invalidate();
}
bool Label::AutoSize() const {
    Touch();
    return p_.autoSize;
}
void Label::SetAutoSize(bool on) {
    Touch();
    p_.autoSize = on;
    Fit();
    Invalidate();
}
bool Label::WordWrap() const {
    Touch();
    return p_.wordWrap;
}
void Label::SetWordWrap(bool on) {
    Touch();
    p_.wordWrap = on;
    Fit();
    Invalidate();
}

// Sizes the label to its text when AutoSize is on; setters that affect the layout call it after
// storing their value. With word wrap the width stays and only the height follows: 1500 units at
// 15 per pixel wrap at 100 pixels, and three lines of 16 pixels give 48 * 15 = 720 units.
void Label::Fit() {
    if (!p_.autoSize) return;
    const float upp = Upp();
    const int lh = LineHeight(p_.font);
    if (p_.wordWrap) {
        // Kept at 1 or more because a width of 0 asks the layout for no wrapping, as the call
        // further down does.
        const int wrapPx = std::max(1, RoundPx(base_.width / upp));
        const auto lines = LayoutTextLines(p_.caption, p_.font, wrapPx);
        // An empty caption still takes the height of one line.
        const int n = std::max<int>(1, static_cast<int>(lines.size()));
        Move(base_.left, base_.top, base_.width, float(n * lh) * upp);
        return;
    }
    const auto lines = LayoutTextLines(p_.caption, p_.font, 0);
    int w = 0;
    for (const auto& l : lines)
        w = std::max(w, MeasureText(p_.font, l).width);
    const int n = std::max<int>(1, static_cast<int>(lines.size()));
    // The width becomes that of the widest line. The left edge stays where it is whatever the
    // alignment, so the label grows to the right.
    Move(base_.left, base_.top, float(w) * upp, float(n * lh) * upp);
}

void Label::Paint(Canvas& canvas, const RectI& bounds) {
    if (p_.backStyle == 1) canvas.Fill(bounds, p_.backColor);
    const Color fore = EffectivelyEnabled() ? p_.foreColor : kGrayText;
    // A label breaks its words at its width unless it grows sideways to fit its text.
    const bool wrap = !p_.autoSize || p_.wordWrap;
    // 0 means that lines break only where the text itself breaks them.
    const int width = wrap ? bounds.Width() : 0;
    // Laid out again only when what the layout depends on changed: a table redraws its labels often.
    if (layout_.width != width || layout_.caption != p_.caption || !(layout_.font == p_.font)) {
        // The three key fields below must be stored together with the text; a key left stale would
        // either repeat this work at every paint or keep an outdated layout.
        layout_.text = MeasureTextLines(p_.caption, p_.font, width);
        layout_.caption = p_.caption;
        layout_.font = p_.font;
        layout_.width = width;
    }
    canvas.DrawTextLines(layout_.text, p_.font, fore, bounds, static_cast<TextAlign>(p_.alignment));
}

void Label::SaveDesign() {
    Control::SaveDesign();
    design_ = p_;
}
void Label::RestoreDesign() {
    Control::RestoreDesign();
    p_ = design_;
}
void Label::CopyFrom(const Control& element0) {
    Control::CopyFrom(element0);
    if (auto* o = dynamic_cast<const Label*>(&element0)) p_ = o->p_;
}

// ---------------------------------------------------------------- TextBox

const std::string& TextBox::Text() const {
    Touch();
    return p_.text;
}
// Fires Change only when the text differs, and puts the caret at the start in both cases.
// MaxLength and Locked restrict typing and do not apply here.
void TextBox::SetText(std::string text) {
    Touch();
    if (p_.text == text) {
        selStart_ = 0;
        selLength_ = 0;
        return;
    }
    ReplaceText(ToU32(text), 0);
}
int TextBox::SelStart() const {
    Touch();
    return selStart_;
}
void TextBox::SetSelStart(int pos) {
    Touch();
    if (pos < 0) Raise(kErrInvalidPropertyValue, "Invalid property value");
    const int len = static_cast<int>(Len(p_.text));
    // A position past the end moves to the end. Setting the start also clears the selection, so a
    // program has to set SelStart first and SelLength after it.
    selStart_ = std::min(pos, len);
    selLength_ = 0;
    Invalidate();
}
int TextBox::SelLength() const {
    Touch();
    return selLength_;
}
void TextBox::SetSelLength(int n) {
    Touch();
    if (n < 0) Raise(kErrInvalidPropertyValue, "Invalid property value");
    const int len = static_cast<int>(Len(p_.text));
    // Cut off at the end of the text: with 10 characters, start 7 and a length of 5, the selection
    // is 3 long.
    selLength_ = std::min(n, len - selStart_);
    Invalidate();
}
int TextBox::MaxLength() const {
    Touch();
    return p_.maxLength;
}
// 0 means no limit. Text already longer than the new limit is not shortened; only later typing is
// held back.
void TextBox::SetMaxLength(int n) {
    Touch();
    if (n < 0) Raise(kErrInvalidPropertyValue, "Invalid property value");
    p_.maxLength = n;
}
bool TextBox::Locked() const {
    Touch();
    return p_.locked;
}
void TextBox::SetLocked(bool on) {
    Touch();
    p_.locked = on;
}
const plat::Font& TextBox::Font() const {
    Touch();
    return p_.font;
}
void TextBox::SetFont(const plat::Font& f) {
    Touch();
    p_.font = f;
    Invalidate();
}
void TextBox::SetFontSize(float points) {
    Touch();
    p_.font.Size = points;
    Invalidate();
}
Color TextBox::ForeColor() const {
    Touch();
    return p_.foreColor;
}
void TextBox::SetForeColor(Color c) {
    Touch();
    p_.foreColor = c;
    Invalidate();
}
Color TextBox::BackColor() const {
    Touch();
    return p_.backColor;
}
void TextBox::SetBackColor(Color c) {
    Touch();
    p_.backColor = c;
    Invalidate();
}
int TextBox::BorderStyle() const {
    Touch();
    return p_.borderStyle;
}
void TextBox::SetBorderStyle(int v) {
    Touch();
    if (v < 0 || v > 1) Raise(kErrInvalidPropertyValue, "Invalid property value");
    p_.borderStyle = v;
    Invalidate();
}

// The single path by which edits change the text. Text, caret and selection are all settled before
// Change fires, so a handler reads consistent values and may even set the text again, as nothing
// is written after the event.
void TextBox::ReplaceText(std::u32string text, int caret) {
    p_.text = FromU32(text);
    selStart_ = std::clamp(caret, 0, static_cast<int>(text.size()));
    selLength_ = 0;
    Invalidate();
    FireChange();
}

void TextBox::InsertTyped(const std::string& utf8) {
    if (p_.locked || utf8.empty()) return;
    std::u32string text = ToU32(p_.text);
    std::u32string ins = ToU32(utf8);
    const int start = std::clamp(selStart_, 0, static_cast<int>(text.size()));
    const int len = std::clamp(selLength_, 0, static_cast<int>(text.size()) - start);
    // Works on a local copy, so the selected text disappears only if the insertion goes through to
    // ReplaceText.
    text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(len));
    if (p_.maxLength > 0) {
        // Typing past the limit is refused; what fits is kept.
        const int room = p_.maxLength - static_cast<int>(text.size());
        if (room <= 0) return;
        // Example: limit 10, 8 characters of which 2 are selected, 6 typed. After the selection is
        // erased 6 remain, so there is room for 4; the first 4 go in and the caret ends behind
        // them.
        if (static_cast<int>(ins.size()) > room) ins.resize(static_cast<std::size_t>(room));
    }
    text.insert(static_cast<std::size_t>(start), ins);
    ReplaceText(std::move(text), start + static_cast<int>(ins.size()));
}

void TextBox::DeleteRange(int start, int count) {
    std::u32string text = ToU32(p_.text);
    start = std::clamp(start, 0, static_cast<int>(text.size()));
    count = std::clamp(count, 0, static_cast<int>(text.size()) - start);
    // Nothing to remove, such as Delete at the end of the text, means no Change event.
    if (count == 0) return;
    text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(count));
    ReplaceText(std::move(text), start);
}

void TextBox::HandleKeyDown(int& keyCode, int shift) {
    FireKeyDown(keyCode, shift);
    // Measured after the event, because the handler may have changed the text. The switch likewise
    // uses the key code as the handler left it, so setting it to 0 cancels the key.
    const int len = static_cast<int>(Len(p_.text));
    switch (keyCode) {
    case vbKeyLeft:
        // With a selection, the arrow keys only collapse it to one side: start 4 and length 3 give
        // caret 4 for Left and 7 for Right. Without one, the caret moves by one character and
        // stops at the ends of the text.
        selStart_ = std::max(0, selStart_ - (selLength_ > 0 ? 0 : 1));
        selLength_ = 0;
        Invalidate();
        break;
    case vbKeyRight:
        selStart_ = std::min(len, selStart_ + (selLength_ > 0 ? selLength_ : 1));
        selLength_ = 0;
        Invalidate();
        break;
    case vbKeyHome:
        selStart_ = 0;
        selLength_ = 0;
        Invalidate();
        break;
    case vbKeyEnd:
        selStart_ = len;
        selLength_ = 0;
        Invalidate();
        break;
    case vbKeyDelete:
        // Removes the selection, or the one character behind the caret when nothing is selected.
        if (!p_.locked) DeleteRange(selStart_, selLength_ > 0 ? selLength_ : 1);
        break;
    default:
        break;
    }
}

// Carries out a key press after the handler has seen it: 0 means the handler cancelled it,
// Backspace deletes the selection or the character before the caret, and the rest is inserted.
// Typed is empty when the character has to be derived from the code.
void TextBox::ApplyKeyAscii(int keyAscii, const std::string& typed) {
    if (keyAscii == 0) return;
    if (keyAscii == vbKeyBack) {
        if (p_.locked) return;
        if (selLength_ > 0)
            DeleteRange(selStart_, selLength_);
        else if (selStart_ > 0)
            DeleteRange(selStart_ - 1, 1);
        return;
    }
    if (keyAscii > 0 && keyAscii < 32) return; // Enter, Esc, Tab and other control characters: nothing to insert
    InsertTyped(typed.empty() ? CharOfKeyAscii(keyAscii) : typed);
}

void TextBox::HandleKeyPress(int& keyAscii) {
    FireKeyPress(keyAscii);
    ApplyKeyAscii(keyAscii, {});
}

void TextBox::HandleTextInput(const std::string& utf8) {
    // The code serves the event and the comparison. If the handler leaves it alone, the original
    // text is inserted as it came and is not rebuilt from the code.
    int k = KeyAsciiOfText(utf8);
    const int original = k;
    FireKeyPress(k);
    // A handler that changed KeyAscii types its character instead.
    ApplyKeyAscii(k, k == original ? utf8 : std::string());
}

void TextBox::HandleMouseDown(int button, int shift, float formX, float formY) {
    // The caret goes to the character boundary nearest the click.
    const RectI r = RectOnForm();
    const int x = RoundPx(formX) - (r.Left + 3) + scrollPx_;
    const std::u32string text = ToU32(p_.text);
    int pos = 0, acc = 0;
    for (char32_t ch : text) {
        const int adv = MeasureText(p_.font, FromU32(std::u32string_view(&ch, 1))).width;
        // Stops at the first character whose middle lies at or beyond the click. For one that
        // starts at 20 and is 10 wide, a click at 25 puts the caret before it and a click at 26
        // behind it.
        if (acc + adv / 2 >= x) break;
        acc += adv;
        ++pos;
    }
    selStart_ = pos;
    selLength_ = 0;
    Invalidate();
    // Fired last, so that a MouseDown handler reading SelStart already gets the clicked position.
    Control::HandleMouseDown(button, shift, formX, formY);
}

void TextBox::Paint(Canvas& canvas, const RectI& bounds) {
    canvas.Fill(bounds, p_.backColor);
    if (p_.borderStyle == 1) canvas.Outline(bounds, kBorder);
    const int margin = p_.borderStyle == 1 ? 3 : 1;
    RectI inner{bounds.Left + margin, bounds.Top + 1, bounds.Right - margin, bounds.Bottom - 1};
    if (inner.Empty()) return;
    const int lh = LineHeight(p_.font);
    // Centres the line when there is height to spare; otherwise the line starts at the top and its
    // lower part is clipped.
    const int y = inner.Height() > lh ? inner.Top + (inner.Height() - lh) / 2 : inner.Top;
    const std::u32string text = ToU32(p_.text);
    auto widthOf = [&](int n) {
        return MeasureText(p_.font, FromU32(std::u32string_view(text).substr(0, static_cast<std::size_t>(n)))).width;
    };
    // The caret sits at the end of the selection, and that is the point kept in view.
    const int caretPx = widthOf(std::clamp(selStart_ + selLength_, 0, static_cast<int>(text.size())));
    // Scrolls just far enough: with the caret at 250, an inner width of 200 and no scrolling yet,
    // the offset becomes 51 and the caret lands in column 199, the last visible one. The offset is
    // kept between paints, and HandleMouseDown adds it to find the clicked character.
    if (caretPx - scrollPx_ > inner.Width() - 1) scrollPx_ = caretPx - inner.Width() + 1;
    if (caretPx < scrollPx_) scrollPx_ = caretPx;
    const RectI old = canvas.PushClip(inner);
    const int x0 = inner.Left - scrollPx_;
    if (selLength_ > 0) {
        const int a = widthOf(selStart_), b = widthOf(selStart_ + selLength_);
        canvas.Fill({x0 + a, y, x0 + b, y + lh}, RGB(173, 214, 255));
    }
    canvas.DrawTextLine(p_.text, p_.font, EffectivelyEnabled() ? p_.foreColor : kGrayText, x0, y);
    if (HasFocus()) canvas.Fill({x0 + caretPx, y, x0 + caretPx + 1, y + lh}, p_.foreColor);
    canvas.RestoreClip(old);
}

void TextBox::SaveDesign() {
    Control::SaveDesign();
    design_ = p_;
}
void TextBox::RestoreDesign() {
    Control::RestoreDesign();
    p_ = design_;
    // Caret, selection and scroll offset refer to the text just replaced, so they go back to the
    // start.
    selStart_ = selLength_ = scrollPx_ = 0;
}
void TextBox::CopyFrom(const Control& element0) {
    Control::CopyFrom(element0);
    if (auto* o = dynamic_cast<const TextBox*>(&element0)) p_ = o->p_;
}

// ---------------------------------------------------------------- ListBox

void ListBox::AddItem(std::string item, std::optional<int> index) {
    Touch();
    const int count = static_cast<int>(p_.items.size());
    const int at = index.value_or(count);
    if (at < 0 || at > count) Raise(ErrNo::InvalidProcedureCall, "Invalid procedure call or argument");
    p_.items.insert(p_.items.begin() + at, Item{std::move(item), 0});
    p_.newIndex = at;
    // Keeps the same item selected when one is inserted at or before it: selection 2 becomes 3
    // after an insertion at 1. No selection, -1, is below any valid position and stays. The field
    // is written directly, so no Click fires.
    if (p_.listIndex >= at) ++p_.listIndex;
    Invalidate();
}

void ListBox::RemoveItem(int index) {
    Touch();
    if (index < 0 || index >= static_cast<int>(p_.items.size()))
        Raise(ErrNo::InvalidProcedureCall, "Invalid procedure call or argument");
    p_.items.erase(p_.items.begin() + index);
    // Removing the selected item clears the selection, and removing one above it shifts the index
    // down so that the same item stays selected. Neither case fires Click.
    if (p_.listIndex == index)
        p_.listIndex = -1;
    else if (p_.listIndex > index)
        --p_.listIndex;
    // A shorter list can leave the top row too far down, which would show empty rows at the
    // bottom.
    ClampTop();
    Invalidate();
}

void ListBox::Clear() {
    Touch();
    p_.items.clear();
    p_.listIndex = -1;
    p_.topIndex = 0;
    p_.newIndex = -1;
    Invalidate();
}

std::string ListBox::List(int index) const {
    Touch();
    // Reading outside the list gives an empty string, whereas SetList and the item data calls
    // raise an error for such an index.
    if (index < 0 || index >= static_cast<int>(p_.items.size())) return {};
    return p_.items[static_cast<std::size_t>(index)].text;
}

void ListBox::SetList(int index, std::string text) {
    Touch();
    if (index < 0 || index >= static_cast<int>(p_.items.size()))
        Raise(kErrInvalidPropertyArrayIndex, "Invalid property array index");
    p_.items[static_cast<std::size_t>(index)].text = std::move(text);
    Invalidate();
}

int ListBox::ListCount() const {
    Touch();
    return static_cast<int>(p_.items.size());
}
int ListBox::ListIndex() const {
    Touch();
    return p_.listIndex;
}

// Selects an item, or none with -1, scrolls it into view and fires Click, whether a program, the
// mouse or a key caused the change. Selecting the current item again does nothing, so no Click
// fires.
void ListBox::SetListIndex(int index) {
    Touch();
    if (index < -1 || index >= static_cast<int>(p_.items.size()))
        Raise(kErrInvalidPropertyValue, "Invalid property value");
    if (index == p_.listIndex) return;
    p_.listIndex = index;
    if (index >= 0) {
        const int rows = VisibleRows();
        if (index < p_.topIndex) p_.topIndex = index;
        // With 8 visible rows, top 0 and item 10 selected, the top becomes 3 and rows 3 to 10 are
        // shown, the new item last.
        if (index >= p_.topIndex + rows) p_.topIndex = index - rows + 1;
        ClampTop();
    }
    Invalidate();
    // Comes last, so the handler sees the new selection and scroll position.
    FireClick();
}

int ListBox::TopIndex() const {
    Touch();
    return p_.topIndex;
}
void ListBox::SetTopIndex(int index) {
    Touch();
    // 0 is accepted even for an empty list. A valid index may still be lowered by ClampTop: 15 in
    // a list of 20 with 8 visible rows becomes 12.
    if (index < 0 || (index >= static_cast<int>(p_.items.size()) && index != 0))
        Raise(kErrInvalidPropertyValue, "Invalid property value");
    p_.topIndex = index;
    ClampTop();
    Invalidate();
}

Long ListBox::ItemData(int index) const {
    Touch();
    if (index < 0 || index >= static_cast<int>(p_.items.size()))
        Raise(kErrInvalidPropertyArrayIndex, "Invalid property array index");
    return p_.items[static_cast<std::size_t>(index)].data;
}
void ListBox::SetItemData(int index, Long value) {
    Touch();
    if (index < 0 || index >= static_cast<int>(p_.items.size()))
        Raise(kErrInvalidPropertyArrayIndex, "Invalid property array index");
    p_.items[static_cast<std::size_t>(index)].data = value;
}
int ListBox::NewIndex() const {
    Touch();
    return p_.newIndex;
}

int ListBox::RowHeight() const {
    // At least 1, because VisibleRows and ItemAt divide by it.
    return std::max(1, LineHeight(p_.font));
}

int ListBox::VisibleRows() const {
    const RectI r = RectOnForm();
    // Counts whole rows inside 2 pixels of frame at top and bottom: a height of 100 with rows of
    // 15 gives 96 / 15 = 6. It is never below 1, even for a list too small to show a row.
    return std::max(1, (r.Height() - 4) / RowHeight());
}

// Keeps the top row between 0 and the last position that still fills the list. It has to run after
// changes that shorten the list or make more rows fit.
void ListBox::ClampTop() {
    const int count = static_cast<int>(p_.items.size());
    const int maxTop = std::max(0, count - VisibleRows());
    p_.topIndex = std::clamp(p_.topIndex, 0, maxTop);
}

int ListBox::ItemAt(float formY) const {
    const RectI r = RectOnForm();
    // Example: list top at 10, rows of 15, click at 45: (45 - 12) / 15 = 2.2, so row 2, and with
    // top row 5 it is item 7. Rounding down keeps a click in the upper frame negative, so that it
    // does not count as row 0.
    const int row = static_cast<int>(std::floor((formY - float(r.Top + 2)) / float(RowHeight())));
    if (row < 0 || row >= VisibleRows()) return -1;
    const int i = p_.topIndex + row;
    return i < static_cast<int>(p_.items.size()) ? i : -1;
}

const plat::Font& ListBox::Font() const {
    Touch();
    return p_.font;
}
void ListBox::SetFont(const plat::Font& f) {
    Touch();
    p_.font = f;
    // The row height follows the font, so a smaller font shows more rows and may lower the largest
    // allowed top row.
    ClampTop();
    Invalidate();
}
float ListBox::FontSize() const {
    Touch();
    return p_.font.Size;
}
void ListBox::SetFontSize(float points) {
    Touch();
    p_.font.Size = points;
    ClampTop();
    Invalidate();
}
Color ListBox::ForeColor() const {
    Touch();
    return p_.foreColor;
}
void ListBox::SetForeColor(Color c) {
    Touch();
    p_.foreColor = c;
    Invalidate();
}
Color ListBox::BackColor() const {
    Touch();
    return p_.backColor;
}
void ListBox::SetBackColor(Color c) {
    Touch();
    p_.backColor = c;
    Invalidate();
}

void ListBox::Paint(Canvas& canvas, const RectI& bounds) {
    canvas.Fill(bounds, p_.backColor);
    canvas.Outline(bounds, kBorder);
    const int rows = VisibleRows(), rh = RowHeight();
    const bool scroll = static_cast<int>(p_.items.size()) > rows;
    // The scroll bar takes its width from the text area only when there are more items than rows.
    // The clip then keeps long texts from running under the bar.
    RectI inner{bounds.Left + 2, bounds.Top + 2, bounds.Right - 2 - (scroll ? kScrollBarWidth : 0), bounds.Bottom - 2};
    const RectI old = canvas.PushClip(inner);
    const Color fore = EffectivelyEnabled() ? p_.foreColor : kGrayText;
    for (int row = 0; row < rows; ++row) {
        const int i = p_.topIndex + row;
        if (i >= static_cast<int>(p_.items.size())) break;
        const int y = inner.Top + row * rh;
        const bool selected = i == p_.listIndex;
        if (selected) canvas.Fill({inner.Left, y, inner.Right, y + rh}, kHighlight);
        canvas.DrawTextLine(p_.items[static_cast<std::size_t>(i)].text, p_.font, selected ? kHighlightText : fore,
                            inner.Left + 1, y);
    }
    canvas.RestoreClip(old);
    if (scroll) {
        // A plain scroll bar: track and a thumb that shows where the visible rows lie.
        RectI bar{bounds.Right - 1 - kScrollBarWidth, bounds.Top + 1, bounds.Right - 1, bounds.Bottom - 1};
        canvas.Fill(bar, RGB(240, 240, 240));
        const int count = static_cast<int>(p_.items.size());
        const int track = bar.Height();
        // The thumb is to the track as the visible rows are to all items, but at least 8 pixels.
        // With 100 items, 10 rows and a track of 200 it is 20 high, and top row 45 of at most 90
        // puts it 180 * 45 / 90 = 90 pixels down.
        const int thumbH = std::max(8, track * rows / count);
        const int thumbY = bar.Top + (track - thumbH) * p_.topIndex / std::max(1, count - rows);
        canvas.Fill({bar.Left + 2, thumbY, bar.Right - 2, thumbY + thumbH}, RGB(192, 192, 192));
    }
}

void ListBox::HandleMouseDown(int button, int shift, float formX, float formY) {
    // The MouseDown event fires before the selection moves, so its handler still sees the old
    // ListIndex.
    Control::HandleMouseDown(button, shift, formX, formY);
    const RectI r = RectOnForm();
    const int rows = VisibleRows();
    // A press on the scroll bar strip scrolls by one row, up in the upper half and down in the
    // lower half, and leaves the selection alone.
    if (static_cast<int>(p_.items.size()) > rows && formX >= float(r.Right - 1 - kScrollBarWidth)) {
        p_.topIndex += formY < float(r.Top + r.Height() / 2) ? -1 : 1;
        ClampTop();
        Invalidate();
        return;
    }
    const int i = ItemAt(formY);
    if (i >= 0 && i != p_.listIndex) {
        clickPending_ = true;
        SetListIndex(i);
    }
}

// Does not call the base version, whose FireClick would give a second Click for the same press.
void ListBox::HandleClick() {
    // The click of a list box fires when the selection changes, at the press.
    clickPending_ = false;
}

void ListBox::HandleDblClick() {
    FireDblClick();
}

void ListBox::HandleMouseWheel(int delta) {
    // A delta of 1 scrolls three rows towards the start of the list; the selection stays where it
    // is.
    p_.topIndex -= delta * 3;
    ClampTop();
    Invalidate();
}

// Moves the selection with the key code as the handler left it. The count is read after the event,
// since the handler may have changed the list, and an empty list has nothing to select.
void ListBox::HandleKeyDown(int& keyCode, int shift) {
    FireKeyDown(keyCode, shift);
    const int count = static_cast<int>(p_.items.size());
    if (count == 0) return;
    int target = p_.listIndex;
    switch (keyCode) {
    case vbKeyUp:
        // With nothing selected the index is -1, so Up and Page Up select the first item, as Down
        // does.
        target = std::max(0, p_.listIndex - 1);
        break;
    case vbKeyDown:
        target = std::min(count - 1, p_.listIndex + 1);
        break;
    case vbKeyHome:
        target = 0;
        break;
    case vbKeyEnd:
        target = count - 1;
        break;
    case vbKeyPageUp:
        target = std::max(0, p_.listIndex - VisibleRows());
        break;
    case vbKeyPageDown:
        target = std::min(count - 1, p_.listIndex + VisibleRows());
        break;
    default:
        // Other keys leave the selection alone. Keys that lead to the current item, such as Down
        // on the last one, reach SetListIndex but fire no Click.
        return;
    }
    SetListIndex(target);
}

void ListBox::SaveDesign() {
    Control::SaveDesign();
    design_ = p_;
}
void ListBox::RestoreDesign() {
    Control::RestoreDesign();
    p_ = design_;
    clickPending_ = false;
}
void ListBox::CopyFrom(const Control& element0) {
    Control::CopyFrom(element0);
    if (auto* o = dynamic_cast<const ListBox*>(&element0)) {
        // Fonts and colours come along with the items; only the list state is reset afterwards.
        p_ = o->p_;
        // A new element starts empty, as VB's Load of a list box element does.
        p_.items.clear();
        p_.listIndex = -1;
        p_.topIndex = 0;
        p_.newIndex = -1;
    }
}

// ---------------------------------------------------------------- CommandButton

const std::string& CommandButton::Caption() const {
    Touch();
    return p_.caption;
}
void CommandButton::SetCaption(std::string text) {
    Touch();
    p_.caption = std::move(text);
    Invalidate();
}
const plat::Font& CommandButton::Font() const {
    Touch();
    return p_.font;
}
void CommandButton::SetFont(const plat::Font& f) {
    Touch();
    p_.font = f;
    Invalidate();
}
Color CommandButton::BackColor() const {
    Touch();
    return p_.backColor;
}
void CommandButton::SetBackColor(Color c) {
    Touch();
    p_.backColor = c;
    Invalidate();
}

void CommandButton::Paint(Canvas& canvas, const RectI& bounds) {
    canvas.Fill(bounds, p_.backColor);
    canvas.Bevel(bounds, !pressed_);
    const int lh = LineHeight(p_.font);
    // While pressed, the caption moves one pixel right and down to go with the sunken bevel.
    const int shiftPx = pressed_ ? 1 : 0;
    // The caption is centred vertically but starts at least 2 pixels below the top: a height of 30
    // with a line of 16 starts it at 7, or at 8 while pressed.
    RectI box{bounds.Left + 2 + shiftPx, bounds.Top + std::max(2, (bounds.Height() - lh) / 2) + shiftPx,
              bounds.Right - 2 + shiftPx, bounds.Bottom - 2 + shiftPx};
    canvas.DrawText(p_.caption, p_.font, EffectivelyEnabled() ? RGB(0, 0, 0) : kGrayText, box, TextAlign::Center,
                    false);
    if (HasFocus())
        canvas.Outline({bounds.Left + 3, bounds.Top + 3, bounds.Right - 3, bounds.Bottom - 3}, RGB(160, 160, 160));
}

void CommandButton::HandleMouseDown(int button, int shift, float formX, float formY) {
    if (button == vbLeftButton) {
        // Set before the event fires, so the button already counts as pressed if the handler
        // causes a repaint.
        pressed_ = true;
        Invalidate();
    }
    Control::HandleMouseDown(button, shift, formX, formY);
}

void CommandButton::HandleMouseUp(int button, int shift, float formX, float formY) {
    // Released by any mouse button, and before the MouseUp handler runs.
    if (pressed_) {
        pressed_ = false;
        Invalidate();
    }
    Control::HandleMouseUp(button, shift, formX, formY);
}

void CommandButton::HandleKeyDown(int& keyCode, int shift) {
    FireKeyDown(keyCode, shift);
    // Enter and Space work as a click without the pressed look. A handler that changed the key
    // code to something else prevents the click.
    if (keyCode == vbKeyReturn || keyCode == vbKeySpace) FireClick();
}

void CommandButton::SaveDesign() {
    Control::SaveDesign();
    design_ = p_;
}
void CommandButton::RestoreDesign() {
    Control::RestoreDesign();
    p_ = design_;
    // A form unloaded while the button is held down must not come back with it drawn as pressed.
    pressed_ = false;
}
void CommandButton::CopyFrom(const Control& element0) {
    Control::CopyFrom(element0);
    if (auto* o = dynamic_cast<const CommandButton*>(&element0)) p_ = o->p_;
}

// ---------------------------------------------------------------- WebPanel

void WebPanel::Paint(Canvas& canvas, const RectI& bounds) {
    // Draws only a plain framed background, with no page content.
    canvas.Fill(bounds, kWindowBack);
    canvas.Outline(bounds, kBorder);
}

} // namespace plat

// Stands in for the VB intrinsic controls: Image, PictureBox, Label, TextBox, ListBox, CommandButton, and the
// placeholder of the embedded web-browser control (its behaviour is added by the io layer, which derives from it).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/font.h"
#include "platform/ui/picture.h"

namespace plat {

// Windowless picture. Stretch off: assigning a picture sizes the control to it; Stretch on: drawn to the size.
class Image : public Control {
public:
    Image(ControlContainer& container, std::string name, int index = -1) : Control(container, std::move(name), index) {}
    ControlKind Kind() const override { return ControlKind::Image; }
    bool Windowed() const override { return false; }

    const plat::Picture& Picture() const;
    void SetPicture(plat::Picture pic);
    bool Stretch() const;
    void SetStretch(bool on);

    void Paint(Canvas& canvas, const RectI& bounds) override;
    void SaveDesign() override;
    void RestoreDesign() override;
    void CopyFrom(const Control& element0) override;

private:
    struct Props {
        plat::Picture picture;
        bool stretch = false;
    };
    Props p_, design_;
};

// Windowed container with its own background picture and drawing surface (AutoRedraw), focusable.
// ScaleMode defaults to pixels (the table area counts in pixels); its own Width/Height are in its container's units.
class PictureBox : public Control, public ControlContainer {
public:
    PictureBox(ControlContainer& container, std::string name, int index = -1);
    ControlKind Kind() const override { return ControlKind::PictureBox; }
    bool Windowed() const override { return true; }
    bool Focusable() const override { return true; }

    const plat::Picture& Picture() const;
    // Setting the picture resets the drawing surface to it.
    void SetPicture(plat::Picture pic);
    // AutoSize: assigning a picture sizes the box to it.
    bool AutoSize() const;
    void SetAutoSize(bool on);
    Color BackColor() const;
    void SetBackColor(Color c);
    // 0 none, 1 a fixed single line (drawn over the edge pixels; the client area stays the whole box).
    int BorderStyle() const;
    void SetBorderStyle(int v);
    const plat::Font& Font() const;
    void SetFont(const plat::Font& f);
    void SetFontSize(float points);
    bool TabStop() const;
    void SetTabStop(bool on);

    float ScaleWidth() const override;
    float ScaleHeight() const override;
    Form& OwnerForm() override { return Parent(); }
    RectI ClientRectOnForm() const override { return RectOnForm(); }
    ControlContainer* AsContainer() override { return this; }
    const ControlContainer* AsContainer() const override { return this; }
    Control* AsControl() override { return this; }
    const Control* AsControl() const override { return this; }

    // Draws (part of) a picture onto the box's surface; all values in the box's scale units. Omitted sizes take
    // the picture's own size; omitted source values the whole picture.
    void PaintPicture(const plat::Picture& pic, float x1, float y1, std::optional<float> width1 = {},
                      std::optional<float> height1 = {}, std::optional<float> x2 = {}, std::optional<float> y2 = {},
                      std::optional<float> width2 = {}, std::optional<float> height2 = {});
    // Clears what PaintPicture drew (back to colour and picture).
    void Cls();
    // Colour (BGR) of the surface at (x, y) in scale units; -1 outside.
    Color Point(float x, float y) const;

    void Paint(Canvas& canvas, const RectI& bounds) override;
    void SaveDesign() override;
    void RestoreDesign() override;
    void CopyFrom(const Control& element0) override;

private:
    void EnsureSurface() const;
    struct Props {
        plat::Picture picture;
        bool autoSize = false;
        Color backColor = kButtonFace;
        int borderStyle = 0;
        plat::Font font;
        bool tabStop = true;
        ScaleMode scaleMode = ScaleMode::Pixels;
    };
    Props p_, design_;
    mutable Frame surface_; // present once PaintPicture drew on it
    mutable bool hasSurface_ = false;
};

// Windowless text. The caption breaks at CR LF; without AutoSize it wraps at the width and is cut below the height;
// AutoSize grows the label to its text (WordWrap keeps the width and grows the height).
class Label : public Control {
public:
    Label(ControlContainer& container, std::string name, int index = -1) : Control(container, std::move(name), index) {}
    ControlKind Kind() const override { return ControlKind::Label; }
    bool Windowed() const override { return false; }

    const std::string& Caption() const;
    void SetCaption(std::string text);
    const plat::Font& Font() const;
    void SetFont(const plat::Font& f);
    const std::string& FontName() const;
    void SetFontName(std::string name);
    float FontSize() const;
    void SetFontSize(float points);
    bool FontBold() const;
    void SetFontBold(bool on);
    Color ForeColor() const;
    void SetForeColor(Color c);
    Color BackColor() const;
    void SetBackColor(Color c);
    // 0 transparent, 1 opaque (the default).
    int BackStyle() const;
    void SetBackStyle(int v);
    // 0 left, 1 right, 2 centre.
    int Alignment() const;
    void SetAlignment(int v);
    bool AutoSize() const;
    void SetAutoSize(bool on);
    bool WordWrap() const;
    void SetWordWrap(bool on);

    void Paint(Canvas& canvas, const RectI& bounds) override;
    void SaveDesign() override;
    void RestoreDesign() override;
    void CopyFrom(const Control& element0) override;

private:
    void Fit();
    struct Props {
        std::string caption;
        plat::Font font;
        Color foreColor = 0;
        Color backColor = kButtonFace;
        int backStyle = 1;
        int alignment = 0;
        bool autoSize = false;
        bool wordWrap = false;
    };
    Props p_, design_;
    struct Layout {
        std::string caption;
        plat::Font font;
        int width = -1; // the wrap width laid out for; -1 before the first paint
        TextLines text;
    };
    Layout layout_;
};

// One-line text box. KeyPress runs before the edit (KeyAscii = 0 cancels it), Change after every change of Text.
// Typed text arrives as text events (CJK through the input method); Backspace, Delete, arrows, Home and End edit.
class TextBox : public Control {
public:
    TextBox(ControlContainer& container, std::string name, int index = -1)
        : Control(container, std::move(name), index) {}
    ControlKind Kind() const override { return ControlKind::TextBox; }
    bool Windowed() const override { return true; }
    bool Focusable() const override { return true; }

    const std::string& Text() const;
    // Fires Change when the text differs; the caret moves to the start, as VB does.
    void SetText(std::string text);
    // Caret position in characters (0 .. Len(Text)).
    int SelStart() const;
    void SetSelStart(int pos);
    int SelLength() const;
    void SetSelLength(int n);
    // Maximum number of characters (0: no limit); typed text beyond it is refused, code can still set more.
    int MaxLength() const;
    void SetMaxLength(int n);
    bool Locked() const;
    void SetLocked(bool on);
    const plat::Font& Font() const;
    void SetFont(const plat::Font& f);
    void SetFontSize(float points);
    Color ForeColor() const;
    void SetForeColor(Color c);
    Color BackColor() const;
    void SetBackColor(Color c);
    int BorderStyle() const;
    void SetBorderStyle(int v);

    void Paint(Canvas& canvas, const RectI& bounds) override;
    void HandleMouseDown(int button, int shift, float formX, float formY) override;
    void HandleKeyDown(int& keyCode, int shift) override;
    void HandleKeyPress(int& keyAscii) override;
    void HandleTextInput(const std::string& utf8) override;
    void SaveDesign() override;
    void RestoreDesign() override;
    void CopyFrom(const Control& element0) override;

private:
    void InsertTyped(const std::string& utf8);
    void ReplaceText(std::u32string text, int caret);
    void DeleteRange(int start, int count);
    // Applies a KeyAscii after the KeyPress event: Backspace edits, a character is typed (`typed` when given).
    void ApplyKeyAscii(int keyAscii, const std::string& typed);
    struct Props {
        std::string text;
        int maxLength = 0;
        bool locked = false;
        plat::Font font;
        Color foreColor = 0;
        Color backColor = kWindowBack;
        int borderStyle = 1;
    };
    Props p_, design_;
    int selStart_ = 0;
    int selLength_ = 0;
    int scrollPx_ = 0;
};

// List of text items with ItemData. Setting ListIndex (by code or by click) fires Click, as VB does.
class ListBox : public Control {
public:
    ListBox(ControlContainer& container, std::string name, int index = -1)
        : Control(container, std::move(name), index) {}
    ControlKind Kind() const override { return ControlKind::ListBox; }
    bool Windowed() const override { return true; }
    bool Focusable() const override { return true; }

    // Adds at the end, or before `index` (0 .. ListCount; else the run-time error 5).
    void AddItem(std::string item, std::optional<int> index = {});
    // The run-time error 5 for an index outside 0 .. ListCount - 1.
    void RemoveItem(int index);
    void Clear();
    // "" outside the list, as VB reads it.
    std::string List(int index) const;
    void SetList(int index, std::string text);
    int ListCount() const;
    // -1: nothing selected.
    int ListIndex() const;
    void SetListIndex(int index);
    int TopIndex() const;
    void SetTopIndex(int index);
    // The run-time error 381 outside the list.
    Long ItemData(int index) const;
    void SetItemData(int index, Long value);
    // The item index that a new item got (VB NewIndex).
    int NewIndex() const;
    // Rows that fit in the box.
    int VisibleRows() const;

    const plat::Font& Font() const;
    void SetFont(const plat::Font& f);
    float FontSize() const;
    void SetFontSize(float points);
    Color ForeColor() const;
    void SetForeColor(Color c);
    Color BackColor() const;
    void SetBackColor(Color c);

    void Paint(Canvas& canvas, const RectI& bounds) override;
    void HandleMouseDown(int button, int shift, float formX, float formY) override;
    void HandleClick() override;
    void HandleDblClick() override;
    void HandleMouseWheel(int delta) override;
    void HandleKeyDown(int& keyCode, int shift) override;
    void SaveDesign() override;
    void RestoreDesign() override;
    void CopyFrom(const Control& element0) override;

    static constexpr int kScrollBarWidth = 16;

private:
    int RowHeight() const;
    int ItemAt(float formY) const;
    void ClampTop();
    struct Item {
        std::string text;
        Long data = 0;
    };
    struct Props {
        std::vector<Item> items;
        int listIndex = -1;
        int topIndex = 0;
        int newIndex = -1;
        plat::Font font;
        Color foreColor = 0;
        Color backColor = kWindowBack;
    };
    Props p_, design_;
    bool clickPending_ = false; // a mouse-down that selected an item: Click fires at once, not again on release
};

// Push button: Click on release over it, and on Enter or Space while it has the focus.
class CommandButton : public Control {
public:
    CommandButton(ControlContainer& container, std::string name, int index = -1)
        : Control(container, std::move(name), index) {}
    ControlKind Kind() const override { return ControlKind::CommandButton; }
    bool Windowed() const override { return true; }
    bool Focusable() const override { return true; }

    const std::string& Caption() const;
    void SetCaption(std::string text);
    const plat::Font& Font() const;
    void SetFont(const plat::Font& f);
    Color BackColor() const;
    void SetBackColor(Color c);

    void Paint(Canvas& canvas, const RectI& bounds) override;
    void HandleMouseDown(int button, int shift, float formX, float formY) override;
    void HandleMouseUp(int button, int shift, float formX, float formY) override;
    void HandleKeyDown(int& keyCode, int shift) override;
    void SaveDesign() override;
    void RestoreDesign() override;
    void CopyFrom(const Control& element0) override;

private:
    struct Props {
        std::string caption;
        plat::Font font;
        Color backColor = kButtonFace;
    };
    Props p_, design_;
    bool pressed_ = false;
};

// The web-browser control's place on the form: geometry and visibility in the windowed layer. It draws a plain
// white panel; the io layer derives from it to navigate and draw pages (override Paint, LayoutChanged, input).
class WebPanel : public Control {
public:
    WebPanel(ControlContainer& container, std::string name, int index = -1)
        : Control(container, std::move(name), index) {}
    ControlKind Kind() const override { return ControlKind::WebPanel; }
    bool Windowed() const override { return true; }
    void Paint(Canvas& canvas, const RectI& bounds) override;

protected:
    // Lets a derived panel ask for a redraw when its content changed.
    void ContentChanged() { Invalidate(); }
};

} // namespace plat

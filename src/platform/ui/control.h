// Stands in for the VB control base: geometry in the container's scale units, Visible, Enabled, Tag, ToolTipText,
// MousePointer, Move, ZOrder, focus and the common events; and for a container (form or picture box) of controls.
//
// Threading: forms and controls belong to the loop thread; nothing here may be touched from another thread.
// Windowless controls (Image, Label) draw beneath windowed ones (PictureBox, ListBox, TextBox, CommandButton, web
// panel) of the same container; ZOrder reorders within each of the two layers.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/geometry.h"

namespace plat {

class Form;
class Control;
class Desktop;

// MousePointer values as VB numbers them.
constexpr int vbDefault = 0;
constexpr int vbArrow = 1;
constexpr int vbCrosshair = 2;
constexpr int vbIbeam = 3;
constexpr int vbHourglass = 11;
constexpr int vbSizeAll = 15;
constexpr int vbCustom = 99;

enum class ControlKind { Image, PictureBox, Label, TextBox, ListBox, CommandButton, WebPanel, Custom };

// Error numbers of the control layer (VB's).
constexpr ErrNo kErrInvalidPropertyValue = static_cast<ErrNo>(380);
constexpr ErrNo kErrInvalidPropertyArrayIndex = static_cast<ErrNo>(381);
constexpr ErrNo kErrObjectAlreadyLoaded = static_cast<ErrNo>(360);
constexpr ErrNo kErrCantUnloadDesignControl = static_cast<ErrNo>(362);

// A form or a picture box: holds child controls, counts their positions in its ScaleMode.
class ControlContainer {
public:
    virtual ~ControlContainer() = default;

    ScaleMode GetScaleMode() const { return scaleMode_; }
    // Set it before placing children: stored positions are not converted.
    void SetScaleMode(ScaleMode m);
    // Client size in this container's scale units.
    virtual float ScaleWidth() const = 0;
    virtual float ScaleHeight() const = 0;
    float UnitsPerPixel() const { return plat::UnitsPerPixel(scaleMode_); }

    // Children back to front (both layers, in z-order).
    const std::vector<Control*>& Children() const { return children_; }
    // The form the container lies on (itself for a form).
    virtual Form& OwnerForm() = 0;
    // The container's client area in form pixels (where children are drawn and clipped).
    virtual RectI ClientRectOnForm() const = 0;
    // The container as a control (a picture box), or nullptr (a form): cheaper than a cast on hot paths.
    virtual Control* AsControl() { return nullptr; }
    virtual const Control* AsControl() const { return nullptr; }

protected:
    explicit ControlContainer(ScaleMode m) : scaleMode_(m) {}

private:
    friend class Control;
    ScaleMode scaleMode_;
    std::vector<Control*> children_;
};

// Events with the element's index, set on a whole control array (`Operation_Click(Index)`).
struct IndexedEvents {
    std::function<void(int index)> OnClick, OnDblClick;
    std::function<void(int index, int button, int shift, float x, float y)> OnMouseDown, OnMouseUp, OnMouseMove;
    std::function<void(int index, int&keyCode, int shift)> OnKeyDown, OnKeyUp;
    std::function<void(int index, int& keyAscii)> OnKeyPress;
    std::function<void(int index)> OnChange, OnGotFocus, OnLostFocus;
};

// The part of a control array the form knows: it unloads the run-time elements when the form unloads.
class ControlArrayBase : public IndexedEvents {
public:
    virtual ~ControlArrayBase();
    ControlArrayBase(const ControlArrayBase&) = delete;
    ControlArrayBase& operator=(const ControlArrayBase&) = delete;
    const std::string& Name() const { return name_; }
    virtual void UnloadRunTime() = 0;

protected:
    ControlArrayBase(ControlContainer& container, std::string name);
    std::string name_;

private:
    Form* form_;
};

class Control {
public:
    // Registers the control with its container, on top of its layer. `index` is -1 outside a control array.
    Control(ControlContainer& container, std::string name, int index = -1);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

protected:
    // Declared first, so that the geometry and the visibility share the cache line of the vtable pointer: the
    // compositor reads them for every child at every frame.
    struct BaseProps {
        float left = 0, top = 0, width = 0, height = 0;
        bool visible = true;
        bool enabled = true;
        std::string tag;
        std::string toolTip;
        int mousePointer = 0;
    };
    BaseProps base_;

public:
    virtual ControlKind Kind() const = 0;
    // Windowed controls draw above the windowless ones of their container.
    virtual bool Windowed() const = 0;
    // Whether the control can hold the keyboard focus.
    virtual bool Focusable() const { return false; }
    // The control as a container of controls (a picture box), or nullptr.
    virtual ControlContainer* AsContainer() { return nullptr; }
    virtual const ControlContainer* AsContainer() const { return nullptr; }

    const std::string& Name() const { return name_; }
    int Index() const { return index_; }
    ControlArrayBase* Array() const { return array_; }
    ControlContainer& Container() const { return *container_; }
    // The form the control lies on (VB's Parent).
    Form& Parent() const { return *form_; }

    // Geometry in the container's scale units; reads back exactly what was set.
    float Left() const;
    float Top() const;
    float Width() const;
    float Height() const;
    void SetLeft(float v);
    void SetTop(float v);
    void SetWidth(float v);
    void SetHeight(float v);
    void Move(float left);
    void Move(float left, float top);
    void Move(float left, float top, float width);
    void Move(float left, float top, float width, float height);

    bool Visible() const;
    void SetVisible(bool v);
    bool Enabled() const;
    void SetEnabled(bool v);
    const std::string& Tag() const;
    void SetTag(std::string v);
    const std::string& ToolTipText() const;
    void SetToolTipText(std::string v);
    int MousePointer() const;
    void SetMousePointer(int v);
    // 0 brings the control to the front of its layer, 1 sends it to the back.
    void ZOrder(int position = 0);

    // Gives the control the keyboard focus; the run-time error 5 when it cannot take it (hidden, disabled, or a
    // windowless control), as VB raises.
    void SetFocus();
    bool HasFocus() const;

    // Visible, and every container up to the form visible.
    bool EffectivelyVisible() const;
    // Enabled, and every container up to the form enabled.
    bool EffectivelyEnabled() const;
    // The control's rectangle in form pixels (rounded edges) and the same clipped by its containers.
    RectI RectOnForm() const;
    RectI VisibleRectOnForm() const;
    // RectOnForm given the container's client rectangle on the form (the compositor knows it already).
    RectI RectOnForm(const RectI& containerClient) const;

    // Events. An element of a control array whose own handler is empty calls the array's indexed handler.
    // Mouse coordinates are relative to the control, in its container's units (a picture box: its own units).
    std::function<void()> OnClick, OnDblClick;
    std::function<void(int button, int shift, float x, float y)> OnMouseDown, OnMouseUp, OnMouseMove;
    std::function<void(int&keyCode, int shift)> OnKeyDown, OnKeyUp;
    std::function<void(int& keyAscii)> OnKeyPress;
    std::function<void()> OnChange, OnGotFocus, OnLostFocus;

    // Drawing: paints the control into `bounds` (its rectangle in form pixels) on the canvas, clipped already.
    virtual void Paint(Canvas& canvas, const RectI& bounds) = 0;

    // ---- used by the desktop, the compositor and control arrays ----
    // Input already routed to this control (coordinates: form pixels). The defaults fire the events above.
    virtual void HandleMouseDown(int button, int shift, float formX, float formY);
    virtual void HandleMouseUp(int button, int shift, float formX, float formY);
    virtual void HandleMouseMove(int button, int shift, float formX, float formY);
    virtual void HandleClick();
    virtual void HandleDblClick();
    virtual void HandleMouseWheel(int delta);
    virtual void HandleKeyDown(int& keyCode, int shift);
    virtual void HandleKeyUp(int& keyCode, int shift);
    virtual void HandleKeyPress(int& keyAscii);
    virtual void HandleTextInput(const std::string& utf8);
    virtual void HandleGotFocus();
    virtual void HandleLostFocus();
    // Converts form pixels to this control's event coordinates.
    float EventX(float formX) const;
    float EventY(float formY) const;

    // The form's design state is saved once design ends and put back at Unload; run-time array elements copy
    // element 0. Subclasses extend these with their own properties.
    virtual void SaveDesign();
    virtual void RestoreDesign();
    virtual void CopyFrom(const Control& element0);

    // Fire helpers (element handler, else the array's indexed handler).
    void FireClick();
    void FireDblClick();
    void FireMouseDown(int button, int shift, float x, float y);
    void FireMouseUp(int button, int shift, float x, float y);
    void FireMouseMove(int button, int shift, float x, float y);
    void FireKeyDown(int& keyCode, int shift);
    void FireKeyUp(int& keyCode, int shift);
    void FireKeyPress(int& keyAscii);
    void FireChange();
    void FireGotFocus();
    void FireLostFocus();

    // Joined to an array by the array itself.
    void SetArray(ControlArrayBase* a, int index) {
        array_ = a;
        index_ = index;
    }
    // Visible, read without loading the form: the compositor draws loaded forms only.
    bool VisibleWhenLoaded() const { return base_.visible; }
    // A number that grows with every change that needs a redraw (tests and caches).
    std::uint64_t ChangeSerial() const { return serial_; }

protected:
    // Marks the control's area of the form for recomposition when the change can show.
    void Invalidate();
    // The same without counting a change (the area before a move or a hide).
    void DamageArea();
    // Counts a change that draws nothing new (a picture set again).
    void CountChange() { ++serial_; }
    // Loads the form when it is touched while unloaded (VB default instances).
    void Touch() const;
    // Called after geometry or visibility changed (web panels follow it).
    virtual void LayoutChanged() {}
    // Pixels per unit of the container.
    float Upp() const;
    // Sizes the control to the picture's pixels where it stands (AutoSize, an Image that does not stretch).
    void SizeToPicture(const Picture& pic);

private:
    void SetGeometry(float l, float t, float w, float h);
    std::vector<Control*>& Siblings() const;

    ControlContainer* container_;
    Form* form_;
    std::string name_;
    int index_;
    ControlArrayBase* array_ = nullptr;
    BaseProps design_;
    bool hasDesign_ = false;
    std::uint64_t serial_ = 0;
};

} // namespace plat

/*
 * Keeps one link window under the form's caption, replaces it when Refresh finds the caption
 * changed, and passes its messages to the form while that is loaded.
 */
#include "platform/io/window_link.h"
#include "platform/ui/form.h"

namespace plat {

FindableForm::FindableForm(WindowLink& link, Form& form) : link_(link), form_(form) {
    Refresh();
}

FindableForm::~FindableForm() {
    if (hwnd_) link_.DestroyWindow(hwnd_);
}

void FindableForm::Refresh() {
    const std::string caption = form_.Caption();
    if (hwnd_ && caption == caption_) return;
    if (hwnd_) link_.DestroyWindow(hwnd_);
    hwnd_ = 0;
    caption_ = caption;
    if (caption_.empty()) return; // a window without a caption cannot be found by one
    // The callback keeps a bare pointer, so the form must outlive the window.
    Form* form = &form_;
    hwnd_ = link_.CreateWindow(caption_, [form](unsigned msg, long wParam, long lParam) -> long {
        if (!form->Loaded()) return 0;
        return form->SendMessage(msg, wParam, lParam);
    });
}

} // namespace plat

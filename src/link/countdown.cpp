/*
 * Sets the clock picture and its number label on the main form; hiding them leaves their stacking
 * order alone, and the text changes independently of visibility.
 */
#include "link/countdown.h"

#include "client/client.h"

namespace qm {

void ShowCountdown(Client& c, bool visible) {
    MainForm& f = MainFormOf(c);
    f.Time_Img.SetVisible(visible);
    f.Number.SetVisible(visible);
    if (visible) {
        f.Time_Img.ZOrder(0);
        f.Number.ZOrder(0);
    }
}

void SetCountdown(Client& c, const std::string& caption, long color) {
    MainForm& f = MainFormOf(c);
    f.Number.SetCaption(caption);
    f.Number.SetForeColor(static_cast<plat::Color>(color));
}

} // namespace qm

#include "settle/prop_state.h"

#include "platform/core/registry.h"
#include "platform/io/plugin_host.h"

namespace qm {

PropControls::PropControls(plat::ControlContainer& table, plat::Loop& loop)
    : ImgProp(table, "ImgProp"), TimerProp(loop) {
    plat::Image& first = ImgProp.Design(0);
    first.SetStretch(true);
    first.SetVisible(false);
    first.SetEnabled(false);
    TimerProp.SetInterval(50);
}

PropBridgeState::PropBridgeState() {
    ChestChoice.Fill(-1);
}
PropBridgeState::~PropBridgeState() {
    // The object before the host that loaded its module.
    PropPlugin.reset();
}

} // namespace qm

/*
 * Builds the client in one step: members and main form first, then window services and an optional
 * site from the environment, and last the wiring that needs them.
 */
#include "client/client.h"

#include "link/scheduler.h"
#include "platform/core/process.h"
#include "settle/prop_bridge.h"
#include "window/main_window.h"

namespace qm {

Client::Client(plat::Platform& p) : platform(p), mainForm(std::make_unique<MainForm>(*p.desktop)) {
    link.Windows = p.windows;
    if (const std::string site = plat::Process::Environment("QM_WEB_SITE"); !site.empty()) window.WebSite = site;
    CreateLinkControls(*this);
    WireMainForm(*this);
    WireSmallWindows(*this);
    WirePropControls(*this);
}

Client::~Client() = default;

} // namespace qm

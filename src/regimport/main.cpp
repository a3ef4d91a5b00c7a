// VarrowTolvanesetup: records where the table client is installed (this program's folder and the client's file
// name) in the registry, reports success and ends. After a refused write its window stays open and its button
// tries again.
#include <iostream>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/loop.h"
#include "platform/core/process.h"
#include "platform/core/registry.h"
#include "platform/ui/desktop.h"
#include "platform/ui/display.h"
#include "regimport/form1.h"

int main() {
    plat::RealClock clock;
    plat::Loop loop(clock);
    plat::Process process;
    plat::Desktop desktop(loop, &process);
    std::string error;
    auto display = plat::ChooseDisplay("", &error);
    if (!display) {
        std::cerr << "VarrowTolvanesetup: no display: " << error << std::endl;
        return 1;
    }
    desktop.SetBackend(std::move(display));

    plat::Registry registry;
    qm::Importer importer(registry, process);
    qm::Form1 form(desktop, importer);
    form.Show(); // a clean write ends the program here
    if (desktop.Backend().Headless()) {
        // Nobody can press the button of a window that is not shown: say why and let the caller retry.
        std::cerr << "VarrowTolvanesetup: " << registry.LastError() << std::endl;
        return 1;
    }
    loop.Run();
    // The loop only ends when the window is closed after a refused write: the values are not there.
    std::cerr << "VarrowTolvanesetup: " << registry.LastError() << std::endl;
    return 1;
}

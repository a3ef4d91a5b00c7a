#include "window/run_client.h"

#include <stdexcept>
#include <string>

#include "client/client.h"
#include "link/hall_link.h"
#include "link/scheduler.h"
#include "platform/core/end_signals.h"
#include "platform/core/loop.h"
#include "platform/core/process.h"
#include "platform/core/runtime_error.h"
#include "platform/platform.h"
#include "table/tile_flight.h"

namespace qm {

namespace {

std::string Describe(const std::exception& error) {
    if (const auto* e = dynamic_cast<const plat::RuntimeError*>(&error))
        return "run-time error " + std::to_string(static_cast<int>(e->Number())) + ": " + e->what();
    return std::string("error: ") + error.what();
}

// The hall gets its window back even when the error left the table in a state that fails again. A hall that is
// gone is left alone: restoring it would end the process as if nothing had gone wrong.
void RestoreHallQuietly(Client& c) {
    try {
        if (FindHallWindow(c) != 0) RestoreHallWindow(c);
    } catch (const plat::RuntimeError&) {
    }
}

[[noreturn]] void EndAfter(plat::Platform& p, Client* client, const std::exception& error) {
    if (client) EndAfterRunTimeError(*client, error);
    p.process->WriteError("qmrox: " + Describe(error));
    p.process->End(RunTimeErrorExit);
}

} // namespace

int RunClient(plat::Platform& p, const std::function<Client&()>& build) {
    Client* client = nullptr;
    plat::EndSignals signals(*p.loop, [&](int signo) {
        if (client) EndOnSignal(*client, signo);
        p.process->End(128 + signo); // still being built: no link and no hall of its own yet
    });
    try {
        client = &build();
        client->mainForm->Load();
        p.loop->Run();
    } catch (const plat::ProcessEnded&) {
        throw; // the test platform's end
    } catch (const std::exception& e) {
        EndAfter(p, client, e);
    } catch (...) {
        EndAfter(p, client, std::runtime_error("unknown exception"));
    }
    return 0;
}

void EndAfterRunTimeError(Client& c, const std::exception& error) {
    c.platform.process->WriteError("qmrox: " + Describe(error));
    RestoreHallQuietly(c);
    c.platform.process->End(RunTimeErrorExit);
}

void EndOnSignal(Client& c, int signo) {
    if (c.link.Controls) Winsock1(c).Close();
    RestoreHallQuietly(c);
    c.platform.process->End(128 + signo);
}

} // namespace qm

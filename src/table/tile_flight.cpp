#include "table/tile_flight.h"

#include "client/client.h"
#include "link/hall_link.h"
#include "platform/core/loop.h"
#include "platform/core/process.h"
#include "platform/core/runtime_error.h"
#include "platform/core/text.h"
#include "table/layout.h"

namespace qm {

namespace {

constexpr int kFlightSteps = 26;
constexpr Integer kLeadInMs = 100;
constexpr Integer kStepMs = 5;
constexpr double kDropPerStep = 5;
// The longest flight drawn (the left seat's: 26 steps up, 16 down) well within; coordinates no caller gives
// (a target far below the start, or to its left) would never meet a landing test, so the tile lands then.
constexpr int kMaxFlightSteps = 4 * kFlightSteps;

// The picture is looked up again at every use: a handler that ran inside a wait may have unloaded the form.
plat::Image& Tile(Client& c, Integer image) {
    return MainFormOf(c).MJ_Image[image];
}

// WM_SYSCOMMAND to the hall window; the message carries no data beyond the system command.
void SendHallCommand(Client& c, long command) {
    if (plat::Trim(c.window.HallTitle).empty()) return;
    const plat::Hwnd hall = FindHallWindow(c);
    if (hall == 0) c.platform.process->End(0);
    c.link.Windows->SendMessage(hall, plat::win::WM_SYSCOMMAND, command, 0);
}

} // namespace

void RestoreHallWindow(Client& c) {
    SendHallCommand(c, plat::win::SC_RESTORE);
}

void MinimizeHallWindow(Client& c) {
    SendHallCommand(c, plat::win::SC_MINIMIZE);
}

void Delay(Client& c, Integer ms) {
    c.platform.loop->Delay(ms);
}

void FlyTile(Client& c, Integer view, Integer image) {
    if (view < 1 || view > 3)
        plat::Raise(plat::ErrNo::InvalidProcedureCall, "FlyTile: no flight for view " + std::to_string(view));
    FlyPathRec& f = c.table.FlyPath[view];
    // The arc's width is divided by below; without a sideways distance there is no arc to fly.
    if (f.X2 == f.X1) plat::Raise(plat::ErrNo::DivisionByZero, "FlyTile: start and end share their Left");

    const auto step = static_cast<plat::Single>((f.X2 - f.X1) / double(kFlightSteps));
    f.Y = 0;
    f.T = 0;
    switch (view) {
    case 1:
        f.W = plat::CheckedInteger(2LL * (f.X2 - f.X1));
        f.H = plat::CheckedInteger(static_cast<long long>(f.Y1) - f.Y2 + 80);
        break;
    case 2:
        f.W = plat::CheckedInteger(static_cast<long long>(f.X2) - f.X1);
        f.H = plat::CheckedInteger(static_cast<long long>(f.Y1) - f.Y2 + 70);
        break;
    default:
        f.W = plat::CheckedInteger(2LL * (f.X2 - f.X1));
        f.H = plat::CheckedInteger(static_cast<long long>(f.Y2) - f.Y1);
        break;
    }
    const double half = f.W / 2.0;
    f.K = static_cast<plat::Single>(f.H / (half * half));

    Delay(c, kLeadInMs);
    Tile(c, image).ZOrder(0);

    // Height above the start line on the parabola whose top (H) lies at half the arc's width.
    auto arc = [&f, half] { return plat::RoundHalfEven(f.H - (f.T - half) * f.K * (f.T - half)); };
    auto land = [&] { Tile(c, image).Move(static_cast<float>(f.X2), static_cast<float>(f.Y2)); };

    bool rising = true;
    for (int n = 0;; ++n) {
        if (n == kMaxFlightSteps) {
            land();
            return;
        }
        if (view == 1) {
            // Up along half a parabola while moving sideways, then straight down onto the target.
            if (rising) {
                f.T += step;
                f.Y = arc();
                if (!(half > f.T && f.Y < f.H)) {
                    rising = false;
                    f.T = half;
                }
            } else {
                f.Y -= kDropPerStep;
                if (f.Y1 - f.Y >= f.Y2) {
                    land();
                    return;
                }
            }
        } else if (view == 2) {
            // A full parabola, landing once past its top and back down to the target's height.
            f.T += step;
            f.Y = arc();
            if (half <= f.T && f.Y1 - f.Y >= f.Y2) {
                land();
                return;
            }
        } else {
            // Starts level and bends down onto the target.
            f.T += step;
            f.Y = plat::RoundHalfEven(-f.K * f.T * f.T);
            if (!(half > f.T && f.Y < f.H)) {
                land();
                return;
            }
        }
        Tile(c, image).Move(static_cast<float>(f.X1 + f.T), static_cast<float>(f.Y1 - f.Y));
        Delay(c, kStepMs);
    }
}

} // namespace qm

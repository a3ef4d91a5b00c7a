/*
 * Routes a received command to its table entry. DispatchCommand takes the session code first;
 * RunEntry then reduces tile arguments to one byte, runs the check and only after that calls the
 * handler, so a command that fails its check has still renewed the session code. The predicates at
 * the end are plain tests on single values for those checks.
 */
#include "link/dispatcher.h"

#include "client/client.h"
#include "link/countdown.h"
#include "platform/core/runtime_error.h"
#include "platform/ui/message_box.h"
#include "settle/prop_bridge.h"
#include "settle/prop_chest.h"
#include "settle/settlement.h"
#include "table/pictures.h"
#include "table/resets.h"
#include "table/sound.h"
#include "table/tile_flight.h"
#include "window/exit_windows.h"
#include "window/keys.h"
#include "window/main_window.h"
#include "window/reconnect.h"
#include "window/toolbar.h"
#include "window/web_panels.h"

namespace qm {

namespace {

void PassToPlugin(Client& c) {
    if (PropActive(c)) PropRecMsg(c, c.link.RecvPacket);
}

void RunEntry(Client& c, CommandRecord& cmd) {
    const int n = cmd.Cmd;
    if (n < FirstCommand || n > LastCommand) {
        PassToPlugin(c);
        return;
    }
    const CommandEntry& e = ServerCommands()[n];
    if (e.Kind == CommandKind::PassToPlugin) {
        PassToPlugin(c);
        return;
    }
    if (!e.Handler) return;
    // Changes cmd itself, so the check and the handler see the same value: mask 0b1100 turns
    // Arg[2] = 0x0123 into 0x23.
    for (int j = 0; j <= 3; ++j)
        if (e.TileArgs & (1u << j)) cmd.Arg[j] = static_cast<Integer>(cmd.Arg[j] & 0xFF);
    if (e.Check && !e.Check(c, cmd, c.link.RecvPacket)) return;
    // What the handler changed before the error stays changed.
    try {
        e.Handler(c, cmd);
    } catch (const plat::RuntimeError&) {
        // A malformed packet that got past its check stops its handler here; the client keeps running.
    }
}

} // namespace

void KeepSessionCode(Client& c) {
    LinkState& L = c.link;
    if (L.RecvPacket[3] == CmdReconnectResult) return;
    L.SessionCode[0] = L.RecvPacket[260];
    L.SessionCode[1] = L.RecvPacket[261];
}

void DispatchCommand(Client& c, CommandRecord& cmd) {
    KeepSessionCode(c);
    RunEntry(c, cmd);
}

void DispatchWithoutSessionCode(Client& c, CommandRecord& cmd) {
    RunEntry(c, cmd);
}

bool IsSeatBit(long v) {
    return v == 1 || v == 2 || v == 4 || v == 8;
}

// 0x17 splits into suit 1 and rank 7 and passes; 0x18 and 0x30 fail.
bool IsTileCode(long code) {
    const long suit = code >> 4;
    const long rank = code & 15;
    if (code < 0 || code > 0xFF) return false;
    if (suit == 1) return rank >= 1 && rank <= 7;
    if (suit == 2 || suit == 4 || suit == 8) return rank >= 1 && rank <= 9;
    return false;
}

bool IsTileOrNone(long code) {
    return code == 0 || IsTileCode(code);
}

bool IsDie(long v) {
    return v >= 1 && v <= 6;
}

// Takes one bit at a time: a sum such as 12 fails, and so does 2.
bool IsOperation(long op) {
    return op == 1 || op == 4 || op == 8 || op == 16 || op == 32 || op == 64 || op == 128;
}

} // namespace qm

#include "link/command_table.h"

#include "link/dispatcher.h"
#include "link/hand_commands.h"
#include "link/link_hooks.h"
#include "link/play_commands.h"
#include "link/reconnect.h"
#include "link/restore.h"
#include "link/result_commands.h"
#include "link/session_commands.h"
#include "link/table_commands.h"
#include "window/client.h"

namespace qm {

namespace {

bool PropActive(const Client& c) {
    return AskHook<int>(c.link.Hooks.PropState, 0) >= 1;
}

void ItemRelay(Client& c, CommandRecord&) {
    if (PropActive(c)) CallHook(c.link.Hooks.RecMsg, c.link.RecvPacket);
}

void ItemScore(Client& c, CommandRecord&) {
    if (!PropActive(c)) return;
    CallHook(c.link.Hooks.SetPropScoreReady);
    CallHook(c.link.Hooks.RecMsg, c.link.RecvPacket);
}

// The receive step has already shown the chat line.
void ChatShown(Client&, CommandRecord&) {}

CommandEntry Handled(CommandHandler handler = {}, CommandCheck check = {}, std::uint8_t tileArgs = 0) {
    return CommandEntry{CommandKind::Handled, std::move(handler), std::move(check), tileArgs};
}

} // namespace

CommandTable DefaultCommandTable() {
    CommandTable t{};
    // Commands the client interprets. An entry without a handler is one whose work is not built yet: its
    // packets are dropped until it is.
    t[1] = Handled();                // deal
    t[2] = Handled();                // discard
    t[3] = Handled();                // seat name (collected by the receive step); the fourth assigns the seats
    t[4] = Handled();                // new hand
    t[5] = Handled();                // draw
    t[6] = Handled();                // prompt
    t[7] = Handled();                // operation
    t[9] = Handled();                // hand result
    t[14] = Handled({}, {}, 0b1110); // wild tiles: Arg(1..3) are tile codes
    t[15] = Handled();               // reveal hand
    t[16] = Handled();               // table state
    t[17] = Handled();               // settlement
    t[18] = Handled();               // login result
    t[19] = Handled(ChatShown);
    t[20] = Handled(); // user information
    t[21] = Handled(); // user left
    t[22] = Handled(); // table closed
    t[23] = Handled(); // player ready
    t[26] = Handled(); // dealer decision
    t[29] = Handled(); // reconnect result
    t[40] = Handled(); // table restore
    t[41] = Handled(); // table info
    t[91] = Handled(); // own coin change
    t[92] = Handled(); // another player's coin change
    // The handlers built so far replace the placeholders above.
    InstallPlayCommands(t);
    InstallHandCommands(t);
    InstallResultCommands(t);
    InstallSessionCommands(t);
    t[CmdItemRelay1] = Handled(ItemRelay);
    t[CmdItemRelay2] = Handled(ItemRelay);
    t[CmdItemScore] = Handled(ItemScore);
    RegisterTableCommands(t);     // 16, 20-23
    RegisterReconnectCommands(t); // 29
    RegisterRestoreCommands(t);   // 40
    return t;
}

} // namespace qm

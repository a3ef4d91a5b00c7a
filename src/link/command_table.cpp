#include "link/command_table.h"

#include "client/client.h"
#include "link/countdown.h"
#include "link/dispatcher.h"
#include "link/hand_commands.h"
#include "link/play_commands.h"
#include "link/reconnect.h"
#include "link/restore.h"
#include "link/result_commands.h"
#include "link/session_commands.h"
#include "link/table_commands.h"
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

void ItemRelay(Client& c, CommandRecord&) {
    if (PropActive(c)) PropRecMsg(c, c.link.RecvPacket);
}

void ItemScore(Client& c, CommandRecord&) {
    if (!PropActive(c)) return;
    c.prop.PropScoreReady = plat::VbTrue;
    PropRecMsg(c, c.link.RecvPacket);
}

// The receive step has already shown the chat line.
void ChatShown(Client&, CommandRecord&) {}

CommandEntry Handled(CommandHandler handler = nullptr, CommandCheck check = nullptr, std::uint8_t tileArgs = 0) {
    return CommandEntry{CommandKind::Handled, handler, check, tileArgs};
}

CommandTable MakeCommandTable() {
    CommandTable t{};
    // Commands the client interprets; the folders' Install*/Register* calls below give them their handlers and
    // checks. One left without a handler is read for its side effects in the receive step only.
    t[1] = Handled();  // deal
    t[2] = Handled();  // discard
    t[3] = Handled();  // seat name (collected by the receive step); the fourth assigns the seats
    t[4] = Handled();  // new hand
    t[5] = Handled();  // draw
    t[6] = Handled();  // prompt
    t[7] = Handled();  // operation
    t[9] = Handled();  // hand result
    t[14] = Handled(); // wild tiles
    t[15] = Handled(); // reveal hand
    t[16] = Handled(); // table state
    t[17] = Handled(); // settlement
    t[18] = Handled(); // login result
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

} // namespace

const CommandTable& ServerCommands() {
    static const CommandTable table = MakeCommandTable();
    return table;
}

} // namespace qm

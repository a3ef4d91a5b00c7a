// The dispatcher's table of server commands: for each number 1..92 whether the client handles it, the handler,
// the check of its fields that runs before the handler, and which header arguments carry tile codes.
#pragma once
#include <array>
#include <cstdint>

#include "table/packet.h"

namespace qm {

struct Client;

// Applies one command. Runs only after the entry's check passed.
using CommandHandler = void (*)(Client& c, CommandRecord& cmd);
// True when every field the handler uses lies in the range it needs (seat bits, counts, tile codes, dice,
// indexes into fixed arrays). Runs before any state changes; a packet that fails is dropped whole.
using CommandCheck = bool (*)(const Client& c, const CommandRecord& cmd, const Packet& packet);

enum class CommandKind : std::uint8_t {
    // The client does not interpret it: it goes to the item plug-in while one is active.
    PassToPlugin,
    // The client interprets it; without a Handler it is only read by the receive step.
    Handled,
};

struct CommandEntry {
    CommandKind Kind = CommandKind::PassToPlugin;
    CommandHandler Handler = nullptr;
    CommandCheck Check = nullptr;
    // Bit j set: Arg(j) is a tile code; the dispatcher keeps its low byte before the check runs.
    std::uint8_t TileArgs = 0;
};

constexpr int FirstCommand = 1;
constexpr int LastCommand = 92;

// Indexed by the command number; entry 0 is never used.
using CommandTable = std::array<CommandEntry, LastCommand + 1>;

// The client's table: every command number with its handler and check (one for the process, never changed).
const CommandTable& ServerCommands();

} // namespace qm

// The server commands about who sits at the table: the table state between hands (16), one player's user
// information (20), a user who left (21), the table breaking up (22) and a player ready (23); the player records
// they fill and the seat labels they keep in step with the table.
#pragma once
#include <functional>
#include <string>

#include "link/command_table.h"
#include "platform/core/vb.h"
#include "platform/core/vb_array.h"
#include "table/packet.h"
#include "table/table_state.h"

namespace qm {

struct Client;

constexpr Integer CmdUserInfo = 20;
constexpr Integer CmdTableClosed = 22;
constexpr Integer CmdPlayerReady = 23;

// Sub-types of the table-state command (Arg(3)); every other value takes the not-enough-coins branch.
constexpr Integer TableStateWait = 0;
constexpr Integer TableStateLeft = 1;
constexpr Integer TableStateSeated = 2;
constexpr Integer TableStateNoCoins = 3;

// What the round history keeps of a seat.
struct PlayerInfoRec {
    std::string Name;
    std::string PicIndex;
};

// The arguments of the item plug-in's SetUserinfo, in its order.
struct SetUserinfoArgs {
    std::string Nickname;
    std::string Account;
    Integer SeatBit = 0;
    Integer View = 0;
    bool HasCredit = false;
    Byte Sex = 0;
    std::string Title;
    std::string Avatar;
};

// State of these commands. The dealer seat and dice of a joined table, PropSeatReset and the plug-in's
// settlement phase are the link's (LinkState).
struct SeatCommandState {
    // A watcher's four user-information packets; a slot is free while its byte 3 (the command) is 0.
    plat::VbArray2<Byte, 0, 3, 0, PacketSize - 1> SeatInfoPackets;
    // Voice slots given at the current seat draw.
    plat::VbArray<Integer, 0, 3> MaleVoiceUsed;
    plat::VbArray<Integer, 0, 3> FemaleVoiceUsed;
    plat::VbArray<PlayerInfoRec, 0, 3> PlayerInfo;
    // -1 once the ready button was pressed; cleared by a user-left command while a join is pending.
    Integer ReadyClicked = 0;
    // The seat-shuffle texts (the advertisement page shown with them is the link's ShuffleAdUrl).
    plat::VbArray<std::string, 0, 3> ShuffleTexts;
};

// ---- the player records ----

// Decodes the user-information block of a command-20 packet into the record. VoiceDigit and ShowHand are left
// as they are. Long fields are taken as unsigned and reinterpreted as two's complement, never overflowing.
void ParseUserInfo(PlayerRec& rec, const Packet& packet);
// Player clear: identity texts, sex, money and statistics emptied; account, title, voice and user id kept.
void ClearPlayer(PlayerRec& rec);
// Avatar picture (0..19) of an avatar code: a letter and one or two digits, "w" codes the second set of ten.
// A code of another length, or whose digits are not digits, gives 0.
Integer AvatarIndex(const std::string& avatar);
// The smallest positive SeatWealthFactor, 0 when none is positive.
Long MinWealthRate(const Client& c);

struct WealthLabelPlace {
    float FontSize;
    int Left; // layout units, before the scale
    int Top;
};
// Font size and place of the wealth label for its value, by the screen scale.
WealthLabelPlace WealthLabelLayout(Single scaleX, double value);
// Font size of the wealth label when the own seat has run out of coins (the label keeps its place).
float WealthLabelNoCoinsFont(Single scaleX, double value);

// Gives each seat a voice at the seat draw: VoicePack "27", VoiceId "10".."40" from a slot drawn at random per
// sex (the first free one when the drawn one is taken), VoiceDigit 3 for a male player, 2 otherwise.
void AssignVoices(Client& c);

// ---- the commands ----

void OnTableState(Client& c, CommandRecord& cmd);
void OnUserInfo(Client& c, CommandRecord& cmd);
void OnUserLeft(Client& c, CommandRecord& cmd);
void OnTableClosed(Client& c, CommandRecord& cmd);
void OnPlayerReady(Client& c, CommandRecord& cmd);

// The checks the dispatcher runs before these handlers (a packet that fails is dropped whole).
bool CheckTableState(const Client& c, const CommandRecord& cmd, const Packet& packet);
bool CheckUserInfo(const Client& c, const CommandRecord& cmd, const Packet& packet);
bool CheckUserLeft(const Client& c, const CommandRecord& cmd, const Packet& packet);

// Puts the five handlers into the command table.
void RegisterTableCommands(CommandTable& t);

} // namespace qm

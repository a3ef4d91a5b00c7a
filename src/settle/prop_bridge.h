// The bridge to the item plug-in: starting and closing the component, its notices in the chat history, the
// ticker and the floating label LbProp, the queue the scheduler polls, the settlement that waits for its
// figures, and the members the rest of the client calls on it. Every call into the component goes through
// CallProp, so a failing plug-in is a run-time error here and never takes the table down.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/vb.h"
#include "platform/io/variant.h"
#include "settle/prop_state.h"
#include "table/packet.h"

namespace qm {

struct Client;
struct SetUserinfoArgs;

// The component's module, relative to the program folder, and its programmatic identifier.
inline constexpr const char* PropModuleFile = "plugin/tools/Gembox.so";
inline constexpr const char* PropProgId = "Gemclient.Gembox";
// Modules the installation registers after the component; missing ones are skipped quietly.
inline constexpr const char* PropCompanionModules[] = {"plugin/tools/QVSHOW.so", "plugin/tools/Patchwell.so"};
// The configuration name handed to the plug-in; Ainit gets it with the extension.
inline constexpr const char* PropConfigName = "newqvp";
inline constexpr const char* PropConfigExtension = ".xml";
// At most this many queue entries are taken in one tick; the rest wait for the next one.
inline constexpr int PropQueueLimit = 64;
// Queue entry kinds.
enum PropKinds {
    PropKindText = 0,
    PropKindLabel = 1,
    PropKindPacket = 2,
    PropKindSeatClick = 3,
    PropKindKey = 4,
    PropKindSeatHover = 5
};

// ---- starting and closing ----
// Registers, creates and starts the plug-in; true when it became active.
bool InitProp(Client& c);
// Closes the plug-in (0 during play, 1 when the window unloads); nothing unless it is active.
void CloseProp(Client& c, plat::Integer reason);
// The window unloads: the object is released.
void ReleasePropPlugin(Client& c);

// ---- what it shows ----
// Hides the item pictures and the label once per hand.
void ClearPropShow(Client& c);
void ShowPropLabel(Client& c, const std::string& text, const plat::VbArray<plat::Long, 0, 3>& rect,
                   const plat::VbArray<plat::Long, 0, 4>& style);
// The whole text into the chat history, its first 45 characters into the ticker; `text` is cut to them.
void PropMessage(Client& c, std::string& text);
// Columns a text takes: a double-byte character counts 2, any other 1.
plat::Integer DisplayWidth(std::string_view text);
// The two-row ticker: the line becomes the newer row, the newer one moves up.
void AddTickerLine(Client& c, const std::string& line);
// A line into the chat history (44 columns a row), scrolled to its end.
void AddPropHistory(Client& c, const std::string& line);

// ---- the scheduler's steps ----
// The plug-in's queue; false when the plug-in closed meanwhile (the tick ends).
bool PropQueueStep(Client& c);
// A settlement waiting for the plug-in; false when the tick ends after it.
bool SettlementStep(Client& c);
// The hand's sheet: the plug-in's own when the server left it to the plug-in, else the normal one.
void ShowHandSettlement(Client& c);

// ---- calls into the component ----
// Calls the member with the variables by reference; Empty (and nothing else) when there is no object or the
// call fails.
plat::Variant CallProp(Client& c, std::string_view member, std::vector<plat::Variant*> args);
void PropRecMsg(Client& c, Packet& packet);
void PropRecState(Client& c, int kind, bool on, std::optional<int> view = {});
void PropSetKeyDown(Client& c, int keyCode);
void PropSetBankState(Client& c, int state);
void PropUpdataMyProp(Client& c, bool on);
void PropFixBuffPos(Client& c);
void PropInitShowNext(Client& c, bool on);
void PropShowGif(Client& c, bool on);
void ClearUser(Client& c, plat::Integer view);
void InitShowEnd(Client& c);
// Empties PropScore, PropLines and ChestData before the plug-in scores a hand.
void ClearPropScoreData(Client& c);

// The bank picture's events (wired with the client).
void WirePropControls(Client& c);
// The chest pictures and TimerProp on the table, made on first use.
PropControls* PropControlsOf(Client& c);
// PropState 1 or more: the plug-in is active.
bool PropActive(const Client& c);
// The seat's player handed to the plug-in; false when it refuses them.
bool PropSetUserinfo(Client& c, const SetUserinfoArgs& args);
// Ainit(file): the plug-in reads its configuration.
void PropAinit(Client& c, const std::string& file);

} // namespace qm

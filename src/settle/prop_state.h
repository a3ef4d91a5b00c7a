// State of the item plug-in bridge: the component object, its state flags, the entry taken from its queue, the
// treasure-chest geometry it handed over when it started, a round's choices and the reward count-up, and the
// table controls that only the plug-in uses (the chest pictures ImgProp and TimerProp).
#pragma once
#include <memory>
#include <string>

#include "platform/core/timer.h"
#include "platform/core/vb.h"
#include "platform/core/vb_array.h"
#include "platform/io/variant.h"
#include "platform/ui/control_array.h"
#include "platform/ui/controls.h"
#include "platform/ui/picture.h"

namespace plat {
class PluginHost;
class PluginObject;
class Registry;
class Loop;
} // namespace plat

namespace qm {

// The chest pictures (three groups of five) and the plug-in's timer, in the table area of the main window.
struct PropControls {
    PropControls(plat::ControlContainer& table, plat::Loop& loop);
    plat::ControlArray<plat::Image> ImgProp;
    plat::Timer TimerProp;
};

inline constexpr int ChestCount = 15;
inline constexpr int ChestUpper = ChestCount - 1;

struct PropBridgeState {
    PropBridgeState();
    ~PropBridgeState();
    PropBridgeState(const PropBridgeState&) = delete;
    PropBridgeState& operator=(const PropBridgeState&) = delete;

    // -1 unavailable or forbidden, 0 not started or closed, 1 active, 2 active with treasure chests.
    plat::Integer PropState = 0;
    std::shared_ptr<plat::PluginObject> PropPlugin;
    plat::Integer PropPolling = 0;
    // Set by the item-score command: the plug-in's figures for the hand may be asked for.
    plat::Integer PropScoreReady = 0;

    // Where the component's module is registered and created. Both are made on first use from the program
    // folder unless a test or the start-up set them.
    plat::Registry* Registry = nullptr;
    std::unique_ptr<plat::Registry> OwnRegistry;
    std::unique_ptr<plat::PluginHost> Host;
    // Why the last registration failed, as told on standard error (each reason once).
    std::string ReportedRegistrationError;

    // ---- the queue entry (GetSendBuff) ----
    plat::Variant PropPicture;
    std::string PropNotice;
    plat::Integer PropKind = -1;
    // LbProp Width, Height, Left, Top and its style: interval ms, ticks shown, font size, colour, alignment.
    plat::VbArray<plat::Long, 0, 3> PropLabelRect;
    plat::VbArray<plat::Long, 0, 4> PropLabelStyle;
    plat::Integer PropLabelTimed = 0;
    plat::Integer PropLabelTicks = 0;
    plat::Integer PropLabelTime = 0;

    // ---- chest geometry (GetBaoInfo) ----
    plat::VbArray2<plat::Long, 0, ChestUpper, 0, 1> ChestPos;
    plat::VbArray<plat::Long, 0, 1> ChestCentre;
    plat::VbArray2<plat::Long, 0, 3, 0, 1> SeatPrizePos;
    plat::VbArray<plat::Long, 0, 1> ChestLabelPos;
    plat::VbArray<plat::Integer, 0, 1> ChestTiming;
    plat::Picture ChestPicture;
    plat::VbArray<plat::Long, 0, 1> ChestSize;
    plat::Picture PrizePicture;
    plat::VbArray<plat::Long, 0, 1> PrizeSize;

    // ---- a chest round (GetScoreInfo and after) ----
    // (0, v) the seat's name in the reward lines, (1, v) its further reward lines, "|"-separated.
    plat::VbArray2<std::string, 0, 1, 0, 3> ChestData;
    plat::VbArray<plat::Integer, 0, 3> ChestChoice;
    plat::Integer RewardRunning = 0;
    plat::Integer RewardStep = 0;
    plat::Integer RewardSteps = 0;
    plat::VbArray<std::string, 0, 3> RewardNames;
    plat::VbArray<plat::Single, 0, 3> RewardIncrement;
    plat::VbArray<double, 0, 3> RewardShown;
    plat::Integer RewardNameWidth = 0;
    plat::Integer RewardScoreWidth = 0;
    // Counts every close of the plug-in: a slide that pumped messages sees that the round ended under it.
    unsigned long CloseCount = 0;

    // Made when the bridge is installed on a main window.
    std::unique_ptr<PropControls> Controls;
};

} // namespace qm

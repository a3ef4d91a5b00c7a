// State of the settlement, the round history and the item plug-in's share of a hand's sheet: the two windows
// (made on first use) and the plug-in's lines and coins per view position.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/vb_array.h"
#include "settle/score_forms.h"

namespace qm {

struct SettleState {
    std::unique_ptr<ScoreForm> Score;
    std::unique_ptr<HeroForm> Hero;
    // The item plug-in's lines for the sheet ("|"-separated items, each ending in an 8-character colour) and its
    // coins for the hand, by view position; emptied once the sheet shows them.
    plat::VbArray<std::string, 0, 3> PropLines;
    plat::VbArray<std::int64_t, 0, 3> PropScore;
    // Set while the hero board moves its lists to one list's row: the clicks that this fires are not new choices.
    bool HeroSyncing = false;
};

} // namespace qm

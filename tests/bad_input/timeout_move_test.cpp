// A new hand that comes in the middle of the own turn leaves the turn's countdown running over a hand that no
// longer holds what the counts say: the time-out move then sent a tile code the hand did not hold, and the next
// step ended the client. It sends only a tile the hand holds, otherwise only the pass.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bad_input/seated_client.h"
#include "link/dispatcher.h"

namespace qm::bad_input {
namespace {

TEST(TimeoutMoveTest, ANewHandInTheOwnTurnLeavesOnlyThePassOrAHeldTile) {
    SeatedClient s;
    ASSERT_TRUE(s.SitDown());
    std::vector<Integer> held;
    s.Sent();
    s.Write(FreezePackets()[0]); // a new hand, the own seat dealer
    std::vector<tablesim::Packet> sent;
    const bool answered = s.Run(
        [&] {
            const SeatViewRec& sv = s.C().table.SeatView[0];
            held.clear();
            for (int k = sv.FirstConcealed; k < sv.FirstConcealed + sv.ConcealedCount && k <= 17; ++k)
                if (k >= 0) held.push_back(sv.Slot[k].TileCode);
            for (const tablesim::Packet& p : s.Sent())
                if (p[3] == tablesim::kCmdDiscard || p[3] == tablesim::kCmdOperation) sent.push_back(p);
            return !sent.empty();
        },
        30000);
    ASSERT_FALSE(s.Ended()) << "the time-out move ended the client";
    ASSERT_TRUE(answered) << "the turn's countdown made no move";
    ASSERT_TRUE(s.RunFor(2000));
    for (const tablesim::Packet& p : s.Sent())
        if (p[3] == tablesim::kCmdDiscard || p[3] == tablesim::kCmdOperation) sent.push_back(p);
    for (const tablesim::Packet& p : sent) {
        const auto h = tablesim::ReadHeader(p);
        if (h.cmd == tablesim::kCmdOperation) {
            EXPECT_EQ(h.arg[0], tablesim::kOpPass);
            continue;
        }
        const Integer tile = static_cast<Integer>(h.arg[3] & 0xFF);
        EXPECT_TRUE(IsTileCode(tile)) << "discard of code " << tile;
        EXPECT_NE(std::find(held.begin(), held.end(), tile), held.end()) << "discard of a tile the hand does not hold";
    }
    ASSERT_FALSE(s.Ended());
}

} // namespace
} // namespace qm::bad_input

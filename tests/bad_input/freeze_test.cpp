// Three ordinary packets out of their context once froze the table for good: a new hand with the own seat as
// dealer, a draw for the opposite seat, then that seat's discard from inside its hand with no deal between. The
// tile flight inside the opposite hand never landed, the scheduler waited on it, and nothing went out any more.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "bad_input/seated_client.h"
#include "platform/ui/form.h"
#include "window/main_form.h"

namespace qm::bad_input {
namespace {

TEST(FreezeTest, NewHandDrawAndInsideDiscardOfTheTopSeatKeepTheTableRunning) {
    SeatedClient s;
    ASSERT_TRUE(s.SitDown()) << "the client did not sit down with its fourteen tiles";
    s.Sent();
    for (const auto& p : FreezePackets())
        s.Write(p);
    // The new hand's dice and wall take a few seconds; the flight must be over well within ten.
    ASSERT_TRUE(s.RunFor(10000)) << (s.Stuck() ? "the client is stuck inside a wait" : "the client ended");
    EXPECT_TRUE(s.AllTaken()) << "the three packets were not all taken";
    // The flown tile stands where the flight ends, beside the picture of the discarded place.
    const FlyPathRec& f = s.C().table.FlyPath[2];
    int landed = 0;
    for (int i = 0; i <= 135; ++i) {
        const plat::Image& im = s.C().mainForm->MJ_Image[i];
        if (i != s.C().table.LastTileImage && im.Left() == f.X2 && im.Top() == f.Y2) ++landed;
    }
    EXPECT_EQ(landed, 1) << "no tile landed at " << f.X2 << ", " << f.Y2;

    // The table goes on: the next prompt is answered by the time-out move, which passes (the new hand left the
    // own hand without tiles to discard).
    s.Write(tablesim::BuildPrompt(1, 0, 3).data(), tablesim::kPacketSize);
    std::vector<tablesim::Packet> sent;
    ASSERT_TRUE(s.Run(
        [&] {
            for (const tablesim::Packet& p : s.Sent())
                sent.push_back(p);
            return !sent.empty();
        },
        10000));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][3], tablesim::kCmdOperation);
    EXPECT_EQ(tablesim::ReadHeader(sent[0]).arg[0], tablesim::kOpPass);
}

} // namespace
} // namespace qm::bad_input

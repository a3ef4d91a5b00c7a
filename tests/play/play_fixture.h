// The table laid out at full scale and reset for a hand, with helpers to give a seat a concealed run and to read
// the packets queued for the server.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "table/packet.h"
#include "table/resets.h"
#include "table/table_fixture.h"

namespace qm::test {

class PlayTest : public TableTest {
protected:
    using TableTest::TableTest;
    void SetUpTable(float scale) {
        LayOut(c, scale);
        ClearTable(c);
        ResetTableView(c);
        ResetGameState(c);
        c.table.SeatView[0].SeatFlag = 4; // own seat index 2
    }
    void SetUp() override { SetUpTable(1.0f); }

    // The concealed run of a view from FirstConcealed, slot s on picture base + s.
    void Hand(int view, std::vector<Integer> codes, int base = 0) {
        SeatViewRec& sv = c.table.SeatView[view];
        sv.ConcealedCount = static_cast<Integer>(codes.size());
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const int s = sv.FirstConcealed + static_cast<int>(i);
            sv.Slot[s] = {SlotConcealed, codes[i], static_cast<Integer>(base + s)};
        }
    }
    std::vector<Integer> Run(int view) {
        const SeatViewRec& sv = c.table.SeatView[view];
        std::vector<Integer> out;
        for (int s = sv.FirstConcealed; s < sv.FirstConcealed + sv.ConcealedCount; ++s)
            out.push_back(sv.Slot[s].TileCode);
        return out;
    }
    // Every packet queued so far, oldest first.
    std::vector<Packet> Sent() {
        std::vector<Packet> out;
        Packet p;
        while (TakeQueuedPacket(c, p))
            out.push_back(p);
        return out;
    }
    // Seat bit of a view position with the own seat bit 4.
    static Byte SeatOfView(int view) { return static_cast<Byte>(1 << ((2 + 4 - view) & 3)); }
};

} // namespace qm::test

// A watch-only table laid out at full scale and reset for a hand, the watched seat at seat index 2, with helpers
// to give a seat a concealed run, call the watcher procedures by view position and read the stacking order.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "play/calls.h"
#include "play/deal.h"
#include "play/discard.h"
#include "play/play_fixture.h"
#include "play/reveal.h"
#include "play/timeout_move.h"
#include "settle/prop_bridge.h"
#include "settle/settlement.h"
#include "watch/watch_call.h"
#include "watch/watch_deal.h"
#include "watch/watch_discard.h"
#include "watch/watch_melds.h"

namespace qm::test {

class WatchTest : public PlayTest {
protected:
    using PlayTest::PlayTest;
    // The table's scale: 1 for 1024 x 768, 0.78125 for an 800 x 600 screen.
    virtual float Scale() const { return 1.0f; }
    void SetUp() override {
        SetUpTable(Scale());
        c.link.Watching = -1;
        c.table.Player[0].ShowHand = -1;
        c.restore.WatchTableReady = -1;
        fake.desktop.SetMessageBoxHandler([this](const std::string& text, const std::string&, int) {
            boxes.push_back(text);
            return plat::vbOK;
        });
    }

    void Discard(int view, Integer tile) { WatchShowDiscard(c, SeatOfView(view), tile, c.table.LastTileImage); }
    void Give(int view, int count, std::array<Integer, 4> own = {0, 0, 0, 0}) {
        TileArgs a;
        for (int i = 0; i <= 3; ++i)
            a[i] = own[i];
        WatchGiveTiles(c, SeatOfView(view), static_cast<Byte>(count), a);
    }
    void Call(int view, Integer op, Integer t0, Integer t1, Integer t2) {
        CallTiles a;
        a[0] = t0;
        a[1] = t1;
        a[2] = t2;
        WatchShowCall(c, op, SeatOfView(view), a);
    }
    // A discard of the seat at `from` lying in the table centre: its picture, tile and pool place recorded.
    void DiscardInPlay(int from, Integer image, Integer tile) {
        TableState& t = c.table;
        t.LastDiscarderView = static_cast<Byte>(from);
        t.LastTileImage = image;
        t.LastTile = tile;
        t.LastDiscardLeft = t.SeatView[from].PoolLeft;
        t.LastDiscardTop = t.SeatView[from].PoolTop;
    }

    plat::Image& Mj(int i) { return f.MJ_Image[i]; }
    // Place in the table's stacking order: larger is further in front.
    long Z(const plat::Control& ctl) {
        const auto& kids = f.Pic1.Children();
        return std::find(kids.begin(), kids.end(), &ctl) - kids.begin();
    }
    long Z(int image) { return Z(f.MJ_Image[image]); }
    std::uint64_t Now() { return fake.clock.NowMs(); }

    std::vector<std::string> boxes;
};

} // namespace qm::test

// A started client seated at a table in a hand: the main window as the command line builds it, the own seat at
// seat index 2 (seat bit 4), server packets fed through the receive step into the dispatcher, clicks through the
// desktop, and the packets queued for the server read back.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "link/dispatcher.h"
#include "link/play_commands.h"
#include "link/receive.h"
#include "link/scheduler.h"
#include "table/packet.h"
#include "table/resets.h"
#include "window_fixture.h"

namespace qm::test {

class SeatedTest : public WindowTest {
protected:
    explicit SeatedTest(int screenW = 1280, int screenH = 1024) : WindowTest(screenW, screenH) {}

    void SetUp() override {
        ASSERT_TRUE(Start({"me$pw$127.0.0.1$9$room$3$"}));
        Client& c = C();
        ClearTable(c);
        ResetTableView(c);
        ResetGameState(c);
        c.link.LoggedIn = -1;
        c.link.InGame = 1;
        const char* accounts[] = {"me", "left", "top", "right"};
        for (int v = 0; v <= 3; ++v) {
            c.table.SeatView[v].Account = accounts[v];
            c.table.SeatView[v].SeatFlag = SeatOfView(v);
        }
        c.table.WildTile = 1; // play has begun
    }

    // Seat bit of a view position with the own seat bit 4.
    static Byte SeatOfView(int view) { return static_cast<Byte>(1 << ((2 + 4 - view) & 3)); }

    // The concealed run of a view from FirstConcealed, slot s on picture base + s.
    void Hand(int view, std::vector<Integer> codes, int base = 30) {
        SeatViewRec& sv = C().table.SeatView[view];
        sv.ConcealedCount = static_cast<Integer>(codes.size());
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const int s = sv.FirstConcealed + static_cast<int>(i);
            sv.Slot[s] = {SlotConcealed, codes[i], static_cast<Integer>(base + s)};
        }
    }
    std::vector<Integer> Run(int view) {
        const SeatViewRec& sv = C().table.SeatView[view];
        std::vector<Integer> out;
        for (int s = sv.FirstConcealed; s < sv.FirstConcealed + sv.ConcealedCount; ++s)
            out.push_back(sv.Slot[s].TileCode);
        return out;
    }
    void Wilds(std::initializer_list<Integer> codes) {
        int k = 0;
        for (Integer code : codes)
            C().table.WildTiles[k++] = code;
        while (k <= 3)
            C().table.WildTiles[k++] = 0;
    }

    // A server packet: header arguments big-endian from byte 8.
    static Packet MakePacket(Byte cmd, Byte seat, std::vector<std::uint16_t> args = {}) {
        return LinkTest::MakePacket(cmd, seat, std::move(args));
    }
    // The packet as the socket delivers it: through the receive step into the dispatcher.
    void Dispatch(const Packet& p) {
        AppendReceived(C(), p.data(), p.size());
        TakePacket(C());
        DispatchCommand(C(), C().link.RecvCommand);
    }
    // A prompt of the own seat offering the operation bits, with the tile in play.
    void PromptOwn(int ops, Integer tile) {
        C().table.LastTile = tile;
        Packet p = MakePacket(CmdPrompt, SeatOfView(0), {static_cast<std::uint16_t>(ops | OpPass)});
        p[100] = 10;
        Dispatch(p);
    }
    void Click(plat::Control& control) {
        fake.desktop.ClickControl(control);
        fake.loop.Pump();
    }
    // Operation commands queued since the last call: {op, arg1, arg2, arg3}.
    std::vector<std::vector<int>> Operations() {
        std::vector<std::vector<int>> out;
        for (const Packet& p : Queued())
            if (p[3] == CmdOperation) out.push_back({Arg(p, 0), Arg(p, 1), Arg(p, 2), Arg(p, 3)});
        return out;
    }
};

} // namespace qm::test

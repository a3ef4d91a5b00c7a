// Hands set up for the call procedures: the own hand standing on its line, another seat's face-down hand laid as
// the deal lays it, and a snapshot of the table state a refused call must leave untouched.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "play/calls.h"
#include "play/play_fixture.h"
#include "table/pictures.h"

namespace qm::test {

class CallTest : public PlayTest {
protected:
    using PlayTest::PlayTest;
    // A fresh hand on the table already laid out (the layout runs once per process).
    void NewHand() {
        ClearTable(c);
        ResetTableView(c);
        ResetGameState(c);
        c.table.SeatView[0].SeatFlag = 4;
        for (int v = 0; v <= 3; ++v)
            for (int k = 0; k <= 26; ++k)
                c.table.KongTable(v, k) = 0;
        c.table.KongDraws = 0;
        c.table.MyChiArg.Fill(0);
        c.table.MyKongArg.Fill(0);
    }
    plat::Image& Mj(int i) { return f.MJ_Image[i]; }
    // The own concealed run from `first`, slot s on picture base + s, each standing at its slot's place.
    void OwnHand(int first, std::vector<Integer> codes, int base = 20) {
        SeatViewRec& sv = c.table.SeatView[0];
        sv.FirstConcealed = static_cast<Integer>(first);
        Hand(0, std::move(codes), base);
        for (int s = first; s < first + sv.ConcealedCount; ++s) {
            const Integer im = sv.Slot[s].ImageIndex;
            ShowTileFace(c, im, PictureIndex(4, sv.Slot[s].TileCode));
            Mj(im).Move(sv.HandLeft + 48.0f * s, sv.HandTop, 48, 78);
        }
    }
    // Another seat's face-down run of n tiles from FirstConcealed, laid as the deal lays it.
    void OtherHand(int view, int n, int base) {
        SeatViewRec& sv = c.table.SeatView[view];
        std::vector<Integer> codes(static_cast<std::size_t>(n), 0);
        Hand(view, codes, base);
        const float tw = view == 2 ? 36.0f : 35.0f, th = view == 2 ? 50.0f : 66.0f;
        for (int s = sv.FirstConcealed; s < sv.FirstConcealed + n; ++s) {
            plat::Image& p = Mj(sv.Slot[s].ImageIndex);
            switch (view) {
            case 1:
                p.Move(sv.HandLeft - 5.0f * s, sv.HandTop + 0.5f * tw * s, tw, th);
                break;
            case 2:
                p.Move(sv.HandLeft - tw * s, sv.HandTop, tw, th);
                break;
            default:
                p.Move(sv.HandLeft - 5.0f * (s + 1), sv.HandTop - 0.5f * tw * (s + 1), tw, th);
                break;
            }
            ShowTileFace(c, sv.Slot[s].ImageIndex, static_cast<Integer>(36 * view + 7));
        }
    }
    // A discard of the view lying in the table centre.
    void DiscardInPlay(Integer tile, Integer image, int view) {
        c.table.LastTile = tile;
        c.table.LastTileImage = image;
        c.table.LastDiscarderView = static_cast<Byte>(view);
        ShowTileFace(c, image, PictureIndex(static_cast<Integer>(view), tile));
        Mj(image).Move(494, 359, 36, 50);
    }
    void Call(Integer op, int view, std::array<Integer, 3> t) {
        CallTiles tiles;
        for (int j = 0; j <= 2; ++j)
            tiles[j] = t[j];
        ShowCall(c, op, SeatOfView(view), tiles);
    }
    std::vector<Integer> RunImages(int view) {
        const SeatViewRec& sv = c.table.SeatView[view];
        std::vector<Integer> out;
        for (int s = sv.FirstConcealed; s < sv.FirstConcealed + sv.ConcealedCount; ++s)
            out.push_back(sv.Slot[s].ImageIndex);
        return out;
    }

    // The table state a call may change, for comparing before and after a refused one.
    struct Snapshot {
        std::vector<HandSlot> slots;
        std::vector<Integer> counters;
        std::vector<float> places;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot Take() {
        Snapshot s;
        const TableState& t = c.table;
        for (int v = 0; v <= 3; ++v) {
            const SeatViewRec& sv = t.SeatView[v];
            for (int k = 0; k <= 17; ++k)
                s.slots.push_back(sv.Slot[k]);
            s.counters.insert(s.counters.end(),
                              {sv.MeldEnd, sv.FirstConcealed, sv.ConcealedCount, t.TileWidth[v], t.TileHeight[v]});
            for (int k = 0; k <= 26; ++k)
                s.counters.push_back(t.KongTable(v, k));
        }
        s.counters.insert(s.counters.end(), {t.KongDraws, t.WallTail, t.LastTile, t.LastTileImage, t.DrawFromFront,
                                             t.DiscardClaimed, t.Winner});
        for (int i = 0; i <= 135; ++i) {
            const plat::Image& p = f.MJ_Image[i];
            s.places.insert(s.places.end(), {p.Left(), p.Top(), p.Width(), p.Height(), p.Visible() ? 1.0f : 0.0f});
        }
        return s;
    }
};

} // namespace qm::test

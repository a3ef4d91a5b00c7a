#include "play/discard.h"

#include "client/client.h"
#include "platform/core/random.h"
#include "platform/core/runtime_error.h"
#include "table/layout.h"
#include "table/pictures.h"
#include "table/sound.h"
#include "table/tile_flight.h"
#include "table/tiles.h"
#include "table/wall.h"

namespace qm {

namespace {

constexpr int kPoolW[4] = {36, 48, 30, 48};
constexpr int kPoolH[4] = {50, 35, 36, 35};

// A statement of the voice that fails is skipped; the next one runs.
template <typename F> void Skip(F&& statement) {
    try {
        statement();
    } catch (const plat::RuntimeError&) {
    }
}

void Speak(Client& c, int v, Integer tile) {
    // A voice or bubble that fails is only lost; the discard itself goes on. A bubble picture that cannot be
    // loaded still leaves the bubble shown.
    std::string clip = DiscardVoiceClip(tile);
    if (c.link.SpecialDiscardVoice != 0) {
        c.link.SpecialDiscardVoice = 0;
        clip = "37";
        if (v != 0) {
            c.link.BubbleState[v] = -1;
            c.link.BubbleTicks[v] = 40;
            Skip([&] { LoadGifResource(c.pictures.BubblePictures[v + 8], "GIF", MainFormOf(c).Speak[v + 2]); });
            Skip([&] { MainFormOf(c).Speak[v + 2].SetVisible(true); });
            Skip([&] { MainFormOf(c).Speak[v + 2].ZOrder(0); });
        }
    }
    Skip([&] { PlayWave(c, VoicePath(c, static_cast<Integer>(v), clip), false); });
}

// The table centre, from the picture's size as it stands.
void ToCentre(Client& c, plat::Image& p, int v, Integer tw, Integer th) {
    const MainForm& f = MainFormOf(c);
    const float left = (f.Pic1.Width() / plat::kTwipsPerPixel - p.Width()) / 2;
    const float top = (f.Pic1.Height() / plat::kTwipsPerPixel - p.Height()) / 2;
    p.Move(left, top, tw, th);
    p.ZOrder(v == 3 ? 1 : 0);
}

} // namespace

std::string DiscardVoiceClip(Integer tile) {
    int d = (tile / 16) & 15;
    if (d == 4)
        d = 8;
    else if (d == 8)
        d = 4;
    return std::to_string(d) + std::to_string(tile & 15);
}

void OnTileDiscarded(Client& c, Byte seat, Integer tile) {
    TableState& t = c.table;
    const int v = (SeatIndex(t.SeatView[0].SeatFlag) + 4 - SeatIndex(seat)) & 3;
    // Another seat discards one of its concealed tiles; the flight from inside the hand needs a second one to fly
    // into the gap. Without them the picture taken would be a meld tile and the hand's count would go negative.
    if (v != 0 && t.SeatView[v].ConcealedCount < (c.link.AnimateDiscards != 0 ? 2 : 1)) return;

    t.LastTile = tile;
    if (c.sound.SoundOn != 0) Speak(c, v, tile);
    t.LastDiscarderView = static_cast<Byte>(v);

    try {
        if (v == 0) return;
        MainForm& f = MainFormOf(c);
        auto& mj = f.MJ_Image;
        SeatViewRec& sv = t.SeatView[v];
        const float sx = c.window.ScaleX, sy = c.window.ScaleY;
        t.TileWidth[v] = plat::CInt(double(kPoolW[v] * sx));
        t.TileHeight[v] = plat::CInt(double(kPoolH[v] * sy));
        const Integer tw = t.TileWidth[v], th = t.TileHeight[v];
        const Integer face =
            static_cast<Integer>(36 * v + 9 * SeatIndex(static_cast<Byte>((tile / 16) & 15)) + (tile & 15) - 1);
        const int last = sv.FirstConcealed + sv.ConcealedCount - 1;
        const std::uint64_t epoch = t.TableEpoch;
        auto tableGone = [&] { return t.TableEpoch != epoch; };

        if (c.link.AnimateDiscards == 0) {
            t.LastTileImage = sv.Slot[last].ImageIndex;
            ShowTileFace(c, t.LastTileImage, face);
            plat::Image& p = mj[t.LastTileImage];
            const float L = p.Left(), T = p.Top(), W = p.Width(), H = p.Height();
            switch (v) {
            case 1:
                p.Move(L + 0.4f * W, T - 0.5f * tw + H, 1.1f * tw, 1.1f * th);
                p.ZOrder(1);
                break;
            case 2:
                p.Move(L, T + 0.6f * H, tw, th);
                break;
            default:
                p.Move(L - W, T - 0.6f * tw + H, tw, th);
                break;
            }
            Delay(c, 500);
            if (tableGone()) return;
            ToCentre(c, p, v, tw, th);
            --sv.ConcealedCount;
            return;
        }

        const Integer flying = sv.Slot[last].ImageIndex;
        FlyPathRec& fp = t.FlyPath[v];
        fp.X1 = plat::CInt(mj[flying].Left());
        fp.Y1 = plat::CInt(mj[flying].Top());
        const int pos = static_cast<int>(plat::Int((sv.ConcealedCount - 1) * c.platform.random->Rnd()));
        const int gap = sv.FirstConcealed + pos;
        t.LastTileImage = sv.Slot[gap].ImageIndex;
        plat::Image& p = mj[t.LastTileImage];
        fp.X2 = plat::CInt(p.Left());
        fp.Y2 = plat::CInt(p.Top());
        ShowTileFace(c, t.LastTileImage, face);
        const float L = p.Left(), T = p.Top(), W = p.Width(), H = p.Height();
        switch (v) {
        case 1:
            p.Move(L + plat::CInt(2.0 * W) / 3, T - 0.5f * tw + H, tw, th);
            break;
        case 2:
            p.Move(L, T + 0.6f * H, 1.2f * tw, th);
            break;
        default:
            p.Move(L - W, T - 0.5f * tw + H, tw, th);
            break;
        }
        Delay(c, 150);
        if (tableGone()) return;
        ToCentre(c, p, v, tw, th);
        FlyTile(c, static_cast<Integer>(v), flying);
        if (tableGone()) return;

        --sv.ConcealedCount;
        sv.Slot[gap].SlotState = SlotConcealed;
        sv.Slot[gap].ImageIndex = flying;
        // The side hands overlap: the tile nearer the player covers the one before it.
        const int newLast = sv.FirstConcealed + sv.ConcealedCount - 1;
        if (v == 1)
            for (int s = gap; s <= newLast; ++s)
                mj[sv.Slot[s].ImageIndex].ZOrder(0);
        else if (v == 3)
            for (int s = gap; s >= sv.FirstConcealed; --s)
                mj[sv.Slot[s].ImageIndex].ZOrder(0);
    } catch (const plat::RuntimeError&) {
        EndAfterTableError(c);
    }
}

} // namespace qm

/*
 * Answers the player's choice of chi or kong by searching the own concealed run for the ways to
 * make it. The slots found go to MyChiArg or MyKongArg, which PlanOwn later compares with the
 * server's confirmation. A single way is sent at once, several are shown as tile pictures to
 * choose from under a restarted countdown, and when none is found the pass button returns so that
 * the prompt can still be answered.
 */
#include "play/claim_options.h"

#include <string>

#include "client/client.h"
#include "platform/core/runtime_error.h"
#include "play/claims.h"
#include "table/arrange.h"
#include "table/layout.h"
#include "table/pictures.h"
#include "table/sound.h"
#include "table/tiles.h"
#include "table/wall.h"

namespace qm {

namespace {

constexpr int kMaxKongOptions = 5; // Gang(0..4)

void LoadOwnFace(Client& c, Integer code, plat::Image& target) {
    // The face is taken from set 4 of PictureIndex, apart from the sets 0 to 3 used for tiles
    // lying in the four views.
    LoadGifResource(c.pictures.TilePictures[PictureIndex(4, code)], "GIF", target);
}

void ShowChoice(plat::Image& im) {
    im.SetVisible(true);
    im.ZOrder(0);
    im.SetEnabled(true);
}

// The pass button offered again, beside a restarted countdown.
void RestoreClaimRow(Client& c) {
    MainForm& f = MainFormOf(c);
    plat::Image& pass = f.Operation[4];
    LoadGifResource(c.pictures.OperationPictures[3 * 4 + 1], "GIF", pass);
    pass.SetEnabled(true);
    pass.SetVisible(true);
    // The stored state of the button is set along with its picture, so that the two agree.
    c.link.OfferedOps[4] = 2;
    RestartHalfCountdown(c);
}

} // namespace

void RestartHalfCountdown(Client& c) {
    MainForm& f = MainFormOf(c);
    LinkState& L = c.link;
    // Integer division: a limit of 15 leaves 7. The tick count is cleared with it, so the first
    // step lasts its full time.
    L.Countdown = static_cast<Integer>(L.TurnLimit / 2);
    L.TurnTimerOn = true;
    L.TurnTimerTicks = 0;
    f.Number.SetCaption(std::to_string(L.Countdown));
    f.Number.SetForeColor(0xFF00);
    f.Number.SetVisible(true);
    f.Time_Img.SetVisible(true);
    // The clock goes to the front before the number, otherwise it would cover the digits.
    f.Time_Img.ZOrder(0);
    f.Number.ZOrder(0);
}

void ShowChiOptions(Client& c, Integer tile) {
    MainForm& f = MainFormOf(c);
    TableState& t = c.table;
    const float sx = c.window.ScaleX, sy = c.window.ScaleY;
    constexpr int w[4] = {48, 35, 37, 35}, h[4] = {78, 66, 50, 66};
    for (int v = 0; v <= 3; ++v) {
        t.TileWidth[v] = plat::CInt(double(w[v] * sx));
        t.TileHeight[v] = plat::CInt(double(h[v] * sy));
    }
    SeatViewRec& sv = t.SeatView[0];
    // Sorting moves tiles between slots, so it has to come before any slot number is stored.
    SortHand(c, 0, sv.ConcealedCount);
    sv.WildCount = 0;

    // Bits above the low byte drop out: 275 / 16 = 17 and 17 % 16 = 1 is the suit, while 275 % 16
    // = 3 is the rank.
    const Integer suit = static_cast<Integer>((tile / 16) % 16);
    const int fc = sv.FirstConcealed, end = fc + sv.ConcealedCount;
    auto isWild = [&](Integer code) {
        for (int k = 0; k <= 3; ++k)
            if (t.WildTiles[k] != 0 && t.WildTiles[k] == code) return true;
        return false;
    };
    // The sort puts the wild tiles first, so the suit's tiles are not one block in rank order. Wild tiles make no
    // run: each rank is looked up among the other tiles of the suit, the last tile of that rank standing for it.
    plat::VbArray<int, 0, 9> slotOf;
    // Slot 0 is a valid number, so -1 marks a rank that is not held.
    slotOf.Fill(-1);
    for (int s = fc; s < end; ++s) {
        const Integer code = sv.Slot[s].TileCode;
        if (TileSuit(code) == suit && !isWild(code) && TileRank(code) >= 1 && TileRank(code) <= 9)
            slotOf[TileRank(code)] = s;
    }
    auto held = [&](int r) { return r >= 1 && r <= 9 && slotOf[r] >= 0; };

    const int r = tile % 16;
    int n = 0;
    // Each run takes two neighbouring entries, the lower rank's slot first, so n ends as 0, 2, 4
    // or 6.
    auto add = [&](int lo, int hi) {
        t.MyChiArg[n++] = static_cast<Integer>(slotOf[lo]);
        t.MyChiArg[n++] = static_cast<Integer>(slotOf[hi]);
    };
    // The tile in play can be the highest, middle or lowest of the run. For rank 3 with 1, 2, 4
    // and 5 in hand, the pairs are 1-2, 2-4 and 4-5. Runs cannot leave the ranks 1 to 9.
    if (r > 2 && held(r - 2) && held(r - 1)) add(r - 2, r - 1);
    if (r > 1 && r < 9 && held(r - 1) && held(r + 1)) add(r - 1, r + 1);
    if (r < 8 && held(r + 1) && held(r + 2)) add(r + 1, r + 2);

    // Two entries are one run, so there is nothing to choose.
    if (n == 2) {
        f.Operation[0].SetVisible(false);
        SendChi(c, t.MyChiArg[0], t.MyChiArg[1]);
        return;
    }
    if (n == 0) {
        // Offered by the server but not found here (fewer than two tiles of the suit, or no run).
        RestoreClaimRow(c);
        return;
    }
    for (int i = 1; i <= 4; ++i) {
        f.Operation[i].SetVisible(false);
        f.Operation[i].SetEnabled(false);
    }
    for (int k = 0; k < n; ++k) {
        plat::Image& ch = f.Chi[k];
        LoadOwnFace(c, sv.Slot[t.MyChiArg[k]].TileCode, ch);
        // The size is set before the position, which is computed from it.
        ch.SetHeight(t.TileHeight[0] * 0.8f);
        ch.SetWidth(t.TileWidth[0] * 0.8f);
        // Each run is a row of two tiles, stacked upwards: k = 3 is the right tile of the second
        // row.
        ch.SetTop(f.Operation[0].Top() - (k / 2) * ch.Height() * 0.8f);
        ch.SetLeft(f.Operation[1].Left() + (k % 2) * ch.Width());
        ShowChoice(ch);
    }
    RestartHalfCountdown(c);
}

void ShowKongOptions(Client& c) {
    try {
        MainForm& f = MainFormOf(c);
        TableState& t = c.table;
        SeatViewRec& sv = t.SeatView[0];
        const int ops = c.link.AllowedOps & 0xFF;
        const int fc = sv.FirstConcealed, end = fc + sv.ConcealedCount;
        auto code = [&](int s) { return sv.Slot[s].TileCode; };
        enum Kind { None, Added, Exposed, Concealed } firstKind = None;
        bool wild = false;
        int n = 0;
        auto option = [&](int slot, Kind kind) {
            if (n >= kMaxKongOptions) return; // no legal hand has more; there are only five pictures
            // Only the first kind is kept, because it is needed just when a single option is sent
            // straight away.
            if (n == 0) firstKind = kind;
            t.MyKongArg[n] = static_cast<Integer>(slot);
            LoadOwnFace(c, code(slot), f.Gang[n]);
            ++n;
        };

        // MeldEnd is the end of the next, still open triple, so the last laid meld starts at
        // MeldEnd - 5. With MeldEnd 9 the starts are 1 and 4.
        if (ops & OpAddedKong)
            for (int i = 1; i <= sv.MeldEnd - 5; i += 3) {
                if (sv.Slot[i].SlotState != SlotPeng) continue;
                for (int j = fc; j < end; ++j)
                    if (code(j) == code(i)) {
                        option(j, Added);
                        break;
                    }
            }
        if (ops & OpKong)
            for (int i = fc; i <= end - 3; ++i)
                if (code(i) == code(i + 2) && code(i) == t.LastTile) {
                    option(i, Exposed);
                    break;
                }
        // No break here, as a hand may hold several groups of four; each becomes an option of its
        // own.
        if (ops & OpConcealedKong)
            for (int i = fc; i <= end - 4; ++i)
                if (code(i) == code(i + 3)) {
                    option(i, Concealed);
                    for (int k = 0; k <= 3; ++k)
                        if (t.WildTiles[k] != 0 && TileSuit(t.WildTiles[k]) == TileSuit(code(i)) &&
                            TileRank(t.WildTiles[k]) == TileRank(code(i)))
                            wild = true;
                }

        if (n == 1) {
            if (c.sound.SoundOn != 0) {
                PlayWave(c, VoicePath(c, 0, wild ? "38" : "03"), false);
                SetWaveVolume(c, 3000);
            }
            f.Operation[2].SetVisible(false);
            switch (firstKind) {
            case Added:
                SendAddKong(c, t.MyKongArg[0]);
                break;
            case Exposed:
                SendKong(c, t.MyKongArg[0]);
                break;
            default:
                SendConcealedKong(c, t.MyKongArg[0]);
                break;
            }
            return;
        }
        // Hidden before the empty case is handled, since RestoreClaimRow must be able to show
        // button 4 again.
        for (int i : {0, 1, 3, 4})
            f.Operation[i].SetVisible(false);
        if (n == 0) {
            // Offered by the server but not found here: the prompt still needs its answer.
            RestoreClaimRow(c);
            return;
        }
        for (int k = 0; k < n; ++k) {
            plat::Image& g = f.Gang[k];
            g.SetHeight(t.TileHeight[0] * 0.8f);
            g.SetWidth(t.TileWidth[0] * 0.8f);
            // The options form one column upwards from the button row, each 0.8 of a picture above
            // the last, so they overlap slightly.
            g.SetTop(f.Operation[0].Top() - k * g.Height() * 0.8f);
            g.SetLeft(f.Operation[3].Left());
            ShowChoice(g);
        }
        RestartHalfCountdown(c);
    } catch (const plat::RuntimeError&) {
        EndAfterTableError(c);
    }
}

} // namespace qm

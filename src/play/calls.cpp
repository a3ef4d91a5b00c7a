/*
 * Applies one granted call to the table in two phases. CallFits first checks the call against a
 * const client and, for the own seat, PlanOwn finds the concealed slots the meld comes from; a
 * refusal leaves the table as it was. ShowCall then sets the meld sizes, records a kong, announces
 * another seat's call and lays the meld, after which the hand's counters stand for the next one.
 * The announcement tolerates run-time errors statement by statement, while an error during the
 * table change ends in EndAfterTableError.
 */
#include "play/calls.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "client/client.h"
#include "link/dispatcher.h"
#include "platform/core/runtime_error.h"
#include "play/apply_claims.h"
#include "play/kongs.h"
#include "play/wins.h"
#include "table/layout.h"
#include "table/pictures.h"
#include "table/sound.h"
#include "table/wall.h"

namespace qm {

namespace {

// Indexed by view: 0 is the own hand, 1 the left seat, 2 the one opposite and 3 the right. The
// side views lie crosswise, so their tiles are wider than high.
constexpr int kMeldW[4] = {45, 45, 34, 45};
constexpr int kMeldH[4] = {60, 35, 40, 35};
// Own melds start at slot 1, the other seats' at slot 2: the first triple ends there.
constexpr int kFirstMeldEnd[4] = {3, 4, 4, 4};
constexpr int kMeldsPerHand = 4;

// One picture for each tile of a 136-tile set. Image numbers index MJ_Image, so they are checked
// before use.
bool ValidImage(long image) {
    return image >= 0 && image <= 135;
}
bool ValidSlot(long slot) {
    return slot >= 0 && slot <= 17;
}
bool IsTile(Integer code) {
    return IsTileCode(code);
}
bool IsMeld(Integer op) {
    return op == OpChi || op == OpPeng || op == OpKong || op == OpConcealedKong;
}
bool IsKong(Integer op) {
    return op == OpKong || op == OpConcealedKong || op == OpAddedKong;
}

// Where the own meld's tiles come from: the slots the claim used, and whether the triple must be written anew
// because the confirmation is not the claim this client sent.
struct OwnPlan {
    // Only a chi uses both slots, with first below second. The other melds take neighbouring slots
    // counted from first, and a win uses neither.
    Integer first = 0;
    Integer second = 0;
    bool writeTriple = false;
};

class OwnHand {
public:
    // Keeps references into the client's table, so it must not outlive the client and it sees
    // changes made after its construction.
    explicit OwnHand(const Client& c) : t_(c.table), sv_(c.table.SeatView[0]) {}
    int F() const { return sv_.FirstConcealed; }
    int End() const { return sv_.FirstConcealed + sv_.ConcealedCount; } // one past the run
    bool InRun(int s) const { return s >= F() && s < End() && ValidSlot(s); }
    Integer Code(int s) const { return sv_.Slot[s].TileCode; }
    const HandSlot& Triple(int j) const { return sv_.Slot[sv_.MeldEnd - 2 + j]; }
    // The triple's slot j is the copy of run slot s made with that state.
    bool CopyOf(int j, int s, Integer state) const {
        // The picture number is compared as well as the code, because a hand can hold several
        // tiles of one code and only the picture tells them apart.
        const HandSlot& h = Triple(j);
        return InRun(s) && h.SlotState == state && h.TileCode == Code(s) && h.ImageIndex == sv_.Slot[s].ImageIndex;
    }
    // The lowest run slot from which `count` slots hold the tile.
    std::optional<int> Run(Integer tile, int count, int skip = -1) const {
        for (int s = F(); s + count <= End(); ++s) {
            // Only the starting slot is excluded, which is enough for single tiles: the second
            // search of a chi must not find the tile the first one took.
            if (s == skip) continue;
            bool all = true;
            for (int k = 0; k < count; ++k)
                all = all && Code(s + k) == tile;
            if (all) return s;
        }
        return std::nullopt;
    }
    bool TileInPlay(int j, Integer state) const {
        const HandSlot& h = Triple(j);
        // LastTile may carry bits above the low byte, so only the low bytes are compared.
        return h.SlotState == state && (h.TileCode & 0xFF) == (t_.LastTile & 0xFF) && h.ImageIndex == t_.LastTileImage;
    }

private:
    const TableState& t_;
    const SeatViewRec& sv_;
};

std::optional<OwnPlan> PlanOwnChi(const Client& c, const CallTiles& tiles) {
    const OwnHand h(c);
    const TableState& t = c.table;
    std::array<Integer, 3> want{tiles[0], tiles[1], tiles[2]};
    std::sort(want.begin(), want.end());
    const Integer a = t.MyChiArg[0], b = t.MyChiArg[1];
    // The claim as sent is preferred, since it names the exact tiles the player chose. The slots
    // must still match their copies in the triple, otherwise the arguments belong to another
    // prompt or the hand has moved.
    if (a < b && h.CopyOf(0, a, SlotChi) && h.CopyOf(1, b, SlotChi) && h.TileInPlay(2, SlotChi)) {
        std::array<Integer, 3> sent{h.Code(a), h.Code(b), static_cast<Integer>(t.LastTile & 0xFF)};
        // Both sides are sorted because the confirmation may list the run in another order than
        // hand slots followed by the discard.
        std::sort(sent.begin(), sent.end());
        if (sent == want) return OwnPlan{a, b, false};
    }
    // The tile in play and two concealed tiles make the confirmed run.
    auto inPlay = std::find(want.begin(), want.end(), static_cast<Integer>(t.LastTile & 0xFF));
    if (inPlay == want.end()) return std::nullopt;
    std::array<Integer, 2> rest{};
    int n = 0;
    // Iterators are compared, not values, so exactly one tile is left out. With 19 in play and a
    // confirmed 18, 19, 20 the rest is 18 and 20, each looked up in the hand.
    for (auto it = want.begin(); it != want.end(); ++it)
        if (it != inPlay) rest[n++] = *it;
    const auto x = h.Run(rest[0], 1);
    if (!x) return std::nullopt;
    const auto y = h.Run(rest[1], 1, *x);
    if (!y) return std::nullopt;
    // The hand's order need not follow the ranks, so the slots are put in ascending order here, as
    // ApplyMyChi needs them.
    return OwnPlan{static_cast<Integer>(std::min(*x, *y)), static_cast<Integer>(std::max(*x, *y)), true};
}

std::optional<OwnPlan> PlanOwn(const Client& c, Integer op, const CallTiles& tiles) {
    const OwnHand h(c);
    const TableState& t = c.table;
    switch (op) {
    case OpChi:
        return PlanOwnChi(c, tiles);
    case OpPeng: {
        // The slot is searched for even when the claim was sent, because ApplyMyPeng picks the
        // lowest pair itself. A claim made from any other pair therefore gets its triple written
        // anew.
        const auto p = h.Run(tiles[0], 2);
        if (!p) return std::nullopt;
        const bool sent = h.CopyOf(0, *p, SlotPeng) && h.CopyOf(1, *p + 1, SlotPeng) && h.TileInPlay(2, SlotPeng);
        return OwnPlan{static_cast<Integer>(*p), 0, !sent};
    }
    case OpKong:
    case OpConcealedKong: {
        const int count = op == OpKong ? 3 : 4;
        const Integer state = op == OpKong ? SlotExposedKong : SlotConcealedKong;
        const Integer k = t.MyKongArg[0];
        // Both ends of the group are checked before Code reads between them, as the argument may
        // be left from an earlier prompt.
        bool sent = h.InRun(k) && h.InRun(k + count - 1);
        for (int j = 0; sent && j < count; ++j)
            sent = h.Code(k + j) == tiles[1];
        // A concealed kong has four tiles in the hand, but the triple has room for three; the
        // fourth has no copy to compare.
        for (int j = 0; sent && j <= 2; ++j)
            sent = h.CopyOf(j, k + j, state);
        if (sent) return OwnPlan{k, 0, false};
        const auto s = h.Run(tiles[1], count);
        if (!s) return std::nullopt;
        return OwnPlan{static_cast<Integer>(*s), 0, true};
    }
    case OpAddedKong: {
        const Integer k = t.MyKongArg[0];
        // Only the first slot of the triple is used for an added kong, since the meld itself
        // already lies on the table.
        if (h.InRun(k) && h.Code(k) == tiles[2] && h.CopyOf(0, k, SlotAddedKong)) return OwnPlan{k, 0, false};
        const auto s = h.Run(tiles[2], 1);
        if (!s) return std::nullopt;
        return OwnPlan{static_cast<Integer>(*s), 0, true};
    }
    default:
        // A win takes nothing from the hand, so an empty plan counts as success; nullopt would
        // refuse the call.
        return OwnPlan{};
    }
}

// The claim's tiles copied into the own next meld triple, as the claim procedures do when a claim is sent.
void WriteOwnTriple(Client& c, Integer op, const OwnPlan& plan) {
    TableState& t = c.table;
    SeatViewRec& sv = t.SeatView[0];
    const int m = sv.MeldEnd;
    auto copy = [&](int j, int from, Integer state) {
        // Copied by value, so the run slot keeps its own state until the run is re-laid over it.
        HandSlot s = sv.Slot[from];
        s.SlotState = state;
        sv.Slot[m - 2 + j] = s;
    };
    const HandSlot inPlay{0, static_cast<Integer>(t.LastTile & 0xFF), t.LastTileImage};
    switch (op) {
    case OpChi:
        copy(0, plan.first, SlotChi);
        copy(1, plan.second, SlotChi);
        sv.Slot[m] = {SlotChi, inPlay.TileCode, inPlay.ImageIndex};
        break;
    case OpPeng:
        copy(0, plan.first, SlotPeng);
        copy(1, plan.first + 1, SlotPeng);
        // The code comes from the hand tile, which equals the discard in a peng; the picture must
        // be the discard's own.
        sv.Slot[m] = {SlotPeng, sv.Slot[plan.first].TileCode, inPlay.ImageIndex};
        break;
    case OpKong:
        for (int j = 0; j <= 2; ++j)
            copy(j, plan.first + j, SlotExposedKong);
        break;
    case OpConcealedKong:
        for (int j = 0; j <= 2; ++j)
            copy(j, plan.first + j, SlotConcealedKong);
        break;
    case OpAddedKong:
        // ApplyMyAddKong finds the added tile's picture in this slot.
        copy(0, plan.first, SlotAddedKong);
        break;
    default:
        break;
    }
}

bool RunPicturesValid(const SeatViewRec& sv) {
    // The bounds come first, so that the loop below cannot read a slot outside the hand. An empty
    // run passes.
    if (sv.FirstConcealed < 0 || sv.ConcealedCount < 0 || sv.FirstConcealed + sv.ConcealedCount > HandSlots)
        return false;
    for (int s = sv.FirstConcealed; s < sv.FirstConcealed + sv.ConcealedCount; ++s)
        if (!ValidImage(sv.Slot[s].ImageIndex)) return false;
    return true;
}

// Whether the table can take the call; for the own seat also where its meld comes from.
bool CallFits(const Client& c, Integer op, int v, const CallTiles& tiles, OwnPlan& plan) {
    const TableState& t = c.table;
    const SeatViewRec& sv = t.SeatView[v];
    const int fc = sv.FirstConcealed, cc = sv.ConcealedCount, me = sv.MeldEnd;
    if (!RunPicturesValid(sv)) return false;
    // The distance in threes is the number of melds laid. For the own seat MeldEnd 12 gives 3 and
    // leaves room for one more; 15 gives 4 and is refused.
    if (IsMeld(op) && (me - kFirstMeldEnd[v]) / 3 >= kMeldsPerHand) return false;
    // The call fills me - 2 to me, and me + 3 is where the following triple would end once MeldEnd
    // has advanced.
    if (IsMeld(op) && (!ValidSlot(me - 2) || !ValidSlot(me + 3))) return false;
    if (IsKong(op) && !KongTableHasRoom(c, op, v)) return false;
    const bool onDiscard = op == OpChi || op == OpPeng || op == OpKong;
    if (onDiscard && !ValidImage(t.LastTileImage)) return false;
    switch (op) {
    case OpChi:
    case OpPeng:
        for (int j = 0; j <= 2; ++j)
            if (!IsTile(tiles[j])) return false;
        // The meld takes two tiles and the seat still discards one.
        if (v != 0 && (cc < 3 || fc + cc > 17)) return false;
        // CloseUpAfterPair writes slot fc + cc, one past the present run, so that slot must exist.
        // Another seat's chi or peng writes the same slot.
        if (v == 0 && fc + cc > 17) return false;
        break;
    case OpKong:
    case OpConcealedKong:
        if (!IsTile(tiles[1]) || !IsTile(tiles[2])) return false;
        if (cc < (op == OpKong ? 3 : 4)) return false;
        break;
    case OpAddedKong:
        if (!IsTile(tiles[2]) || cc < 1 || !ValidSlot(me - 2)) return false;
        if (v == 1 && !LeftAsideFits(c)) return false;
        break;
    case OpHu:
        // Just the wins that move the discard to the hand need a tile in play and a last hand tile
        // to place it by.
        if (OwnWinMovesDiscard(c, v)) {
            if (!ValidImage(t.LastTileImage) || !IsTile(static_cast<Integer>(t.LastTile & 0xFF))) return false;
            if (!ValidSlot(fc + cc - 1) || !ValidImage(sv.Slot[fc + cc - 1].ImageIndex)) return false;
        }
        break;
    default:
        break;
    }
    if (v == 0) {
        // Planned last, when the counters are known to be in range, because the searches index
        // slots by them.
        const auto p = PlanOwn(c, op, tiles);
        if (!p) return false;
        plan = *p;
    }
    return true;
}

void PlaceBubble(Client& c, int v) {
    MainForm& f = MainFormOf(c);
    const float sx = c.window.ScaleX, sy = c.window.ScaleY;
    // Speak has no bubble for the own seat, so v must be 1 to 3.
    plat::Image& bubble = f.Speak[v - 1];
    switch (v) {
    case 1:
        bubble.Move(8 * sx, 310 * sy);
        break;
    case 2:
        bubble.Move(f.Tou[2].Left(), f.Tou[2].Top() + f.Tou[2].Height());
        break;
    default:
        bubble.Move(936 * sx, 280 * sy);
        break;
    }
    ShowWordInBubble(c, bubble);
}

// A statement of the announcement that fails is skipped; the next one runs.
template <typename F> void Skip(F&& statement) {
    // Only run-time errors of the platform layer are swallowed, such as a sound or picture that
    // cannot be loaded; other exceptions pass through.
    try {
        statement();
    } catch (const plat::RuntimeError&) {
    }
}

bool WildKong(const Client& c, const CallTiles& tiles) {
    for (int i = 0; i <= 3; ++i) {
        const Integer w = c.table.WildTiles[i];
        // A tile code is suit * 16 + rank: 35 is suit 2, rank 3. Comparing the parts with tiles[1]
        // tells whether the kong is made of a wild tile, which has its own voice clip.
        if (w / 16 == TileSuit(tiles[1]) && (w & 15) == TileRank(tiles[1])) return true;
    }
    return false;
}

void Announce(Client& c, Integer op, int v, const CallTiles& tiles) {
    if (op > 1) PlaceBubble(c, v);
    MainForm& f = MainFormOf(c);
    const bool sound = c.sound.SoundOn != 0;
    Skip([&] {
        if (sound) PlayWave(c, c.sound.SoundFiles[SoundDiscard], false);
    });
    // Stays -1 for a call without a word picture, and clip stays empty for a win, whose voice
    // HuVoicePath chooses.
    int word = -1;
    std::string_view clip;
    switch (op) {
    case OpChi:
        clip = "01";
        break;
    case OpPeng:
        word = 1, clip = "02";
        break;
    case OpKong:
        word = 2, clip = "03";
        break;
    case OpConcealedKong:
        word = 3, clip = WildKong(c, tiles) ? "38" : "03";
        break;
    case OpAddedKong:
        word = 6, clip = "03";
        break;
    case OpHu:
        word = 7;
        break;
    default:
        break;
    }
    Skip([&] {
        // No picture names the chi: the previous call's word would stand for it.
        if (op == OpChi) f.Words.SetVisible(false);
        if (word >= 0) LoadGifResource(c.pictures.WordPictures[word], "GIF", f.Words);
    });
    Skip([&] {
        if (!sound) return;
        std::filesystem::path voice;
        if (op == OpHu)
            voice = HuVoicePath(c, static_cast<Integer>(v));
        else if (!clip.empty())
            voice = VoicePath(c, static_cast<Integer>(v), clip);
        // The effect was started first and the voice second; the volume is set after the voice has
        // been started.
        PlayWave(c, voice, false);
        SetWaveVolume(c, 3000);
    });
    LinkState& L = c.link;
    // The tick count starts again from zero, so a word still showing from an earlier call does not
    // shorten this one. The index is that of the bubble, one less than the view.
    L.CallWordOn = true;
    L.CallWordTicks = 0;
    L.CallWordIndex = static_cast<Integer>(v - 1);
    // Each bubble is hidden in its own Skip, so a failure on one still lets the others disappear.
    for (int i = 1; i <= 3; ++i)
        if (i != v) Skip([&] { f.Speak[i - 1].SetVisible(false); });
}

// Another seat's chi or peng: two face-down tiles and the claimed discard become the meld.
void ShowOtherChiPeng(Client& c, Integer op, int v, const CallTiles& tiles) {
    TableState& t = c.table;
    SeatViewRec& sv = t.SeatView[v];
    auto& mj = MainFormOf(c).MJ_Image;
    const float sx = c.window.ScaleX, sy = c.window.ScaleY;
    const int me = sv.MeldEnd, fc = sv.FirstConcealed;
    // The order matters when me and fc are the same slot: the first concealed tile must be copied
    // out before the discard's picture goes there. With me = fc = 4 and 13 tiles, 4 and 5 go to 2
    // and 3, the discard to 4 and slot 6 to 17, leaving eleven tiles in 7 to 17.
    sv.Slot[me - 2] = sv.Slot[fc];
    sv.Slot[me - 1] = sv.Slot[fc + 1];
    sv.Slot[me].ImageIndex = t.LastTileImage;
    if (op == OpPeng)
        for (int j = 0; j <= 2; ++j) {
            sv.Slot[me - 2 + j].SlotState = SlotPeng;
            sv.Slot[me - 2 + j].TileCode = tiles[j];
        }
    // The meld's last slot is the run's first, so the third concealed tile moves to the end of the run.
    sv.Slot[fc + sv.ConcealedCount] = sv.Slot[fc + 2];
    // Lowered only after the old count has given the slot behind the run.
    sv.ConcealedCount = static_cast<Integer>(sv.ConcealedCount - 2);
    sv.FirstConcealed = static_cast<Integer>(fc + 3);

    const float tw = t.TileWidth[v], th = t.TileHeight[v];
    for (int i = 2; i >= 0; --i) {
        const int k = me - i;
        // i counts down from 2, so slots me - 2, me - 1 and me get tiles 0, 1 and 2.
        ShowTileFace(c, sv.Slot[k].ImageIndex, PictureIndex(static_cast<Integer>(v), tiles[2 - i]));
        plat::Image& p = mj[sv.Slot[k].ImageIndex];
        // The left seat's row runs down the screen, the opposite one's to the left and the right
        // one's up. At scale 1 side tiles are 35 high and 18 apart, so they overlap; bringing each
        // to the front on the left and sending each to the back on the right leaves the lower tile
        // on top.
        switch (v) {
        case 1:
            p.Move(sv.HandLeft - 5 * sx * k, sv.HandTop + k * (th - 17 * sy), tw, th);
            p.ZOrder(0);
            break;
        case 2:
            p.Move(sv.HandLeft - k * tw, sv.HandTop, tw, th);
            break;
        default:
            p.Move(sv.HandLeft - 5 * sx * k - 10 * sx, sv.HandTop - k * (th - 17 * sy), tw, th);
            p.ZOrder(1);
            break;
        }
    }
    sv.MeldEnd = static_cast<Integer>(me + 3);

    // The seat discards next: its last tile stands apart like a drawn one.
    const int m = sv.FirstConcealed + sv.ConcealedCount - 1;
    // The picture is placed relative to its neighbour at the sides, half of 1.3 tile widths
    // further along: 29.25 pixels for a width of 45.
    plat::Image& last = mj[sv.Slot[m].ImageIndex];
    const plat::Image& before = mj[sv.Slot[m - 1].ImageIndex];
    switch (v) {
    case 1:
        last.Move(before.Left() - 5 * sx, before.Top() + 1.3f * tw * 0.5f);
        break;
    case 2:
        last.Move(sv.HandLeft - (m + 1.3f) * tw, last.Top());
        break;
    default:
        last.Move(before.Left() - 5 * sx, before.Top() - 1.3f * tw * 0.5f);
        break;
    }
}

void ShowOwnChiPeng(Client& c, Integer op, const OwnPlan& plan, CallTiles& tiles) {
    SeatViewRec& sv = c.table.SeatView[0];
    if (op == OpChi)
        ApplyMyChi(c, plan.first, plan.second, tiles);
    else
        ApplyMyPeng(c, tiles);
    // The counters move only now, because the re-lay above works from the old ones. Two tiles
    // leave the hand while the meld takes three slots, so the run starts three further on.
    sv.ConcealedCount = static_cast<Integer>(sv.ConcealedCount - 2);
    sv.FirstConcealed = static_cast<Integer>(sv.FirstConcealed + 3);
    sv.MeldEnd = static_cast<Integer>(sv.MeldEnd + 3);
}

// The lowest tile of each side hand ends in front of its neighbours.
void RestackSideHand(Client& c, int v) {
    if (v != 1 && v != 3) return;
    const SeatViewRec& sv = c.table.SeatView[v];
    auto& mj = MainFormOf(c).MJ_Image;
    // On the left each later tile goes to the front, so the last ends on top; on the right each
    // goes to the back, so the first does.
    for (int s = sv.FirstConcealed; s <= sv.FirstConcealed + sv.ConcealedCount - 1; ++s)
        mj[sv.Slot[s].ImageIndex].ZOrder(v == 1 ? 0 : 1);
}

} // namespace

void ShowWordInBubble(Client& c, plat::Image& bubble) {
    MainForm& f = MainFormOf(c);
    // The offsets are shares of the bubble's size, so the word keeps its place at any scale. The
    // bubble must already have its final position.
    f.Words.Move(bubble.Left() + 0.17f * bubble.Width(), bubble.Top() + 0.24f * bubble.Height());
    bubble.SetVisible(true);
    f.Words.SetVisible(true);
    // The bubble comes forward first and the word after it; the other way round the bubble would
    // cover the word.
    bubble.ZOrder(0);
    f.Words.ZOrder(0);
}

void SetMeldSizes(Client& c) {
    for (int v = 0; v <= 3; ++v) {
        c.table.TileWidth[v] = plat::CInt(double(kMeldW[v] * c.window.ScaleX));
        c.table.TileHeight[v] = plat::CInt(double(kMeldH[v] * c.window.ScaleY));
    }
}

void ShowCall(Client& c, Integer op, Byte seat, CallTiles& tiles) {
    TableState& t = c.table;
    // Views count against the seat numbers, with the own seat as 0. From own index 1, seat index 2
    // gives (1 + 4 - 2) & 3 = 3, the right view; adding 4 keeps the difference positive.
    const int v = (SeatIndex(t.SeatView[0].SeatFlag) + 4 - SeatIndex(seat)) & 3;
    // Every element of a kong names the kong tile; a server that fills only one keeps the meld drawable.
    if ((op == OpKong || op == OpConcealedKong) && IsTile(tiles[1]))
        for (int j : {0, 2})
            if (tiles[j] == 0) tiles[j] = tiles[1];
    OwnPlan plan;
    // Everything below may change the table, so a call that does not fit has to stop here.
    if (!CallFits(c, op, v, tiles, plan)) return;

    // The layout of the other seats' melds reads these sizes, so they are set before any drawing.
    SetMeldSizes(c);
    if (IsKong(op)) RecordKong(c, op, v, tiles);
    if (v != 0)
        Announce(c, op, v, tiles);
    else if (op == OpHu)
        PlayHuVoice(c, 0);

    try {
        // Must precede the drawing, which takes the meld's pictures from the triple. When the sent
        // claim was confirmed the triple already holds them.
        if (v == 0 && plan.writeTriple) WriteOwnTriple(c, op, plan);
        switch (op) {
        case OpChi:
        case OpPeng:
            if (v == 0)
                ShowOwnChiPeng(c, op, plan, tiles);
            else
                ShowOtherChiPeng(c, op, v, tiles);
            break;
        case OpKong:
        case OpConcealedKong:
            ShowKong(c, op, v, tiles, plan.first);
            break;
        case OpAddedKong:
            ShowAddedKong(c, v, tiles, plan.first);
            break;
        case OpHu:
            MarkWinner(c, v);
            break;
        default:
            break;
        }
        // Runs after the counters have moved, so it covers the new concealed run.
        RestackSideHand(c, v);
        if (v == 1 && op == OpAddedKong) RestackLeftAside(c);
    } catch (const plat::RuntimeError&) {
        // A table half changed no longer matches the server.
        EndAfterTableError(c);
    }
}

} // namespace qm

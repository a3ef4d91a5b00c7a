#include "table/dice.h"

#include "client/client.h"
#include "platform/core/random.h"
#include "platform/core/runtime_error.h"
#include "table/general.h"
#include "table/layout.h"
#include "table/pictures.h"
#include "table/sound.h"
#include "table/wall.h"

namespace qm {

namespace {

// Tumbling pictures, then the faces; false when the table was reset during the tumbling.
bool Roll(Client& c, Integer a, Integer b) {
    MainForm& f = MainFormOf(c);
    const std::uint64_t epoch = c.table.TableEpoch;
    plat::Random& rnd = *c.platform.random;
    rnd.Randomize();
    const int frames = static_cast<int>(plat::Int(rnd.Rnd() * 5)) + 20;
    for (int i = 0; i <= frames; ++i) {
        const int first = static_cast<int>(plat::Int(rnd.Rnd() * 10)) + 6;
        f.Sai_Image[0].SetPicture(f.SZ_Image[first].Picture());
        const int second = static_cast<int>(plat::Int(rnd.Rnd() * 10)) + 6;
        f.Sai_Image[1].SetPicture(f.SZ_Image[second].Picture());
        WaitSeconds(c, 0.002f);
        if (c.table.TableEpoch != epoch) return false;
    }
    // Only the six faces may show as a result: a larger value would pick a tumbling picture.
    if (a < 1 || a > 6 || b < 1 || b > 6) plat::Raise(plat::ErrNo::SubscriptOutOfRange, "Dice value out of range");
    f.Sai_Image[0].SetPicture(f.SZ_Image[a - 1].Picture());
    f.Sai_Image[1].SetPicture(f.SZ_Image[b - 1].Picture());
    SleepSeconds(c, 0.6f);
    return true;
}

} // namespace

void RollDice(Client& c, DiceArray& dice, Integer rolls) {
    MainForm& f = MainFormOf(c);
    const float sx = c.window.ScaleX;
    const float sy = c.window.ScaleY;
    if (c.sound.SoundOn == -1) PlayWave(c, c.sound.SoundFiles[SoundDice], false);
    for (int i = 0; i <= 3; ++i)
        if (dice[i] == 0) dice[i] = 1;

    f.Sai_Image[0].Move(400 * sx, 344 * sy);
    f.Sai_Image[1].Move(560 * sx, 344 * sy);
    f.Sai_Image[0].SetVisible(true);
    f.Sai_Image[1].SetVisible(true);

    // A table cleared during the tumbling gets no faces and no pause, only the dice off it.
    if (Roll(c, dice[0], dice[1]) && rolls >= 2) Roll(c, dice[2], dice[3]);
    f.Sai_Image[0].SetVisible(false);
    f.Sai_Image[1].SetVisible(false);
}

void ShowIndicatorFace(Client& c, Integer& position) {
    try {
        const TableState& t = c.table;
        const Integer side = static_cast<Integer>(position / 34);
        ShowTileFace(c, position, IndicatorFace(side, t.IndicatorTile));
        MainFormOf(c).MJ_Image[position].SetVisible(true);
    } catch (const plat::RuntimeError&) {
        EndAfterTableError(c);
    }
}

void OpenWallGap(Client& c, Integer side, Integer count, Integer position) {
    if (side < 0 || side > 3) return;
    MainForm& f = MainFormOf(c);
    auto& mj = f.MJ_Image;
    const float sx = c.window.ScaleX;
    const float sy = c.window.ScaleY;
    auto at = [](int p) { return (p + 136) % 136; };
    const int p = position;
    const int last = p - count + 1;

    for (int q = p; q >= last; --q) {
        plat::Image& im = mj[at(q)];
        switch (side) {
        case 0:
        case 2:
            im.SetLeft(side == 0 ? im.Left() - 2 * im.Width() : im.Left() + 2 * im.Width());
            // Upper tiles over, lower tiles under the row.
            im.ZOrder(at(q) % 2 == 0 ? 0 : 1);
            break;
        case 1:
            im.Move(im.Left() + 8 * sx, im.Top() - 30 * sy);
            break;
        default:
            im.Move(im.Left() + 8 * sx, im.Top() + 30 * sy);
            break;
        }
    }

    if (side == 1) {
        // Restack the left side: a stack nearer the bottom of the screen covers the one above it.
        for (int q = p; q >= p - count + 2; q -= 2)
            mj[at(q)].ZOrder(0);
        for (int q = p - 1; q >= p - count + 1; q -= 2)
            mj[at(q)].ZOrder(0);
        for (int q = p - count - 1; q >= 34; q -= 2)
            mj[at(q)].ZOrder(0);
    } else if (side == 3) {
        const int back = c.table.WallBack;
        for (int q = 103; q <= back + 1; q += 2)
            mj[at(q)].ZOrder(0);
        for (int q = 102; q <= back; q += 2)
            mj[at(q)].ZOrder(0);
    }
}

} // namespace qm

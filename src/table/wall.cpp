/*
 * Draws the seat winds, sets the compass and lays out the wall of a new hand on the main form's
 * pictures. The draw borrows pictures 0 to 3, which are also the first two stacks of one side of
 * the wall. BuildWall lets other handlers run while it waits, so it compares TableEpoch after each
 * wait and resets the hand's tables and counters only once the wall stands.
 */
#include "table/wall.h"

#include "client/client.h"
#include "link/hall_link.h"
#include "platform/core/process.h"
#include "platform/core/random.h"
#include "platform/core/runtime_error.h"
#include "platform/io/window_link.h"
#include "table/general.h"
#include "table/layout.h"
#include "table/pictures.h"
#include "table/sound.h"
#include "table/tile_flight.h"

namespace qm {

void EndAfterTableError(Client& c) {
    // The restore has to come first because nothing runs after End.
    RestoreHallWindow(c);
    c.platform.process->End();
}

void ShowSeatDraw(Client& c, Integer seat) {
    MainForm& f = MainFormOf(c);
    TableState& t = c.table;
    if (c.sound.SoundOn == -1) PlayWave(c, c.sound.SoundFiles[SoundTake], false);

    // Pic1 measures itself in twips; the table counts pixels.
    const float x0 = f.Pic1.Width() / plat::kTwipsPerPixel / 2 - 2 * t.TileWidth[0];
    const float y = static_cast<float>(plat::CInt(f.Pic1.Height() / plat::kTwipsPerPixel / 2.0 - t.TileHeight[0]));
    for (int i = 0; i <= 3; ++i) {
        plat::Image& im = f.MJ_Image[i];
        im.SetHeight(t.TileHeight[0]);
        im.SetWidth(t.TileWidth[0]);
        // Starting two tile widths left of the middle centres the row of four: 40-pixel tiles
        // begin 80 pixels left of it.
        im.SetLeft(x0 + i * t.TileWidth[0]);
        im.SetTop(y);
        ShowTileFace(c, static_cast<Integer>(i), 7);
        im.SetVisible(true);
    }
    SleepSeconds(c, 0.5f);

    c.platform.random->Randomize();
    // Rnd stays below 1, so the index is 0 to 3: a draw of 0.74 gives 2.96 and picks picture 2.
    const auto k = static_cast<Integer>(plat::Int(c.platform.random->Rnd() * 4));
    // The wind faces run downwards: seat 0 gets face 147, seat 3 gets 144.
    ShowTileFace(c, k, static_cast<Integer>(147 - seat));

    SleepSeconds(c, 0.5f);
    for (int i = 0; i <= 3; ++i)
        f.MJ_Image[i].SetVisible(false);
}

void ShowCompass(Client& c) {
    MainForm& f = MainFormOf(c);
    SeatViewRec& own = c.table.SeatView[0];
    // SeatIndex gives 0 for both 0 and 1, so this changes the stored seat bit and not the compass
    // picture chosen below.
    if (own.SeatFlag == 0) own.SeatFlag = 1;
    try {
        const Byte i = SeatIndex(own.SeatFlag);
        LoadGifResource(c.pictures.CompassPictures[i], "GIF", f.ZhiNan);
    } catch (const plat::RuntimeError&) {
        // An unknown seat keeps the compass as it was.
    }
    f.ZhiNan.SetVisible(true);
}

void BuildWall(Client& c) {
    try {
        MainForm& f = MainFormOf(c);
        TableState& t = c.table;
        LinkState& L = c.link;
        const std::uint64_t epoch = t.TableEpoch;
        if (c.sound.SoundOn == -1) PlayWave(c, c.sound.SoundFiles[SoundShuffle], false);

        struct First {
            int image;
            Integer face;
        };
        constexpr First firsts[8] = {{1, 8}, {0, 8}, {35, 44}, {34, 44}, {69, 80}, {68, 80}, {102, 116}, {103, 116}};
        for (const First& fs : firsts) {
            ShowTileFace(c, static_cast<Integer>(fs.image), fs.face);
            f.MJ_Image[fs.image].SetVisible(true);
        }

        // The four sides grow together, one stack each per step, copying their first stack's backs.
        for (int k = 1; k <= 16; ++k) {
            // Each side owns 34 pictures, starting at 0, 34, 68 and 102. Step 1 fills 3 and 2 from
            // 1 and 0; step 16 ends at 33, 67, 101 and 135, so no side runs into the next.
            const int pairs[8][2] = {{2 * k + 1, 1},   {2 * k, 0},       {2 * k + 35, 35},   {2 * k + 34, 34},
                                     {2 * k + 69, 69}, {2 * k + 68, 68}, {2 * k + 102, 102}, {2 * k + 103, 103}};
            for (const auto& p : pairs) {
                plat::Image& to = f.MJ_Image[p[0]];
                to.SetPicture(f.MJ_Image[p[1]].Picture());
                to.SetVisible(true);
            }
            WaitSeconds(c, 0.01f);
            // A leave or a new connection ran inside the wait: this wall is no longer wanted.
            if (t.TableEpoch != epoch) return;
        }

        // Reached only after all sixteen steps; an abandoned wall leaves these tables and the
        // counters below as they were.
        for (int v = 0; v <= 3; ++v) {
            for (int i = 0; i <= 26; ++i)
                t.KongTable(v, i) = 0;
            for (int i = 0; i <= 17; ++i)
                L.SettleKongs(v, i) = 0;
            for (int i = 0; i <= 12; ++i)
                L.SettleGroups(v, i) = 0;
        }

        L.HallWindow = FindHallWindow(c);
        // Posting does not wait for the hall to handle the message, unlike the SendMessage used to
        // restore its window.
        if (L.HallWindow != 0) c.link.Windows->PostMessage(L.HallWindow, GameMsgHandStarted, 0, 0);

        L.SettlementParts = 0;
        t.SingleDealCount = 0;
        t.KongDraws = 0;
        t.IndicatorShown = 0;
    } catch (const plat::RuntimeError&) {
        EndAfterTableError(c);
    }
}

} // namespace qm

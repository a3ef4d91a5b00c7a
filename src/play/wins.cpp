/*
 * Chooses and plays the voice of a win and marks the winner on the table. HuVoicePath builds the
 * file from HuVoiceCode and falls back when it is missing; MarkWinner acts on the first win alone
 * and uses OwnWinMovesDiscard to decide whether the discard joins the own hand.
 */
#include "play/wins.h"

#include <cstdio>

#include "client/client.h"
#include "platform/core/files.h"
#include "settle/settlement.h"
#include "table/layout.h"
#include "table/pictures.h"
#include "table/sound.h"

namespace qm {

namespace {

constexpr plat::Color NameGreen = 0xFF00;
constexpr plat::Color NameRed = 0xFF;

// Codes without a voice of their own take that of their kin.
constexpr const char* kSharedVoices[][2] = {
    {"00020000", "00010000"}, {"00020100", "00010100"}, {"00120000", "00110000"}, {"00021000", "00011000"},
    {"00021100", "00011100"}, {"00121000", "00111000"}, {"00120100", "00110100"},
};

} // namespace

std::string HuVoiceCode(const plat::VbArray<Byte, 0, 3>& huKind) {
    std::string code;
    for (int i = 0; i <= 3; ++i) {
        // Two digits and the terminating zero. The bytes 0, 2, 0, 0 make "00020000", which the
        // table below turns into "00010000".
        char h[3];
        std::snprintf(h, sizeof h, "%02X", static_cast<unsigned>(huKind[i]));
        code += h;
    }
    for (const auto& m : kSharedVoices)
        if (code == m[0]) return m[1];
    return code;
}

std::filesystem::path HuVoicePath(const Client& c, Integer view) {
    std::filesystem::path p = VoicePath(c, view, HuVoiceCode(c.link.HuKind));
    if (p.empty() || !plat::FileExists(p)) p = VoicePath(c, view, "09");
    return p;
}

void PlayHuVoice(Client& c, Integer view) {
    if (c.sound.SoundOn == 0) return;
    PlayWave(c, HuVoicePath(c, view), false);
    SetWaveVolume(c, 3000);
}

bool OwnWinMovesDiscard(const Client& c, int view) {
    // VB's Mod keeps the dividend's sign, as % does: a hand of 1 counts as lacking the tile.
    return c.table.Winner < 0 && view == 0 && (c.table.SeatView[0].ConcealedCount - 2) % 3 != 0;
}

void MarkWinner(Client& c, int view) {
    TableState& t = c.table;
    // A later win in the same hand leaves the first winner and the label colours as they are.
    if (t.Winner >= 0) return;
    // Must be worked out before Winner is set, since OwnWinMovesDiscard is false once there is a
    // winner. With 13 concealed tiles it is true, with 14 false.
    const bool movesDiscard = OwnWinMovesDiscard(c, view);
    if (ScoreForm* score = ScoreWindow(c)) {
        for (int i = 0; i <= 3; ++i)
            score->ID[i].SetForeColor(NameGreen);
        score->ID[view].SetForeColor(NameRed);
    }
    t.Winner = static_cast<Integer>(view);
    if (view != 0) return;
    t.TileWidth[0] = plat::CInt(48.0 * c.window.ScaleX);
    t.TileHeight[0] = plat::CInt(78.0 * c.window.ScaleY);
    if (!movesDiscard) return;
    const SeatViewRec& sv = t.SeatView[0];
    auto& mj = MainFormOf(c).MJ_Image;
    // One tile width to the right of the last concealed tile's left edge, so the discard sits
    // directly beside it.
    const float left = mj[sv.Slot[sv.FirstConcealed + sv.ConcealedCount - 1].ImageIndex].Left() + t.TileWidth[0];
    mj[t.LastTileImage].Move(left, sv.HandTop, t.TileWidth[0], t.TileHeight[0]);
    ShowTileFace(c, t.LastTileImage, PictureIndex(0, t.LastTile));
}

} // namespace qm

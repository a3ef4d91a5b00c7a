#include "play/claims.h"

#include "client/client.h"

namespace qm {

namespace {

SeatViewRec& Own(Client& c) {
    return c.table.SeatView[0];
}

// The triple of the next meld: slots M - 2, M - 1, M.
HandSlot& Triple(Client& c, int i) {
    return Own(c).Slot[Own(c).MeldEnd - 2 + i];
}

void CopyInto(Client& c, int i, Integer from, Integer state) {
    HandSlot copy = Own(c).Slot[from];
    copy.SlotState = state;
    Triple(c, i) = copy;
}

void Queue(Client& c, Integer op, Integer a1, Integer a2, Integer a3, bool answersPrompt) {
    SendCommand(c, OperationCommand(c, op, a1, a2, a3));
    // The prompt is answered: no pass follows a meld claim.
    if (answersPrompt) c.link.OpSent = -1;
}

} // namespace

CommandRecord OperationCommand(const Client& c, Integer op, Integer a1, Integer a2, Integer a3) {
    CommandRecord r;
    r.Cmd = CmdOperation;
    r.Seat = c.table.SeatView[0].SeatFlag;
    r.Arg[0] = op;
    r.Arg[1] = a1;
    r.Arg[2] = a2;
    r.Arg[3] = a3;
    return r;
}

void SendChi(Client& c, Integer first, Integer second) {
    CopyInto(c, 0, first, SlotChi);
    CopyInto(c, 1, second, SlotChi);
    Triple(c, 2) = {SlotChi, c.table.LastTile, c.table.LastTileImage};
    Queue(c, OpChi, OperationTile(Triple(c, 0).TileCode), OperationTile(Triple(c, 1).TileCode),
          OperationTile(Triple(c, 2).TileCode), true);
}

void SendPeng(Client& c, Byte tile) {
    const SeatViewRec& sv = Own(c);
    int pair = -1;
    for (int i = sv.FirstConcealed; i <= sv.FirstConcealed + sv.ConcealedCount - 2; ++i)
        if (sv.Slot[i].TileCode == tile && sv.Slot[i + 1].TileCode == tile) {
            pair = i;
            break;
        }
    // Claiming with whatever lies in slots 0 and 1 would name tiles the hand does not hold. The click has already
    // taken the buttons and the countdown away, so the prompt is answered with a pass.
    if (pair < 0) {
        Queue(c, OpPass, 0, 0, 0, true);
        return;
    }
    CopyInto(c, 0, static_cast<Integer>(pair), SlotPeng);
    CopyInto(c, 1, static_cast<Integer>(pair + 1), SlotPeng);
    Triple(c, 2) = {SlotPeng, tile, c.table.LastTileImage};
    const Integer code = OperationTile(Triple(c, 0).TileCode);
    Queue(c, OpPeng, code, code, code, true);
}

void SendKong(Client& c, Integer slot) {
    for (int i = 0; i <= 2; ++i)
        CopyInto(c, i, static_cast<Integer>(slot + i), SlotExposedKong);
    const Integer code = OperationTile(Triple(c, 0).TileCode);
    Queue(c, OpKong, code, code, code, true);
}

void SendAddKong(Client& c, Integer slot) {
    CopyInto(c, 0, slot, SlotAddedKong);
    Queue(c, OpAddedKong, 0, 0, OperationTile(Triple(c, 0).TileCode), true);
}

void SendConcealedKong(Client& c, Integer slot) {
    for (int i = 0; i <= 2; ++i)
        CopyInto(c, i, static_cast<Integer>(slot + i), SlotConcealedKong);
    const Integer code = OperationTile(Own(c).Slot[slot].TileCode);
    Queue(c, OpConcealedKong, code, code, code, true);
}

void SendHu(Client& c) {
    Queue(c, OpHu, 0, 0, 0, false);
}

} // namespace qm

#include "soak.h"

#include "game.h"

namespace tablesim {

bool SoakKeepsOut(int cmd) {
    return cmd == kCmdNewHand || cmd == kCmdSeatName || cmd == kCmdTableState || cmd == kCmdLogin ||
           cmd == kCmdUserLeft || cmd == kCmdTableClosed || cmd == kCmdReconnectResult;
}

std::vector<Packet> SoakPool(const Options& table) {
    Options o = table;
    o.soakSeconds = 0;
    o.hands = 1;
    o.guardSeconds = 1;
    o.firstReadyWaitMs = 0;
    std::vector<Packet> pool;
    Game g(o, Game::Sink{[&](const Packet& p) {
                             if (!SoakKeepsOut(p[3])) pool.push_back(p);
                         },
                         [] {}, nullptr, nullptr});
    g.OnConnect(0);
    Packet login = MakePacket(kCmdLogin, 0);
    login[14] = 1;
    for (std::size_t i = 0; i < 5; ++i)
        login[16 + i] = static_cast<std::uint8_t>("alice"[i]);
    login[32] = 'x';
    g.OnPacket(login, 0);
    for (std::uint64_t t = 0; t < 20 * 60 * 1000 && !g.Finished(); t += 50)
        g.Advance(t);
    return pool;
}

Packet Mutate(const Packet& p, Rng& rng) {
    Packet out = p;
    for (int n = 1 + static_cast<int>(rng.Below(4)); n > 0; --n) {
        const std::size_t at = rng.Below(3) == 0 ? 16 + rng.Below(kPacketSize - 16) : rng.Below(48);
        switch (rng.Below(4)) {
        case 0:
            out[at] = 0;
            break;
        case 1:
            out[at] = 0xFF;
            break;
        default:
            out[at] = static_cast<std::uint8_t>(rng.Next());
            break;
        }
    }
    // The command stays one the soak sends.
    if (out[2] != 0 || SoakKeepsOut(out[3])) {
        out[2] = 0;
        out[3] = p[3];
    }
    return out;
}

} // namespace tablesim

// The table simulator's game core on the client's own loop, behind a loopback TCP listener: the client connects to
// it through its real socket control. The core's time is the loop's (manual) clock, its steps are deadlines on the
// loop, and every byte either side writes is in the other side's socket before the write returns, so a run goes
// the same way every time however loaded the machine is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game.h"
#include "platform/core/loop.h"
#include "platform/io/winsock.h"

namespace qm::integration {

class SimTable {
public:
    SimTable(plat::Loop& loop, tablesim::Options options);
    ~SimTable();
    SimTable(const SimTable&) = delete;
    SimTable& operator=(const SimTable&) = delete;

    int Port() const { return port_; }
    tablesim::Game& Game() { return game_; }
    bool Connected() const { return peer_ >= 0; }

    // Every packet of the client the core took, in order (keep-alives too), and every packet the core sent.
    const std::vector<tablesim::Packet>& FromClient() const { return fromClient_; }
    const std::vector<tablesim::Packet>& ToClient() const { return toClient_; }
    // The loop's time when the core took each of FromClient().
    const std::vector<std::uint64_t>& FromClientAt() const { return fromClientAt_; }
    // The core's readable log: "C>S Discard(2) ...", "S>C Operation(7) ...", "# ..." lines.
    const std::vector<std::string>& Log() const { return log_; }
    std::string LogText() const;

    // For the client's socket: the write call hands the bytes to the kernel, then waits (a bounded real wait)
    // until the table's end of the link holds them.
    plat::WinsockControl::WriteFunction ClientWrites();

private:
    void Accept();
    void OnPeer(short revents);
    void Read();
    void Flush();
    void Drop(const std::string& why);
    void Schedule();

    plat::Loop& loop_;
    tablesim::Game game_;
    int listen_ = -1;
    int port_ = 0;
    int peer_ = -1;
    int clientFd_ = -1; // the client's end, as its write calls name it
    plat::Loop::Id listenWatch_ = 0;
    plat::Loop::Id peerWatch_ = 0;
    plat::Loop::Id step_ = 0;
    std::vector<std::uint8_t> in_;
    std::vector<std::uint8_t> out_;
    bool closeWhenFlushed_ = false;
    std::vector<tablesim::Packet> fromClient_;
    std::vector<std::uint64_t> fromClientAt_;
    std::vector<tablesim::Packet> toClient_;
    std::vector<std::string> log_;
};

} // namespace qm::integration

// Three hands at each kind of table the simulator plays, the player leaving every move to the client's own
// time-out: whatever the table does, the client sends nothing the table has to call a fault.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "integration/whole_client.h"

namespace qm::integration {
namespace {

// The faults the table logged ("  ! ..."), each after the packet it was about.
std::string Faults(const std::string& log) {
    std::string out, previous;
    std::size_t at = 0;
    while (at < log.size()) {
        const std::size_t end = std::min(log.find('\n', at), log.size());
        const std::string line = log.substr(at, end - at);
        if (line.rfind("  ! ", 0) == 0) out += previous + "\n" + line + "\n";
        previous = line;
        at = end + 1;
    }
    return out;
}

TEST_F(WholeClientTest, AtEveryKindOfTableTheClientSendsNothingTheTableCallsAFault) {
    struct Case {
        const char* what;
        std::function<void(tablesim::Options&)> set;
        int hands;
    } cases[] = {
        {"a bot leaves after the first hand", [](tablesim::Options& o) { o.userLeft = true; }, 3},
        {"dealer decisions", [](tablesim::Options& o) { o.dealerDecision = true; }, 3},
        {"malformed packets in the first hand", [](tablesim::Options& o) { o.badPackets = true; }, 3},
        {"an item table", [](tablesim::Options& o) { o.items = true; }, 3},
        {"the table breaks up", [](tablesim::Options& o) { o.closeTable = true; }, 1},
        {"the link drops in the first hand", [](tablesim::Options& o) { o.dropAfterDiscards = 5; }, 3},
        {"the player at seat 2", [](tablesim::Options& o) { o.humanSeat = 2; }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tablesim::Options o = TwoHands();
        o.seed = 3;
        o.hands = 3;
        o.firstReadyWaitMs = 7000; // keep-alives go out before the first hand
        c.set(o);
        Start(o);
        EXPECT_TRUE(RunUntil([&] { return table->Game().Finished(); }, 400000)) << table->LogText();
        EXPECT_EQ(table->Game().HandsPlayed(), c.hands);
        EXPECT_EQ(Faults(table->LogText()), "");
        client.reset();
        table.reset();
        process.ReleaseSingleInstance();
    }
}

} // namespace
} // namespace qm::integration

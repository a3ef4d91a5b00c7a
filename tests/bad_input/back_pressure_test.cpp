// A burst from the server once filled the receive ring (one packet is taken every other tick, none while an
// animation runs) and the client ended; the SOCKS5 handshake's buffer ended it past 1023 bytes. A full buffer now
// stops the reading: the socket holds the rest, TCP slows the server down, and nothing is lost.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bad_input/seated_client.h"
#include "platform/ui/controls.h"
#include "window/talk.h"

namespace qm::bad_input {
namespace {

std::vector<std::uint8_t> ChatLine(const std::string& text) {
    std::vector<std::uint8_t> p(tablesim::kPacketSize, 0);
    p[3] = tablesim::kCmdChat;
    for (std::size_t i = 0; i < text.size(); ++i)
        p[16 + i] = static_cast<std::uint8_t>(text[i]);
    return p;
}

std::vector<std::string> HistoryWith(Client& c, const std::string& prefix) {
    std::vector<std::string> out;
    plat::ListBox& list = TalkWindow(c).Text1;
    for (int i = 0; i < list.ListCount(); ++i)
        if (list.List(i).rfind(prefix, 0) == 0) out.push_back(list.List(i));
    return out;
}

std::vector<std::string> Numbered(const std::string& prefix, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.push_back(prefix + std::to_string(i));
    return out;
}

TEST(BackPressureTest, ABurstLargerThanEveryBufferIsTakenWholeAndInOrder) {
    SeatedClient s;
    ASSERT_TRUE(s.SitDown());
    // 400 packets: 108 KB, three times the ring and more than the socket control keeps besides.
    constexpr int kBurst = 400;
    std::vector<std::uint8_t> burst;
    for (const std::string& line : Numbered("burst ", kBurst)) {
        const auto p = ChatLine(line);
        burst.insert(burst.end(), p.begin(), p.end());
    }
    s.Write(burst);
    const bool all = s.Run([&] { return HistoryWith(s.C(), "burst ").size() == kBurst; }, 120000);
    ASSERT_FALSE(s.Ended()) << "the burst ended the client";
    ASSERT_FALSE(s.Stuck());
    EXPECT_TRUE(all);
    EXPECT_EQ(HistoryWith(s.C(), "burst "), Numbered("burst ", kBurst));
    EXPECT_TRUE(s.AllTaken());
}

TEST(BackPressureTest, GameBytesBehindTheProxyRepliesBeyondItsBufferAreKept) {
    SeatedClient s;
    ASSERT_TRUE(s.Start(s.ProxyLine()));
    std::vector<std::uint8_t> got;
    ASSERT_TRUE(s.Run(
        [&] {
            const auto raw = s.TakeRaw();
            got.insert(got.end(), raw.begin(), raw.end());
            return got.size() >= 4;
        },
        12000));
    EXPECT_EQ(got, (std::vector<std::uint8_t>{5, 2, 0, 2})) << "the greeting offers both methods";
    got.clear();

    // The method reply, the connect reply and 20 game packets in one write: 5 KB before the tunnel is up.
    std::vector<std::uint8_t> answer = {5, 0, 5, 0, 0, 1, 10, 0, 0, 1, 0x23, 0x28};
    for (const std::string& line : Numbered("early ", 20)) {
        const auto p = ChatLine(line);
        answer.insert(answer.end(), p.begin(), p.end());
    }
    s.Write(answer);
    const bool all = s.Run([&] { return HistoryWith(s.C(), "early ").size() == 20; }, 30000);
    ASSERT_FALSE(s.Ended()) << "the proxy's bytes ended the client";
    EXPECT_TRUE(all);
    EXPECT_EQ(HistoryWith(s.C(), "early "), Numbered("early ", 20));

    // The connect request for the game server, then the login, went out through the tunnel.
    EXPECT_TRUE(s.Run(
        [&] {
            const auto raw = s.TakeRaw();
            got.insert(got.end(), raw.begin(), raw.end());
            return got.size() >= 10 + tablesim::kPacketSize;
        },
        2000));
    const std::vector<std::uint8_t> connect = {5, 1, 0, 1, 10, 0, 0, 1, 0x23, 0x28};
    ASSERT_GE(got.size(), connect.size() + tablesim::kPacketSize);
    EXPECT_EQ(std::vector<std::uint8_t>(got.begin(), got.begin() + connect.size()), connect);
    EXPECT_EQ(got[connect.size() + 3], tablesim::kCmdLogin);
}

} // namespace
} // namespace qm::bad_input

/*
 * Checks how command records and raw byte arrays become 272-byte packets and pass through the send
 * ring. The tests queue with SendCommand or SendRawPacket and read the outcome from SendRing
 * directly or through TakeQueuedPacket. Queuing writes at SendWrite and taking reads at SendRead;
 * both are byte offsets that go back to 0 at the ring's end. An accepted packet also turns
 * SendTaskOn on, while a refused one leaves the waiting packets as they were.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/core/text.h"
#include "support/test_client.h"
#include "table/packet.h"
#include "table/tiles.h"

namespace qm {
namespace {

using test::ClientTest;

// Reserved and Aux are not set here, so a test that needs them writes them into the returned
// record.
CommandRecord Command(Integer cmd, Byte seat, Integer a0 = 0, Integer a1 = 0, Integer a2 = 0, Integer a3 = 0) {
    CommandRecord r;
    r.Cmd = cmd;
    r.Seat = seat;
    r.Arg[0] = a0;
    r.Arg[1] = a1;
    r.Arg[2] = a2;
    r.Arg[3] = a3;
    return r;
}

// The packet at a 272-byte place of the send ring.
std::vector<Byte> RingPacket(const Client& c, Long at) {
    std::vector<Byte> p;
    // Reads the ring without moving SendRead, so the packet stays queued. The modulo carries the
    // read on at place 0 if it runs past the ring's end.
    for (Long i = 0; i < PacketSize; ++i)
        p.push_back(c.table.SendRing[(at + i) % RingSize]);
    return p;
}

class PacketTest : public ClientTest {
protected:
    void SetUp() override {
        // Two different bytes, so a swap of the two code positions would show.
        c.link.SessionCode[0] = 0xA5;
        c.link.SessionCode[1] = 0x5A;
    }
};

TEST_F(PacketTest, DiscardRecordGivesTheExactBytes) {
    // Tile and flag share the fourth argument: together they are 0x4025, which leaves as 0x40,
    // 0x25 in bytes 14 and 15, high byte first.
    ASSERT_TRUE(SendCommand(c, Command(2, 4, 0, 0, 0, MakeTile(SuitBamboo, 5) | DiscardTileFlag)));
    std::vector<Byte> expected(272, 0);
    const Byte header[16] = {0, 0, 0, 2, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0x40, 0x25};
    std::copy(header, header + 16, expected.begin());
    expected[260] = 0xA5;
    expected[261] = 0x5A;
    EXPECT_EQ(RingPacket(c, 0), expected);
    EXPECT_EQ(c.table.SendWrite, 272);
    EXPECT_EQ(PacketsWaiting(c), 1);
    EXPECT_TRUE(c.link.SendTaskOn);
    EXPECT_EQ(c.link.SendTaskTicks, 0);
}

TEST_F(PacketTest, HeaderFieldsAndNegativeArguments) {
    // The second argument is -32768, the lowest 16-bit value, and must go out as 80 00; -1 goes
    // out as FF FF. Command 0x0123 shows that both command bytes are written.
    CommandRecord r = Command(0x0123, 8, -1, static_cast<Integer>(0x8000 - 0x10000), 0x2089, 0x7FFF);
    r.Reserved = 0x11;
    r.Aux = 0x22;
    Packet p;
    ASSERT_TRUE(BuildCommandPacket(c, r, p));
    const Byte header[16] = {0, 0, 0x01, 0x23, 0, 0x11, 8, 0x22, 0xFF, 0xFF, 0x80, 0x00, 0x20, 0x89, 0x7F, 0xFF};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(p[i], header[i]) << "byte " << i;
}

TEST_F(PacketTest, ChatTextIsCutTo100CharactersAndCleared) {
    c.window.ChatText = std::string(120, 'x');
    ASSERT_TRUE(SendCommand(c, Command(CmdChat, 1)));
    EXPECT_TRUE(c.window.ChatText.empty());
    auto p = RingPacket(c, 0);
    for (int i = 16; i < 116; ++i)
        EXPECT_EQ(p[i], 'x') << "byte " << i;
    // Stops at 259 because the session code starts at byte 260.
    for (int i = 116; i < 260; ++i)
        EXPECT_EQ(p[i], 0) << "byte " << i;
}

TEST_F(PacketTest, ChatCutCountsCharactersNotBytes) {
    // 120 Chinese characters: the first 100 go out as 200 GBK bytes, filling bytes 16-215.
    std::string text;
    for (int i = 0; i < 120; ++i)
        text += "中";
    c.window.ChatText = text;
    ASSERT_TRUE(SendCommand(c, Command(CmdChat, 1)));
    // The expected pair comes from the same conversion, so this test settles position and count;
    // the next one pins the actual byte values.
    const std::string gbk = plat::Utf8ToGbk("中");
    ASSERT_EQ(gbk.size(), 2u);
    auto p = RingPacket(c, 0);
    for (int i = 16; i < 216; i += 2) {
        EXPECT_EQ(p[i], static_cast<Byte>(gbk[0])) << "byte " << i;
        EXPECT_EQ(p[i + 1], static_cast<Byte>(gbk[1])) << "byte " << i + 1;
    }
    // First byte after the text: 16 + 100 * 2 = 216.
    EXPECT_EQ(p[216], 0);
    EXPECT_EQ(p[260], 0xA5);
}

TEST_F(PacketTest, ChatMixesSingleAndDoubleByteCharacters) {
    // Widths of one, two and one bytes put the characters at 16, 17-18 and 19, so a fixed step per
    // character would fail.
    c.window.ChatText = "A中b";
    ASSERT_TRUE(SendCommand(c, Command(CmdChat, 1)));
    auto p = RingPacket(c, 0);
    EXPECT_EQ(p[16], 0x41);
    EXPECT_EQ(p[17], 0xD6); // 中 in GBK, lead byte first
    EXPECT_EQ(p[18], 0xD0);
    EXPECT_EQ(p[19], 'b');
    EXPECT_EQ(p[20], 0);
}

TEST_F(PacketTest, ChatWithoutTextIsDroppedWithoutWakingTheSender) {
    c.window.ChatText.clear();
    EXPECT_FALSE(SendCommand(c, Command(CmdChat, 1)));
    EXPECT_EQ(PacketsWaiting(c), 0);
    EXPECT_EQ(c.table.SendWrite, 0);
    EXPECT_FALSE(c.link.SendTaskOn);
}

TEST_F(PacketTest, ChatTextOnlyTravelsWithTheChatCommand) {
    c.window.ChatText = "hello";
    ASSERT_TRUE(SendCommand(c, Command(24, 1)));
    EXPECT_EQ(c.window.ChatText, "hello");
    auto p = RingPacket(c, 0);
    EXPECT_EQ(p[16], 0);
}

TEST_F(PacketTest, QueuingAtTheLastPacketPlaceWrapsToZero) {
    // 34544 is 127 * 272, the last whole place. Adding 272 gives 34816, the ring size, so the
    // offset must become 0. Equal offsets make the ring start out empty.
    c.table.SendWrite = 34544;
    c.table.SendRead = 34544;
    ASSERT_TRUE(SendCommand(c, Command(24, 2, 0, 0, 0, 7)));
    EXPECT_EQ(c.table.SendWrite, 0);
    EXPECT_EQ(c.table.SendRing[34544 + 3], 24);
    EXPECT_EQ(c.table.SendRing[34544 + 15], 7);
    EXPECT_EQ(c.table.SendRing[34815], 0);
    Packet out;
    ASSERT_TRUE(TakeQueuedPacket(c, out));
    EXPECT_EQ(out[3], 24);
    EXPECT_EQ(out[6], 2);
    EXPECT_EQ(c.table.SendRead, 0);
}

TEST_F(PacketTest, ResetRingsDropsWaitingPackets) {
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(SendCommand(c, Command(24, 1)));
    // Unequal receive offsets give the reset something to clear on that side too.
    c.link.ReceiveWrite = 544;
    c.link.ReceiveRead = 272;
    ResetRings(c);
    EXPECT_EQ(c.table.SendRead, 0);
    EXPECT_EQ(c.table.SendWrite, 0);
    EXPECT_EQ(c.link.ReceiveRead, 0);
    EXPECT_EQ(c.link.ReceiveWrite, 0);
    EXPECT_EQ(PacketsWaiting(c), 0);
    Packet out;
    EXPECT_FALSE(TakeQueuedPacket(c, out));
    // The next packet starts at place 0 again.
    ASSERT_TRUE(SendCommand(c, Command(16, 1, 0, 0, 0, 1)));
    ASSERT_TRUE(TakeQueuedPacket(c, out));
    EXPECT_EQ(out[3], 16);
}

TEST_F(PacketTest, PacketsLeaveInTheOrderQueued) {
    for (Integer i = 1; i <= 5; ++i)
        ASSERT_TRUE(SendCommand(c, Command(24, 1, i)));
    Packet out;
    for (Integer i = 1; i <= 5; ++i) {
        ASSERT_TRUE(TakeQueuedPacket(c, out));
        // Byte 9 is the low byte of the first argument, which carries the queue number.
        EXPECT_EQ(out[9], i);
    }
    EXPECT_FALSE(TakeQueuedPacket(c, out));
}

// Queued while disconnected, nothing leaves: the ring holds 128 whole packets and refuses the 129th,
// keeping every waiting one.
TEST_F(PacketTest, FullRingRefusesTheNewPacketAndKeepsTheWaitingOnes) {
    struct Case {
        int queued;
        int accepted;
    } cases[] = {{127, 127}, {128, 128}, {129, 128}};
    for (auto [queued, accepted] : cases) {
        SCOPED_TRACE(queued);
        // Each case needs an empty ring, since the cases share one client.
        ResetRings(c);
        // Start mid-ring so the full ring wraps.
        c.table.SendWrite = c.table.SendRead = 40 * PacketSize;
        int ok = 0;
        for (int i = 0; i < queued; ++i)
            ok += SendCommand(c, Command(24, 1, static_cast<Integer>(i))) ? 1 : 0;
        EXPECT_EQ(ok, accepted);
        // After 128 packets SendWrite has come round to SendRead again, so equal offsets occur
        // both for an empty and for a full ring and the count must tell them apart.
        EXPECT_EQ(PacketsWaiting(c), accepted);
        EXPECT_TRUE(c.link.SendTaskOn);
        Packet out;
        for (int i = 0; i < accepted; ++i) {
            ASSERT_TRUE(TakeQueuedPacket(c, out));
            // Arguments count from 0, so in the 129 case the last packet taken carries 127 and the
            // refused 128 never appears.
            EXPECT_EQ((out[8] << 8) | out[9], i) << "packet " << i;
        }
        EXPECT_FALSE(TakeQueuedPacket(c, out));
    }
}

TEST_F(PacketTest, FullRingRefusesRawPacketsToo) {
    for (int i = 0; i < RingPackets; ++i)
        ASSERT_TRUE(SendCommand(c, Command(24, 1)));
    std::array<Byte, 272> raw{};
    raw[3] = 45;
    EXPECT_FALSE(SendRawPacket(c, raw));
    EXPECT_EQ(PacketsWaiting(c), RingPackets);
    Packet out;
    // Taking one packet frees one place, and the same raw packet is then accepted.
    ASSERT_TRUE(TakeQueuedPacket(c, out));
    EXPECT_TRUE(SendRawPacket(c, raw));
}

TEST_F(PacketTest, RawPacketGetsTheSessionCodeAndIsQueuedUnchanged) {
    std::array<Byte, 272> raw;
    for (int i = 0; i < 272; ++i)
        raw[i] = static_cast<Byte>(i * 7 + 1);
    ASSERT_TRUE(SendRawPacket(c, raw));
    EXPECT_EQ(raw[260], 0xA5); // written into the caller's array
    EXPECT_EQ(raw[261], 0x5A);
    auto p = RingPacket(c, 0);
    EXPECT_EQ(p, std::vector<Byte>(raw.begin(), raw.end()));
    EXPECT_TRUE(c.link.SendTaskOn);
    EXPECT_EQ(c.link.SendTaskTicks, 0);
}

TEST_F(PacketTest, RawPacketOfAnyOtherSizeIsRefusedUntouched) {
    // 262 and 271 are long enough to hold the session code, and 544 is two whole packets; none of
    // them may pass.
    for (std::size_t size : {0u, 1u, 260u, 262u, 271u, 273u, 544u}) {
        SCOPED_TRACE(size);
        std::vector<Byte> raw(size, 0x33);
        EXPECT_FALSE(SendRawPacket(c, raw));
        // An unchanged array shows that the size is checked before the session code is written.
        EXPECT_EQ(raw, std::vector<Byte>(size, 0x33));
        EXPECT_EQ(PacketsWaiting(c), 0);
        EXPECT_EQ(c.table.SendWrite, 0);
        EXPECT_FALSE(c.link.SendTaskOn);
    }
}

} // namespace
} // namespace qm

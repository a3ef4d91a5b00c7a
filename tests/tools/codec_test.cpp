/*
 * Checks the packet codec in three ways: the bytes that the builders write, the complaints raised
 * about packets coming from a client, and the log text made from a packet. The expectations are
 * literal byte positions and text fragments, so a change of layout or wording has to be matched
 * here.
 */
#include "codec.h"

#include <gtest/gtest.h>

namespace tablesim {
namespace {

// Pairs of position and expected value. Positions that are not listed go unchecked, so a case
// covers just the bytes it names.
struct ByteCase {
    const char* name;
    Packet packet;
    std::vector<std::pair<std::size_t, std::uint8_t>> bytes;
};

TEST(TablesimCodec, BuildersPutEveryFieldWhereTheClientReadsIt) {
    HandResult loss;
    // The sign travels apart from the amount: a total of -3 is expected as 3 in byte 16 with 0 in
    // byte 11.
    loss.seatBit = 4;
    loss.total = -3;
    loss.subtotal = -3;
    loss.drawn = true;
    Settlement st;
    st.seatBit = 2;
    st.score = -10;
    // 1000 is 0x03E8, stored low byte first as 0xE8, 0x03 at 16 and 17, while the score's 10 is
    // stored high byte first at 86 and 87.
    st.coins = -1000;
    st.roomBase = 100;
    st.paidKongs = 2;
    // The command is in byte 3, the seat in byte 6, and four 16-bit arguments start at byte 8,
    // high byte first: 0x2021 puts 0x20 in 8 and 0x21 in 9. Tile lists from byte 16 on are low
    // byte first, so the two orders must not be mixed up.
    const ByteCase cases[] = {
        {"header",
         MakePacket(7, 4, 0x2021, 0, 0, 0x0102),
         {{2, 0}, {3, 7}, {6, 4}, {8, 0x20}, {9, 0x21}, {14, 1}, {15, 2}}},
        {"login result",
         BuildLoginResult(1, 3, 14, "http://x"),
         {{3, 18}, {9, 3}, {11, 7}, {15, 1}, {16, 'h'}, {23, 'x'}, {24, 0}}},
        {"draw carries the tile in Arg(0) and Arg(3)", BuildDraw(1, 0x25), {{3, 5}, {9, 0x25}, {15, 0x25}}},
        {"discard flag in the high byte", BuildDiscard(8, 0x47, true), {{6, 8}, {11, 1}, {14, 0x40}, {15, 0x47}}},
        {"deal: count and 16-bit LE tiles",
         BuildDeal(1, 12, {0x11, 0x89}),
         {{11, 12}, {16, 0x11}, {17, 0}, {18, 0x89}, {19, 0}}},
        {"wild tiles: dice in one word",
         BuildWildTiles(2, 3, 5, {0x28, 0x21, 0x29}),
         {{8, 3}, {9, 5}, {11, 0x28}, {15, 0x29}}},
        {"negative total: magnitude with Arg(1) 0",
         BuildHandResult(loss),
         {{11, 0}, {16, 3}, {23, 0}, {25, 0}, {26, 3}, {36, 1}}},
        {"settlement: sign pairs, M1 big-endian, room base",
         BuildSettlement(st),
         {{8, 2},
          {9, 0},
          {10, 14},
          {12, 255},
          {13, 0},
          {16, 0xE8},
          {17, 0x03},
          {40, 1},
          {41, 1},
          {42, 0},
          {86, 0},
          {87, 10},
          {93, 100},
          {117, 255},
          {139, 255}}},
        {"user left with the first letter raised",
         BuildUserLeft(2, "Ax", true, true),
         {{8, 1}, {11, 1}, {16, 'B'}, {17, 'x'}}},
        {"seated: reconnect id little-endian at 268",
         BuildTableSeated(8, 0x01020304),
         {{6, 8}, {15, 2}, {268, 4}, {271, 1}}},
        {"reconnect result", BuildReconnectResult(true), {{3, 29}, {15, 1}}},
    };
    for (const ByteCase& c : cases)
        for (auto [pos, value] : c.bytes)
            EXPECT_EQ(c.packet[pos], value) << c.name << " byte " << pos;
}

TEST(TablesimCodec, TextFieldsAreGbkAndRefuseWhatTheClientCannotRead) {
    UserInfo u;
    u.nickname = "玩家";
    u.level = "新手";
    Packet p = BuildUserInfo(u);
    EXPECT_EQ(p[16], 0xCD); // 玩 in GBK
    // Two characters of two bytes each fill 16 to 19, so the text ends with a zero at 20.
    EXPECT_EQ(p[20], 0);
    u.level = "a1"; // a double-byte field cannot hold single-byte characters
    EXPECT_THROW(BuildUserInfo(u), std::invalid_argument);
    // This name has 17 characters; the builder throws instead of cutting it short.
    EXPECT_THROW(BuildSeatName(1, "an-account-of-17c"), std::invalid_argument);
}

// Each packet is checked as coming from seat 1 with the given session code. A leave packet is the
// exception to the session rule: it must carry none, while the keep-alive without one is reported.
TEST(TablesimCodec, ClientPacketChecksFindTheDeviations) {
    std::array<std::uint8_t, 2> session{0x12, 0x34};
    // Takes the packet by value, so the stamp goes into a copy.
    auto stamped = [&](Packet p) {
        StampSession(p, session);
        return p;
    };
    struct Case {
        const char* name;
        Packet packet;
        const char* issue; // nullptr: clean
    };
    Packet leaveWithSession = stamped(MakePacket(kCmdTableState, 1));
    Packet badLogin = MakePacket(kCmdLogin, 0);
    // Most bad cases break one rule and keep the others, so that the expected complaint has one
    // cause: 0x403A has the discard flag 0x4000, but 0x3A is no tile.
    const Case cases[] = {
        {"discard", stamped(MakePacket(kCmdDiscard, 1, 0, 0, 0, 0x4025)), nullptr},
        {"discard without its flag", stamped(MakePacket(kCmdDiscard, 1, 0, 0, 0, 0x25)), "discard flag"},
        {"discard of no tile", stamped(MakePacket(kCmdDiscard, 1, 0, 0, 0, 0x403A)), "no tile"},
        {"other seat", stamped(MakePacket(kCmdKeepAlive, 2)), "seat 2"},
        {"stale session", MakePacket(kCmdKeepAlive, 1), "session"},
        {"leave", MakePacket(kCmdTableState, 1), nullptr},
        {"leave with a session code", leaveWithSession, "leave packet carries"},
        {"peng", stamped(MakePacket(kCmdOperation, 1, 8, 0x2025, 0x2025, 0x2025)), nullptr},
        {"operation code 3", stamped(MakePacket(kCmdOperation, 1, 3)), "operation code"},
        {"login without byte 14", badLogin, "byte 14"},
    };
    for (const Case& c : cases) {
        // A case without an issue must produce no complaint at all; otherwise one complaint
        // containing the text is enough, and further ones are tolerated.
        auto issues = CheckClientPacket(c.packet, 1, session, true);
        if (!c.issue) {
            EXPECT_TRUE(issues.empty()) << c.name << ": " << (issues.empty() ? "" : issues[0]);
            continue;
        }
        bool found = false;
        for (const auto& i : issues)
            found |= i.find(c.issue) != std::string::npos;
        EXPECT_TRUE(found) << c.name;
    }
}

TEST(TablesimCodec, LogLinesNameTilesMarkBadFieldsAndNeverShowTheCredential) {
    Packet login{};
    login[3] = kCmdLogin;
    login[14] = 1;
    const char account[] = "alice", secret[] = "s3cret";
    // Account text starts at byte 16 and the secret at 32. The loops copy the letters without the
    // terminating NUL.
    for (std::size_t i = 0; i < 5; ++i)
        login[16 + i] = static_cast<std::uint8_t>(account[i]);
    for (std::size_t i = 0; i < 6; ++i)
        login[32 + i] = static_cast<std::uint8_t>(secret[i]);
    std::string line = Describe(login, Direction::FromClient);
    EXPECT_NE(line.find("alice"), std::string::npos);
    // Only the length of the secret may appear in the line, not its text.
    EXPECT_NE(line.find("<6 bytes>"), std::string::npos);
    EXPECT_EQ(line.find("s3cret"), std::string::npos);

    EXPECT_NE(Describe(BuildDraw(1, 0x25), Direction::ToClient).find("5条(25)"), std::string::npos);
    // A bad value is marked and still logged: rank 10 in 0x3A gives !?, and the 7 below is shown
    // as !7. An unknown command keeps its number.
    EXPECT_NE(Describe(BuildDraw(1, 0x3A), Direction::ToClient).find("!?"), std::string::npos);
    EXPECT_NE(Describe(BuildNewHand(1, {7, 1, 1, 1}, 0), Direction::ToClient).find("!7"), std::string::npos);
    EXPECT_NE(Describe(MakePacket(200, 1), Direction::ToClient).find("Unknown(200)"), std::string::npos);
}

} // namespace
} // namespace tablesim

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/client.h"
#include "link/dispatcher.h"
#include "link/hall_link.h"
#include "link/receive.h"
#include "link/scheduler.h"
#include "link/table_commands.h"
#include "platform/core/clock.h"
#include "platform/core/loop.h"
#include "platform/core/process.h"
#include "platform/core/random.h"
#include "platform/core/text.h"
#include "platform/platform.h"
#include "platform/ui/desktop.h"
#include "platform/ui/message_box.h"
#include "support/test_client.h"
#include "table/pictures.h"
#include "window/exit_windows.h"
#include "window/window_controls.h"

namespace qm {
namespace {

// Writes text bytes (GBK for non-ASCII) into the packet from `at`.
void PutText(Packet& p, int at, const std::string& utf8) {
    const std::string gbk = plat::Utf8ToGbk(utf8);
    for (std::size_t i = 0; i < gbk.size(); ++i)
        p[at + static_cast<int>(i)] = static_cast<Byte>(gbk[i]);
}
void PutLE(Packet& p, int at, unsigned long long v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        p[at + i] = static_cast<Byte>(v >> (8 * i));
}

struct InfoFields {
    std::string account, nickname, avatar = "m2", title = "新手";
    Byte sex = 1;
    double coins = 500;
    bool ready = false;
    long wealth = 0;
};

// A user-information packet for the seat value.
Packet UserInfoPacket(int seat, const InfoFields& f) {
    Packet p;
    p[3] = 20;
    p[6] = static_cast<Byte>(seat);
    PutText(p, 16, f.nickname);
    PutText(p, 48, f.avatar);
    p[64] = f.sex;
    PutLE(p, 96, static_cast<unsigned long long>(f.coins), 8);
    PutText(p, 168, f.account);
    PutText(p, 184, f.title);
    p[208] = f.ready ? 1 : 0;
    PutLE(p, 234, static_cast<unsigned long>(f.wealth), 4);
    return p;
}

class SeatCommandTest : public test::ClientTest {
protected:
    std::vector<std::string>& messageBoxes = fake.boxes;

    void SetUp() override {
        c.table.SeatView[0].Account = "me";
        c.table.SeatView[0].SeatFlag = 4;
        ArmResetProbe();
    }
    // The table reset for a hand clears every seat's running score: a mark there shows whether one ran.
    void ArmResetProbe() { c.table.SeatView[3].ScoreTotal = 77; }
    int Resets() const { return c.table.SeatView[3].ScoreTotal == 77 ? 0 : 1; }
    // The notice frmOtherExit while it shows.
    std::vector<std::string> OtherExit() {
        FrmOtherExit* x = c.parts.frmOtherExit.get();
        if (x == nullptr || !x->Loaded() || !x->Visible()) return {};
        return {x->Label1.Caption()};
    }
    // The join set-up placed the seat-shuffle picture (it starts elsewhere).
    void ArmShuffleProbe() { c.parts.Controls->ImgShuffle.Move(1, 1); }
    int Placed() const { return c.parts.Controls->ImgShuffle.Left() == 1 ? 0 : 1; }

    Client& C() { return *client; }

    void Dispatch(const Packet& p) {
        C().link.RecvPacket = p;
        DecodeHeader(C().link.RecvPacket, C().link.RecvCommand);
        DispatchCommand(C(), C().link.RecvCommand);
    }
    void DispatchEnds(const Packet& p) { EXPECT_THROW(Dispatch(p), plat::ProcessEnded); }

    Packet Command(int cmd, int seat, int arg3 = 0) {
        Packet p;
        p[3] = static_cast<Byte>(cmd);
        p[6] = static_cast<Byte>(seat);
        p[15] = static_cast<Byte>(arg3);
        return p;
    }
    Packet AccountPacket(int cmd, const std::string& account, int arg3 = 0) {
        Packet p = Command(cmd, 0, arg3);
        PutText(p, 16, account);
        return p;
    }
    // Seats the three other players (bits 1, 2, 8 around the own 4).
    void SeatOthers() {
        const char* names[] = {"", "left", "top", "right"};
        const int bits[] = {0, 2, 1, 8};
        for (int v = 1; v <= 3; ++v) {
            Dispatch(UserInfoPacket(bits[v], {names[v], std::string("N") + names[v]}));
            C().table.SeatView[v].SeatFlag = static_cast<Byte>(bits[v]);
        }
    }
};

// ---- the player records ----

TEST(ParseUserInfoTest, GoldenBlock) {
    Packet p;
    // 32 single-byte characters fill the nickname without a terminator.
    for (int i = 16; i < 48; ++i)
        p[i] = 'a' + (i - 16) % 26;
    PutText(p, 48, "w3");
    p[64] = 0;
    PutText(p, 72, "北京");
    PutLE(p, 80, 0xFFFFFFFFFFFFFFFFull, 8); // the largest points value
    PutLE(p, 96, 123456789012ull, 8);       // coins beyond 32 bits
    PutText(p, 112, "高手");
    PutLE(p, 152, 7, 4);
    PutLE(p, 156, 0x80000000u, 4); // most significant byte 128: two's complement, no overflow
    PutLE(p, 160, 0xFFFFFFFFu, 4);
    PutLE(p, 164, 0x12345678u, 4);
    PutText(p, 168, "acc_1");
    PutText(p, 184, "雀神");
    PutText(p, 210, "27");
    PutText(p, 218, "10");
    PutLE(p, 226, 9007199254740993ull, 8);

    PlayerRec r;
    r.VoiceDigit = 9;
    r.ShowHand = -1;
    ParseUserInfo(r, p);
    EXPECT_EQ(r.Nickname, "abcdefghijklmnopqrstuvwxyzabcdef");
    EXPECT_EQ(r.Avatar, "w3");
    EXPECT_EQ(r.Sex, 0);
    EXPECT_EQ(r.LocationText, "北京");
    EXPECT_EQ(r.Points, 18446744073709551615.0);
    EXPECT_EQ(r.Coins, 123456789012.0);
    EXPECT_EQ(r.LevelText, "高手");
    EXPECT_EQ(r.Logins, 7);
    EXPECT_EQ(r.Drops, -2147483647 - 1);
    EXPECT_EQ(r.Wins, -1);
    EXPECT_EQ(r.Losses, 0x12345678);
    EXPECT_EQ(r.Account, "acc_1");
    EXPECT_EQ(r.Title, "雀神");
    EXPECT_EQ(r.VoicePack, "27");
    EXPECT_EQ(r.VoiceId, "10");
    EXPECT_EQ(r.UserId, 9007199254740992.0); // a double holds 53 bits: 2^53 + 1 rounds to even
    EXPECT_EQ(r.VoiceDigit, 9);              // untouched
    EXPECT_EQ(r.ShowHand, -1);
}

TEST(ParseUserInfoTest, GbkEdgesOfTheNickname) {
    Packet p;
    // "张" then a lead byte in the field's last position: converted alone, the avatar's first byte not taken.
    PutText(p, 16, "张");
    for (int i = 18; i < 47; ++i)
        p[i] = 'x';
    p[47] = 0xD5;
    p[48] = 'm';
    p[49] = '5';
    PlayerRec r;
    ParseUserInfo(r, p);
    EXPECT_EQ(plat::Left(r.Nickname, 1), "张");
    EXPECT_EQ(plat::Len(r.Nickname), 1u + 29 + 1);
    EXPECT_EQ(r.Avatar, "m5");
    // Empty avatar gives m1; empty texts stay empty.
    Packet empty;
    ParseUserInfo(r, empty);
    EXPECT_EQ(r.Avatar, "m1");
    EXPECT_EQ(r.Nickname, "");
    EXPECT_EQ(r.Title, "");
}

TEST(PlayerClearTest, KeepsAccountTitleVoiceAndId) {
    PlayerRec r{"nick", "m2", 1, "loc", 1, 2, 3, "lvl", 4, 5, 6, 7, "acc", "title", "27", "20", 3, 0, 99};
    ClearPlayer(r);
    EXPECT_EQ(r.Nickname, "");
    EXPECT_EQ(r.Avatar, "");
    EXPECT_EQ(r.Sex, 0);
    EXPECT_EQ(r.Coins, 0);
    EXPECT_EQ(r.Wins, 0);
    EXPECT_EQ(r.Account, "acc");
    EXPECT_EQ(r.Title, "title");
    EXPECT_EQ(r.VoiceId, "20");
    EXPECT_EQ(r.UserId, 99);
}

TEST(AvatarIndexTest, Codes) {
    struct Case {
        const char* code;
        int index;
    } cases[] = {{"m1", 0},   {"m2", 1}, {"w3", 12}, {"m10", 9}, {"w10", 19}, {"m11", 0},  {"m12", 0},
                 {"w12", 10}, {"m0", 0}, {"mx", 0},  {"m1x", 0}, {"m", 0},    {"m100", 0}, {"", 0}};
    for (auto [code, index] : cases)
        EXPECT_EQ(AvatarIndex(code), index) << code;
}

TEST(WealthLabelTest, PlacementTable) {
    struct Case {
        float scale;
        double value;
        WealthLabelPlace place;
        float noCoinsFont;
    } cases[] = {
        {1.0f, 99, {18, 62, 282}, 16},
        {1.0f, 100, {13, 58, 284}, 12},
        {0.78125f, 5, {18, 74, 332}, 15},
        {0.78125f, 250, {13, 72, 336}, 11},
    };
    for (auto [scale, value, place, font] : cases) {
        const WealthLabelPlace w = WealthLabelLayout(scale, value);
        EXPECT_EQ(w.FontSize, place.FontSize) << scale << " " << value;
        EXPECT_EQ(w.Left, place.Left);
        EXPECT_EQ(w.Top, place.Top);
        EXPECT_EQ(WealthLabelNoCoinsFont(scale, value), font);
    }
}

TEST_F(SeatCommandTest, MinWealthRateIsTheSmallestPositiveFactor) {
    struct Case {
        Long f[4];
        Long min;
    } cases[] = {{{0, 3, 2, 0}, 2}, {{0, 0, 0, 0}, 0}, {{5, 0, 0, 0}, 5}, {{4, -1, 6, 1}, 1}};
    for (const auto& k : cases) {
        for (int v = 0; v < 4; ++v)
            C().link.SeatWealthFactor[v] = k.f[v];
        EXPECT_EQ(MinWealthRate(C()), k.min);
    }
}

TEST_F(SeatCommandTest, VoicesTwoMaleTwoFemaleGetDifferentIds) {
    const Byte sexes[] = {1, 0, 1, 0};
    for (int v = 0; v < 4; ++v)
        C().table.Player[v].Sex = sexes[v];
    // Every draw lands on slot 1: the second of each sex takes the first free slot.
    fake.random.Script({0.3, 0.3, 0.3, 0.3});
    AssignVoices(C());
    const char* ids[] = {"20", "20", "10", "10"};
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(C().table.Player[v].VoicePack, "27");
        EXPECT_EQ(C().table.Player[v].VoiceId, ids[v]) << v;
        EXPECT_EQ(C().table.Player[v].VoiceDigit, sexes[v] ? 3 : 2);
    }
    // Another sex value takes no slot and keeps its texts.
    C().table.Player[2].Sex = 7;
    C().table.Player[2].VoiceId = "kept";
    fake.random.Script({0.0, 0.0, 0.0});
    AssignVoices(C());
    EXPECT_EQ(C().table.Player[2].VoiceId, "kept");
    EXPECT_EQ(C().table.Player[2].VoiceDigit, 3);
}

// ---- user information ----

TEST_F(SeatCommandTest, UserInfoPlacesTheSeatByItsValue) {
    C().window.AnNiuLocked[2] = true;
    Dispatch(UserInfoPacket(15, {"me", "我", "w3"}));
    EXPECT_FALSE(C().window.AnNiuLocked[2]);
    EXPECT_EQ(C().table.Player[0].Nickname, "我");
    EXPECT_EQ(F().Nid[0].Caption(), "[新手] 我");
    EXPECT_EQ(F().Cash[0].Caption(), "500金币");
    EXPECT_EQ(C().seats.PlayerInfo[0].PicIndex, "12");

    // Seat bit 8 seen from the own 4: right.
    Dispatch(UserInfoPacket(8, {"r", "右", "m2", "", 0, 0, true}));
    EXPECT_EQ(C().table.SeatView[3].Account, "r");
    EXPECT_TRUE(F().OK[3].Visible());
    EXPECT_EQ(C().link.OthersSeated, 0);

    // Without a seat: the first other view without a name, counted.
    C().link.OthersSeated = 1;
    Dispatch(UserInfoPacket(0, {"x", "无座"}));
    EXPECT_EQ(C().table.SeatView[1].Account, "x");
    EXPECT_EQ(C().link.OthersSeated, 2);
    Dispatch(UserInfoPacket(0, {"y", "无座2"}));
    EXPECT_EQ(C().table.SeatView[2].Account, "y");
    // The third arrival fills the table: it is cleared for the first hand.
    EXPECT_EQ(C().link.OthersSeated, 3);
    EXPECT_EQ(C().link.TableReset, -1);
    EXPECT_EQ(Resets(), 1);
    EXPECT_EQ(F().Sysmsg[0].List(0), "游戏将在15秒内开始");
    // A fourth without a seat has no view left: dropped whole.
    const std::string before = C().table.SeatView[1].Account;
    Dispatch(UserInfoPacket(0, {"z", "多余"}));
    EXPECT_EQ(C().link.OthersSeated, 3);
    EXPECT_EQ(C().table.SeatView[1].Account, before);
}

TEST_F(SeatCommandTest, OwnSeatIsNotDecodedAndSetsTheWealthFactor) {
    C().table.Player[0].Nickname = "kept";
    Dispatch(UserInfoPacket(4, {"me", "new", "m2", "", 1, 0, false, 7}));
    EXPECT_EQ(C().table.Player[0].Nickname, "kept");
    EXPECT_EQ(C().link.WealthFactor, 7);
    EXPECT_EQ(C().link.SeatWealthFactor[0], 7);
    EXPECT_EQ(F().lbwealth.Caption(), "7");
    EXPECT_TRUE(F().lbwealth.Visible());
}

TEST_F(SeatCommandTest, NegativeWealthFactorDoesNotOverflow) {
    Dispatch(UserInfoPacket(2, {"l", "左", "m2", "", 1, 0, false, static_cast<long>(0xFFFFFFFEu)}));
    EXPECT_EQ(C().link.WealthFactor, -2);
    EXPECT_EQ(C().link.SeatWealthFactor[1], -2);
    EXPECT_EQ(F().lbwealth.Caption(), "0"); // no positive factor
}

TEST_F(SeatCommandTest, SeatDrawRunsOnceOnTheFourthPacket) {
    C().link.SeatDrawPending = -1;
    C().link.MsgSeqCount = 0;
    fake.random.Script({0.1, 0.1, 0.1, 0.1, 0.1}); // the draw's tile, then the four voices
    const int bits[] = {2, 1, 8};
    for (int i = 0; i < 3; ++i)
        Dispatch(UserInfoPacket(bits[i], {"p" + std::to_string(i), "n"}));
    EXPECT_EQ(C().link.MsgSeqCount, 3);
    EXPECT_EQ(C().table.Player[1].VoicePack, "");
    Dispatch(UserInfoPacket(15, {"me", "我"}));
    EXPECT_EQ(C().link.MsgSeqCount, 5);
    EXPECT_EQ(C().link.SeatDrawPending, 0);
    EXPECT_EQ(C().table.Player[1].VoicePack, "27");
}

TEST_F(SeatCommandTest, WatcherCollectsFourPacketsAndRefusesAFifth) {
    C().link.Watching = -1;
    C().table.Player[0].UserId = 42;
    const int bits[] = {1, 2, 4, 8};
    for (int k = 0; k < 4; ++k) {
        Packet p = UserInfoPacket(bits[k], {"a" + std::to_string(k), "n" + std::to_string(k)});
        if (k == 2) PutLE(p, 226, 42, 8); // the watched player sits at seat bit 4
        Dispatch(p);
    }
    EXPECT_EQ(C().table.SeatView[0].SeatFlag, 4);
    EXPECT_EQ(C().table.SeatView[0].Account, "a2");
    EXPECT_EQ(C().table.SeatView[3].Account, "a3"); // bit 8 = own x 2: right
    EXPECT_EQ(C().table.SeatView[2].Account, "a0"); // bit 1 x 4 = own: top
    EXPECT_EQ(C().table.SeatView[1].Account, "a1"); // own = bit 2 x 2: left
    const Packet stored3 = [&] {
        Packet q;
        for (int i = 0; i < PacketSize; ++i)
            q[i] = C().seats.SeatInfoPackets(3, i);
        return q;
    }();
    Dispatch(UserInfoPacket(8, {"fifth", "n5"}));
    for (int i = 0; i < PacketSize; ++i)
        ASSERT_EQ(C().seats.SeatInfoPackets(3, i), stored3[i]);
    EXPECT_EQ(C().table.SeatView[3].Account, "a3");
}

// ---- table state ----

TEST_F(SeatCommandTest, TableStateLeftNamesTheMissingSeats) {
    SeatOthers();
    C().link.OthersSeated = 3;
    // Seats 1 (top) and 8 (right) gone.
    Dispatch(Command(16, 15 - 1 - 8, 1));
    EXPECT_EQ(C().link.OthersSeated, 1);
    EXPECT_EQ(C().link.PlayerLeft, -1);
    EXPECT_EQ(F().Sysmsg[0].List(0).rfind("Ntop,Nright,退出了游戏！ ", 0), 0u);
    EXPECT_EQ(F().Sysmsg[1].List(0), "Ntop,Nright,请退出重新开始游戏.");
    EXPECT_EQ(OtherExit(), std::vector<std::string>{"玩家Ntop,Nright,退出了游戏！游戏结束！"});
    for (int v = 1; v <= 3; ++v)
        EXPECT_EQ(C().table.SeatView[v].Account, "");
    EXPECT_FALSE(TimerBong(C()).Enabled());
}

TEST_F(SeatCommandTest, TableStateLeftEnds) {
    SeatOthers();
    Dispatch(Command(16, 15, 1)); // everybody still there
    EXPECT_TRUE(OtherExit().empty());
    // The own seat (4) gone, and also with the higher seat 8.
    DispatchEnds(Command(16, 15 - 4, 1));
    DispatchEnds(Command(16, 15 - 4 - 8, 1));
    C().link.Watching = -1;
    DispatchEnds(Command(16, 15 - 1, 1));
    EXPECT_EQ(messageBoxes.back(), "有用户退出，旁观结束！");
}

TEST_F(SeatCommandTest, TableStateLeftAfterAUserLeftKeepsTheClientWhileItsSeatIsThere) {
    SeatOthers();
    // The user-left clears every seat bit, the own one too, until the next seating.
    Dispatch(AccountPacket(21, "left"));
    ASSERT_EQ(C().table.SeatView[0].SeatFlag, 0);
    // Then the table says seat 2 is gone; the own seat 4 is still there.
    EXPECT_NO_THROW(Dispatch(Command(16, 15 - 2, 1)));
    EXPECT_EQ(C().link.PlayerLeft, -1);
    EXPECT_EQ(OtherExit(), std::vector<std::string>{"玩家退出了游戏！游戏结束！"});
}

TEST_F(SeatCommandTest, TableStateSeatedAndWait) {
    C().table.SeatView[2].SeatFlag = 1;
    C().link.JoinPending = 0;
    // No single dealer seat in the low nibble: dropped whole.
    for (Byte seat : {0x30, 0, 3, 15}) {
        Packet bad = Command(16, seat, 2);
        PutLE(bad, 268, 7, 4);
        Dispatch(bad);
        EXPECT_EQ(F().Zhuang.Caption(), "") << int(seat);
        EXPECT_EQ(C().link.JoinPending, 0);
        EXPECT_EQ(C().link.ReconnectId, 0);
        EXPECT_EQ(C().table.SeatView[2].Dealer, 0);
    }
    // The high nibble is not part of the dealer; the reconnection id is an opaque 32-bit token, its top bit too.
    for (unsigned long id : {0x79ABCDEFul, 0x89ABCDEFul, 0x80000000ul}) {
        SCOPED_TRACE(id);
        C().link.JoinPending = 0;
        C().table.SeatView[2].Dealer = 0;
        F().Zhuang.SetCaption("");
        Packet p = Command(16, 0x21, 2);
        PutLE(p, 268, id, 4);
        Dispatch(p);
        EXPECT_EQ(F().Zhuang.Caption(), "南");
        EXPECT_EQ(C().table.SeatView[2].Dealer, -1);
        EXPECT_EQ(static_cast<std::uint32_t>(C().link.ReconnectId), id);
        EXPECT_EQ(C().link.JoinPending, -1);
    }

    // Wait, while watching: the join is cleared without the shuffle set-up; no wealth factor: ignored.
    ArmShuffleProbe();
    C().link.Watching = -1;
    Packet w = Command(16, 0, 0);
    PutLE(w, 16, 9, 4);
    Dispatch(w);
    EXPECT_EQ(C().link.JoinPending, 0);
    EXPECT_EQ(Placed(), 0);
    EXPECT_EQ(C().link.WealthFactor, 0);
    EXPECT_FALSE(F().lbwealth.Visible());
    // Seated again, not watching, with a factor: the set-up runs and the factor is taken.
    C().link.Watching = 0;
    C().link.JoinPending = -1;
    C().link.WealthFactor = 2;
    Dispatch(w);
    EXPECT_EQ(Placed(), 1);
    EXPECT_EQ(C().link.ShufflePending, -1);
    // The countdown sits 200 below the wealth picture, the seconds beside the clock.
    EXPECT_EQ(F().Time_Img.Left(), F().Imgwealth.Left());
    EXPECT_EQ(F().Time_Img.Top(), F().Imgwealth.Top() + 200);
    EXPECT_EQ(F().Number.Left(), F().Time_Img.Left() + 48);
    EXPECT_EQ(F().Number.Top(), F().Time_Img.Top() + 5);
    EXPECT_EQ(C().link.WealthFactor, 9);
    EXPECT_EQ(F().lbwealth.Caption(), "9");
    // A factor past the signed range is not taken, but the rest of the packet is; without a factor the field is
    // not read.
    Packet neg = Command(16, 0, 0);
    PutLE(neg, 16, 0x80000009u, 4);
    C().link.JoinPending = -1;
    Dispatch(neg);
    EXPECT_EQ(C().link.WealthFactor, 9);
    EXPECT_EQ(C().link.JoinPending, 0);
    EXPECT_EQ(F().lbwealth.Caption(), "9");
    C().link.WealthFactor = 0;
    C().link.JoinPending = -1;
    Dispatch(neg);
    EXPECT_EQ(C().link.JoinPending, 0);
    EXPECT_EQ(C().link.WealthFactor, 0);
}

TEST_F(SeatCommandTest, TableStateNoCoinsNotices) {
    SeatOthers();
    // Only others (bits 2 and 1) removed.
    Dispatch(Command(16, 15 - 2 - 1, 3));
    EXPECT_EQ(F().Sysmsg[0].List(0), "玩家Ntop，Nleft金币不够，退出游戏！");
    EXPECT_TRUE(OtherExit().empty());
    // Only the own seat removed.
    Dispatch(Command(16, 15 - 4, 3));
    EXPECT_EQ(F().Sysmsg[0].List(0), "me金币不够，退出游戏！");
    EXPECT_EQ(OtherExit(), std::vector<std::string>{"您的金币不够，请领取低保或充值后继续游戏！"});
    EXPECT_EQ(C().link.PlayerLeft, -1);
    EXPECT_FALSE(TimerBong(C()).Enabled());
    EXPECT_EQ(C().table.SeatView[1].Account, "");
}

// ---- user left, table closed, player ready ----

TEST_F(SeatCommandTest, UserLeftClearsTheSeatAndStartsTheReadyCountdown) {
    SeatOthers();
    C().link.OthersSeated = 3;
    struct Case {
        int byte11;
        bool boss;
        int countdown;
    } cases[] = {{1, false, 10}, {0, false, 15}, {1, true, 1}};
    for (auto [byte11, boss, countdown] : cases) {
        C().link.JoinPending = -1;
        C().link.BossKeyed = boss ? -1 : 0;
        Packet p = AccountPacket(21, "nobody");
        p[11] = static_cast<Byte>(byte11);
        Dispatch(p);
        EXPECT_EQ(C().link.Countdown, countdown);
        EXPECT_TRUE(C().link.ReadyTimerOn);
        EXPECT_EQ(F().Number.Caption(), std::to_string(countdown));
        EXPECT_EQ(C().link.JoinPending, -1);
    }
    // Sent one higher: "uop" names "top".
    Packet p = AccountPacket(21, "uop");
    p[8] = 1;
    Dispatch(p);
    EXPECT_EQ(C().table.SeatView[2].Account, "");
    EXPECT_EQ(C().link.OthersSeated, 2);
    EXPECT_EQ(F().Nid[2].Caption(), "");
    EXPECT_EQ(F().Sysmsg[0].List(0).rfind("Ntop退出了游戏 ", 0), 0u);
    for (int v = 0; v <= 3; ++v)
        EXPECT_EQ(C().table.SeatView[v].SeatFlag, 0);
}

TEST_F(SeatCommandTest, UserLeftEnds) {
    SeatOthers();
    DispatchEnds(AccountPacket(21, "me"));
    EXPECT_EQ(F().Nid[1].Caption(), "[新手] Nleft"); // nothing changed before the end
    C().link.Watching = -1;
    DispatchEnds(AccountPacket(21, "left"));
    EXPECT_EQ(messageBoxes.back(), "有用户退出，旁观结束！");
}

TEST_F(SeatCommandTest, TableClosedNotice) {
    Dispatch(Command(22, 0));
    EXPECT_EQ(OtherExit(), std::vector<std::string>{"有用户退出，请退出重新开始游戏!"});
    EXPECT_EQ(C().link.PlayerLeft, -1);
    EXPECT_FALSE(TimerBong(C()).Enabled());
    Packet p = Command(22, 0);
    for (int i = 16; i < 216; ++i)
        p[i] = 'a';
    PutText(p, 16, "中");
    Dispatch(p);
    EXPECT_EQ(OtherExit(), std::vector<std::string>{"中" + std::string(198, 'a')});
}

TEST_F(SeatCommandTest, AHallMessageDuringTheLeaveWaitDoesNoHarm) {
    ASSERT_TRUE(InstallHallWndProc(C()));
    int handled = 0;
    // Runs inside SendLeaveTable's wait: the hall takes the client back meanwhile.
    fake.loop.Post([&] {
        F().SendMessage(HallMsgLeave, 0, 0);
        ++handled;
    });
    Dispatch(Command(22, 0));
    EXPECT_EQ(handled, 1);
    // The notice was made (the hall's leave takes it down again).
    EXPECT_NE(c.parts.frmOtherExit, nullptr);
    EXPECT_EQ(C().link.PlayerLeft, -1);
    EXPECT_EQ(C().link.TableReset, 0);
    EXPECT_FALSE(TimerBong(C()).Enabled());
    EXPECT_FALSE(C().link.ReadyTimerOn);
}

TEST_F(SeatCommandTest, PlayerReadyMarkersAndTheAllReadyCheck) {
    SeatOthers();
    Dispatch(AccountPacket(23, "left", 1));
    EXPECT_TRUE(F().OK[1].Visible());
    Dispatch(AccountPacket(23, "top", 0)); // not ready: no marker
    EXPECT_FALSE(F().OK[2].Visible());
    Dispatch(AccountPacket(23, "top", 1));
    Dispatch(AccountPacket(23, "right", 1));
    // Before the first hand the check never fires.
    EXPECT_EQ(Resets(), 0);
    C().link.InGame = 1;
    C().window.AnNiuLocked[2] = false; // as the settlement sheet leaves it
    Dispatch(AccountPacket(23, "ghost", 0));
    EXPECT_EQ(Resets(), 1);
    // The own ready has not gone out: the button still takes the click.
    EXPECT_FALSE(C().window.AnNiuLocked[2]);
    EXPECT_EQ(C().link.TableReset, -1);
}

} // namespace
} // namespace qm

/*
 * Drives hand-made packets through the link's receive path and checks what comes out: header
 * fields, seat names, chat lines, bubbles, sounds and plugin calls. Take writes a packet to the
 * ring and takes it out again; what the dispatcher decides needs a further DispatchCommand on
 * c.link.RecvCommand. The nicknames and voice pieces set in the fixture reappear in the expected
 * lines and file names, so changing one there changes several results.
 */
#include <gtest/gtest.h>

#include "link/dispatcher.h"
#include "link/receive.h"
#include "link_fixture.h"
#include "platform/core/text.h"
#include "table/bubbles.h"
#include "window/huifu.h"

namespace qm::test {
namespace {

class ReceiveTest : public LinkTest {
protected:
    ReceiveTest() {
        c.table.SeatView[0].SeatFlag = 1; // own seat index 0: seat bit 8 is view 1 (left), 4 view 2, 2 view 3
        c.table.Player[0].Nickname = "小明";
        c.table.Player[1].Nickname = "阿左";
        c.table.Player[2].Nickname = "对家";
        c.table.Player[1].VoicePack = "2";
        c.table.Player[1].VoiceId = "07";
        c.table.Player[1].Sex = 1;
        c.table.Player[1].VoiceDigit = 3;
    }
    // Puts a packet into the ring and takes it.
    void Take(const Packet& p) {
        Receive(p);
        TakePacket(c);
    }
    static Packet Chat(Byte sender, std::uint16_t kind, std::uint16_t target, std::uint16_t letter,
                       std::uint16_t phrase, const std::string& utf8) {
        // The four words fill bytes 8 to 15, so the text starts at 16. Nothing here limits its
        // length: it must fit the 200 bytes up to 215, counted in GBK, where a Chinese character
        // takes two.
        Packet p = MakePacket(19, sender, {kind, target, letter, phrase});
        const std::string gbk = plat::Utf8ToGbk(utf8);
        for (std::size_t i = 0; i < gbk.size(); ++i)
            p[static_cast<long>(16 + i)] = static_cast<Byte>(gbk[i]);
        return p;
    }
    // The speech bubbles showing, as "view:phrase".
    std::vector<std::string> Bubbles() {
        std::vector<std::string> out;
        for (int v = 0; v <= 3; ++v)
            if (frmSpeakBox* b = FindSpeakBox(c, static_cast<Integer>(v)); b != nullptr && b->Visible())
                out.push_back(std::to_string(v) + ":" + b->labPhrase.Caption());
        return out;
    }
    // The sound files the table asked the sound device for since the last call.
    std::vector<std::string> Sounds() {
        std::vector<std::string> out;
        // The name follows the 13 characters of "CreateBuffer " and runs to the next blank.
        for (const std::string& line : fake.sound.Log())
            if (line.rfind("CreateBuffer ", 0) == 0) out.push_back(line.substr(13, line.find(' ', 13) - 13));
        fake.sound.ClearLog();
        return out;
    }
    void SetUp() override { fake.sound.ClearLog(); }
};

TEST_F(ReceiveTest, HeaderWordsByCommand) {
    struct Case {
        Byte cmd;
        Byte hi, lo;
        Integer arg;
    };
    // The command decides how bytes 10 and 11 become Arg[1]: 17 reads a signed word (0xFFFE is
    // -2), 14 gives 0x0123 = 291, while 2 and 6 keep just the low byte, so 0x4015 becomes 0x15.
    const Case cases[] = {{17, 0xFF, 0xFE, -2},
                          {17, 0x01, 0x00, 256},
                          {14, 0x01, 0x23, 291},
                          {2, 0x40, 0x15, 0x15},
                          {6, 0xFF, 0xFF, 255}};
    for (const Case& k : cases) {
        Packet p = MakePacket(k.cmd, 0x32);
        p[10] = k.hi;
        p[11] = k.lo;
        CommandRecord r;
        DecodeHeader(p, r);
        EXPECT_EQ(r.Arg[1], k.arg) << int(k.cmd);
        EXPECT_EQ(r.Seat, 2); // the low nibble of byte 6
    }
}

TEST_F(ReceiveTest, SeatNameOfSixteenBytesWithoutZero) {
    Packet p = MakePacket(3, 4);
    // The letters fill bytes 16 to 31 completely, so the length limit has to end the name, not a
    // zero.
    for (int i = 0; i < 16; ++i)
        p[16 + i] = static_cast<Byte>('a' + i);
    p[32] = 'X'; // not part of the name
    Take(p);
    EXPECT_EQ(c.link.SeatNames[2], "abcdefghijklmnop");
    EXPECT_EQ(c.link.ReceiveRead, 272);
}

TEST_F(ReceiveTest, PluginChatPacketIsConsumedSilently) {
    Packet p = Chat(8, 0, 0, 0, 0, "x");
    // Bytes 238 and 239 hold 1 * 256 + 4 = 260, which turns the packet over to the plugin. Without
    // a plugin it is dropped, and either way the history gets no line.
    p[238] = 1;
    p[239] = 4; // 260
    SetPlugin(false);
    Take(p);
    EXPECT_TRUE(History().empty());
    SetPlugin(true);
    Take(p);
    EXPECT_EQ(PluginCalls("Rec_MSG").size(), 1u);
    EXPECT_TRUE(History().empty());
}

TEST_F(ReceiveTest, QuickPhraseFromTheLeftShowsBubbleAndPlaysVoice) {
    Take(Chat(8, 2, 0, 97, 5, "阿左说道： 快点"));
    // Built-in phrase 5 is the fourth item of the receiver's own list.
    EXPECT_EQ(Bubbles(), std::vector<std::string>{"1:" + HuifuWindow(c).List2.List(3)});
    // Put together from v, pack 2, id 07, sex 1, digit 3, letter 97 (a) and phrase 5.
    EXPECT_EQ(Sounds(), std::vector<std::string>{"v20713a5.wav"});
    EXPECT_EQ(History(), std::vector<std::string>{"阿左说道： 快点"});
    EXPECT_EQ(c.link.ChatBlinkCount, 8);
}

TEST_F(ReceiveTest, UnsafeVoicePiecesPlayNothing) {
    // Each of the three packets has one unusable piece: the pack name, then the letter, then the
    // phrase number. Only the sound is held back; all three lines still reach the history.
    c.table.Player[1].VoicePack = "../x";
    Take(Chat(8, 2, 0, 97, 5, "hi"));
    EXPECT_TRUE(Sounds().empty());
    c.table.Player[1].VoicePack = "2";
    Take(Chat(8, 2, 0, '/', 5, "hi"));
    Take(Chat(8, 2, 0, 97, 100, "hi"));
    EXPECT_TRUE(Sounds().empty());
    EXPECT_EQ(History().size(), 3u);
}

TEST_F(ReceiveTest, WhisperFromTheOwnSeatReadsYou) {
    // Sender bit 1 is the own seat and target bit 4 is view 2, hence that player's nickname in the
    // line. An own line neither blinks the chat nor opens a bubble.
    Take(Chat(1, 0, 4, 0, 0, "你好"));
    EXPECT_EQ(History(), std::vector<std::string>{"你对对家说道： 你好"});
    EXPECT_EQ(c.link.ChatBlinkCount, 0);
    EXPECT_TRUE(Bubbles().empty());
}

TEST_F(ReceiveTest, ServerNoticeIsShownUnfilteredAndFilterAppliesToPlayers) {
    // Sender 0 is the server. In the player's line the filtered word is cut out and the speaker's
    // prefix stays.
    Take(Chat(0, 0, 0, 0, 0, "系统：傻逼不许说"));
    Take(Chat(8, 0, 0, 0, 0, "阿左说道： 傻逼"));
    EXPECT_EQ(History(), (std::vector<std::string>{"系统：傻逼不许说", "阿左说道： "}));
}

TEST_F(ReceiveTest, TickerKeepsTheLastTwoLinesOlderAbove) {
    for (int i = 1; i <= 5; ++i)
        Take(Chat(0, 0, 0, 0, 0, "line" + std::to_string(i)));
    EXPECT_EQ(Ticker(0), std::vector<std::string>{"line4"});
    EXPECT_EQ(Ticker(1), std::vector<std::string>{"line5"});
    // Cut to 45 characters.
    Take(Chat(0, 0, 0, 0, 0, std::string(60, 'x')));
    EXPECT_EQ(Ticker(1).back().size(), 45u);
}

TEST_F(ReceiveTest, GbkTextStopsAtZeroAndAtTheTextEnd) {
    Packet p = Chat(0, 0, 0, 0, 0, "中文abc");
    EXPECT_EQ(ChatPacketText(p), "中文abc");
    Packet full = MakePacket(19);
    for (int i = 16; i < 216; ++i)
        full[i] = 'y';
    full[216] = 'z'; // past the text
    EXPECT_EQ(ChatPacketText(full), std::string(200, 'y'));
}

TEST_F(ReceiveTest, DispatcherKeepsSessionCodeExceptForTheReconnectResult) {
    struct Case {
        Byte cmd;
        bool kept;
    };
    for (Case k : {Case{29, false}, Case{200, true}, Case{8, true}, Case{19, true}}) {
        c.link.SessionCode[0] = 1;
        c.link.SessionCode[1] = 2;
        Packet p = MakePacket(k.cmd);
        p[15] = 1; // a reconnect result that accepts (a refusal ends the program)
        p[260] = 0xAB;
        p[261] = 0xCD;
        Take(p);
        DispatchCommand(c, c.link.RecvCommand);
        EXPECT_EQ(c.link.SessionCode[0], k.kept ? 0xAB : 1) << int(k.cmd);
        EXPECT_EQ(c.link.SessionCode[1], k.kept ? 0xCD : 2) << int(k.cmd);
    }
}

TEST_F(ReceiveTest, UnhandledNumbersGoToAnActivePluginOnly) {
    for (int s : {0, -1, 1}) {
        SetPlugin(s != 0);
        // Assigned after SetPlugin so that the value under test stands. Only 1 counts as active;
        // -1 gets nothing.
        c.prop.PropState = static_cast<Integer>(s);
        c.prop.PropScoreReady = 0;
        for (Byte cmd : {0, 8, 47, 200, 44, 45}) {
            Take(MakePacket(cmd));
            DispatchCommand(c, c.link.RecvCommand);
        }
        EXPECT_EQ(PluginCalls("Rec_MSG").size(), s == 1 ? 6u : 0u) << s;
        // Command 46 is both handled and passed on: it sets PropScoreReady and adds a seventh call
        // to the six above.
        Take(MakePacket(46));
        DispatchCommand(c, c.link.RecvCommand);
        EXPECT_EQ(c.prop.PropScoreReady, s == 1 ? plat::VbTrue : 0) << s;
        EXPECT_EQ(PluginCalls("Rec_MSG").size(), s == 1 ? 7u : 0u) << s;
    }
}

} // namespace
} // namespace qm::test

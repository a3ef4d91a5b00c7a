/*
 * Takes one packet at a time out of the receive ring, decodes its header into the shared command
 * record, and handles seat names and chat lines on the spot; other commands are only left decoded
 * in LinkState. A chat packet is first tested for the item plug-in's marker. Otherwise its text is
 * decoded, names are put in, words are filtered, and the line goes to the history and the ticker,
 * with a phrase bubble and voice as extras. Chat replaces the record's seat bit with the table
 * view, so later readers of the record get a view.
 */
#include "link/receive.h"

#include <algorithm>
#include <array>

#include "client/client.h"
#include "link/dispatcher.h"
#include "platform/core/text.h"
#include "settle/prop_bridge.h"
#include "table/bubbles.h"
#include "table/sound.h"
#include "window/huifu.h"
#include "window/talk.h"

namespace qm {

namespace {

// Words removed from every chat line of another player, applied in this order (longer forms before the words
// they contain).
constexpr std::array<std::string_view, 15> kFilterWords = {
    "操你妈", "他妈的", "妈的", "傻逼", "煞笔", "狗日的", "王八蛋", "混蛋",
    "贱人",   "婊子",   "去死", "白痴", "fuck", "shit",   "bitch",
};

constexpr int kChatTextFirst = 16;
constexpr int kChatTextEnd = 216; // one past the last text byte
constexpr int kTickerChars = 45;

// Bytes 1 and 44 give 300 for the two commands that use whole words, and 44 for the rest, whose
// high byte is ignored.
Integer WordAt(const Packet& p, int at, Integer cmd) {
    const Byte hi = p[at];
    const Byte lo = p[at + 1];
    if (cmd == CmdSettlement) return static_cast<Integer>(static_cast<std::uint16_t>(hi * 256 + lo));
    if (cmd == CmdWildTiles) return static_cast<Integer>(static_cast<std::uint16_t>(hi * 256 + lo));
    return lo;
}

// The search resumes behind the inserted text, so the loop ends even when the replacement contains
// the searched word. An empty search word would match at every position, hence the early return.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    if (from.empty()) return;
    std::size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        pos += to.size();
    }
}

// Pieces of a voice-file name: letters and digits only, so a name from the server never leaves its folder.
bool IsPlainPiece(std::string_view s) {
    // An empty piece passes. Bytes of non-ASCII characters fail all three ranges, whether char is
    // signed or not.
    for (char ch : s) {
        const bool ok = (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
        if (!ok) return false;
    }
    return true;
}

void SeatName(Client& c) {
    LinkState& L = c.link;
    // The dispatcher drops a seat-name packet without a seat bit: none of its name may stay behind.
    if (!IsSeatBit(L.RecvCommand.Seat)) return;
    // Appends rather than assigns, so a name can arrive in pieces of up to 16 bytes each.
    L.SeatNames[SeatIndex(L.RecvCommand.Seat)] += GbkFieldText(L.RecvPacket, 16, 16);
}

// The receiver's own list item for a quick phrase; "" when the number lies outside the list.
std::string PhraseOf(Client& c, const CommandRecord& cmd) {
    if (cmd.Arg[0] == ChatBuiltinPhrase) {
        const int n = cmd.Arg[3];
        return QuickPhraseText(c, 2, n < 5 ? n - 1 : n - 2);
    }
    return QuickPhraseText(c, 1, cmd.Arg[3] - 1);
}

void ShowPhraseBubble(Client& c, Integer view, const CommandRecord& cmd) {
    // From here on a failing step is passed over: a bubble is never worth a lost chat line.
    std::string phrase;
    try {
        phrase = PhraseOf(c, cmd);
    } catch (const plat::RuntimeError&) {
    }
    if (phrase.empty() || MainFormOf(c).WindowState() != plat::vbNormal) return;
    try {
        ShowSpeakBox(c, view);
    } catch (const plat::RuntimeError&) {
    }
    // Looked up even after a failed ShowSpeakBox, because a box from an earlier phrase may still
    // be there.
    frmSpeakBox* box = FindSpeakBox(c, view);
    if (box == nullptr) return;
    try {
        box->SetVisible(true);
    } catch (const plat::RuntimeError&) {
    }
    try {
        box->showMe(view, phrase, 210, 8, 4, 2000);
    } catch (const plat::RuntimeError&) {
    }
}

void PlayPhraseVoice(Client& c, Integer view, const CommandRecord& cmd) {
    const PlayerRec& p = c.table.Player[view];
    std::string folder = c.sound.VoiceFolder.string();
    // QuickPhraseVoiceFile joins folder and name as they stand, so the separator has to be added
    // here; an empty folder stays empty.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const std::string file =
        QuickPhraseVoiceFile(folder, p.VoicePack, p.VoiceId, p.Sex, p.VoiceDigit, cmd.Arg[2], cmd.Arg[3]);
    if (file.empty()) return;
    PlaySoundOnce(c, file, true);
}

void Chat(Client& c) {
    LinkState& L = c.link;
    CommandRecord& cmd = L.RecvCommand;
    const Packet& p = L.RecvPacket;
    const long marker = (static_cast<long>(p[236]) << 24) | (p[237] << 16) | (p[238] << 8) | p[239];
    if (marker == PropMarkerA || marker == PropMarkerB) {
        if (PropActive(c)) PropRecMsg(c, L.RecvPacket);
        // Returns even when the plug-in is not active, so its binary body never shows up as a chat
        // line.
        return;
    }
    std::string line = ChatPacketText(p);
    // A line without a seat bit belongs to no player: it keeps its text unfiltered and causes no
    // blinking.
    if ((p[6] & 0xF) != 0) {
        const Byte own = c.table.SeatView[0].SeatFlag;
        const Integer view = ViewOfSeat(own, cmd.Seat);
        cmd.Seat = static_cast<Byte>(view);
        if (own != 0 && view != 0 && (cmd.Arg[0] == ChatCustomPhrase || cmd.Arg[0] == ChatBuiltinPhrase))
            ShowPhraseBubble(c, view, cmd);
        if (cmd.Arg[0] == ChatBuiltinPhrase && view != 0 && c.sound.VoiceOn == -1) PlayPhraseVoice(c, view, cmd);
        const std::string& ownNick = c.table.Player[0].Nickname;
        // A non-zero Arg(1) is the seat bit of the player spoken to. The own nickname becomes "你"
        // in the whole line, the message text included.
        if (cmd.Arg[1] != 0) {
            const Integer target = ViewOfSeat(own, static_cast<Byte>(cmd.Arg[1]));
            line = c.table.Player[view].Nickname + "对" + c.table.Player[target].Nickname + "说道： " + line;
            if (view == 0) ReplaceAll(line, ownNick, "你");
            if (target == 0) ReplaceAll(line, ownNick, "你");
        } else if (view == 0) {
            ReplaceAll(line, ownNick, "你");
        }
        // Filtering comes after the names are joined in, so a listed word inside a nickname is
        // removed too.
        line = FilterChatText(line);
    }
    AddChatHistoryLine(c, line);
    AddTickerLine(c, plat::Left(line, kTickerChars));
    // Seat holds the view by now, so 0 means the own line, which does not blink.
    if (cmd.Seat != 0) L.ChatBlinkCount = 8;
}

} // namespace

void DecodeHeader(const Packet& p, CommandRecord& out) {
    // Cmd must be set before the arguments, because WordAt chooses the word format by it.
    out.Cmd = p[3];
    out.Reserved = p[5];
    out.Seat = static_cast<Byte>(p[6] & 0xF);
    out.Aux = p[7];
    for (int j = 0; j <= 3; ++j)
        out.Arg[j] = WordAt(p, 8 + 2 * j, out.Cmd);
}

void TakePacket(Client& c) {
    LinkState& L = c.link;
    // The modulo lets a packet start near the end of the ring and continue at its beginning.
    for (Long i = 0; i < PacketSize; ++i)
        L.RecvPacket[i] = L.ReceiveRing[(L.ReceiveRead + i) % RingSize];
    // Moved on before the handlers run, so a TakePacket reached from inside one would not read the
    // same packet again.
    L.ReceiveRead = (L.ReceiveRead + PacketSize) % RingSize;
    DecodeHeader(L.RecvPacket, L.RecvCommand);
    if (L.RecvCommand.Cmd == CmdSeatName)
        SeatName(c);
    else if (L.RecvCommand.Cmd == CmdChat)
        Chat(c);
}

std::string FilterChatText(std::string_view text) {
    std::string out(text);
    // With "妈的" taken out before "他妈的", a lone "他" would stay behind.
    for (std::string_view word : kFilterWords)
        ReplaceAll(out, word, "");
    return out;
}

std::string ChatPacketText(const Packet& p) {
    std::string gbk;
    for (int i = kChatTextFirst; i < kChatTextEnd;) {
        const Byte b = p[i];
        if (b == 0) break;
        gbk.push_back(static_cast<char>(b));
        if (b >= 128) {
            // The trail byte of a character that starts at the last text byte lies just past the text.
            gbk.push_back(static_cast<char>(p[i + 1]));
            i += 2;
        } else {
            ++i;
        }
    }
    return plat::GbkToUtf8(gbk);
}

std::string GbkFieldText(const Packet& p, int first, int count) {
    std::string gbk;
    // The end is cut to the packet, so a field given too long cannot be read past it.
    const int end = std::min(first + count, static_cast<int>(PacketSize));
    for (int i = first; i < end; ++i) {
        const Byte b = p[i];
        if (b == 0) break;
        gbk.push_back(static_cast<char>(b));
        if (b >= 128 && i + 1 < end) gbk.push_back(static_cast<char>(p[++i]));
    }
    return plat::GbkToUtf8(gbk);
}

std::string OneBytePerCharText(const Packet& p, int first, int count) {
    std::string out;
    for (int i = first; i < first + count && i < PacketSize; ++i) {
        const Byte b = p[i];
        if (b == 0) break;
        // Each byte is converted alone, so a byte of 128 or more is never paired with its
        // neighbour as in GbkFieldText.
        out += plat::GbkToUtf8(std::string(1, static_cast<char>(b)));
    }
    return out;
}

std::string QuickPhraseVoiceFile(std::string_view folder, std::string_view pack, std::string_view id, int sex,
                                 int digit, long letter, long phrase) {
    if (letter < 'a' || letter > 'z') return "";
    if (phrase < 0 || phrase > 99) return "";
    if (!IsPlainPiece(pack) || !IsPlainPiece(id)) return "";
    // Pack "a1", id "07", sex 1, digit 2, letter 99 ('c') and phrase 5 give "va10712c5.wav".
    std::string name = "v";
    name += pack;
    name += id;
    name += std::to_string(sex);
    name += std::to_string(digit);
    name += static_cast<char>(letter);
    name += std::to_string(phrase);
    name += ".wav";
    return std::string(folder) + name;
}

} // namespace qm

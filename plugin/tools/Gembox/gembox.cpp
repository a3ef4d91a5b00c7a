// The item plug-in component Gemclient.Gembox: items used with the function keys, the bank button's notice, the
// server's item notices, and the treasure-chest rewards of a hand scored by the item-score command. The client
// calls it late-bound by member name (see the member table in Invoke); everything it hands back is data for the
// client's queue: texts, labels, packets for the game connection, and the chest geometry and pictures.
//
// Item packets on the game connection (272 bytes, a 16-byte header as the client's commands have):
//   server -> client, command 44 or 45: a notice, GBK text from body byte 16, NUL-ended, at most 200 bytes;
//   server -> client, command 46: the hand's item coins, four signed 32-bit little-endian numbers from byte 16,
//                                 by absolute seat index;
//   client -> server, command 45: an item used, own seat bit in byte 6, word (0x200 + item) * 8 at bytes 8-9.
#include <iconv.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <deque>
#include <new>
#include <string>
#include <vector>

#include "platform/io/plugin_abi.h"

namespace {

// Set by qm_plugin_entry before it creates a component and shared by all of them; the helpers
// below use it without a null check.
const qm_host_api* gHost = nullptr;
constexpr const char* kProgId = "Gemclient.Gembox";
constexpr int kPacketSize = 272;
constexpr std::size_t kQueueLimit = 256;
// The lower bound is excluded and the upper one included in SetKeyDown, so F2 to F6 give items 1
// to 5.
constexpr int kKeyF1 = 112;
constexpr int kKeyF6 = 117;
// Body bytes 236-239 (big-endian) of a chat packet that carries one of our notices.
constexpr std::uint32_t kChatMarks[] = {272, 260};
constexpr int kCmdChat = 19;

// The kind decides which fields count: 0 is a text, 1 a label with rect and style, 2 a packet of
// kPacketSize bytes. GetSendBuff hands out the text for every kind, empty for a packet.
struct Entry {
    int kind = 0;
    std::string text;
    std::vector<std::uint8_t> packet;
    std::array<int32_t, 4> rect{};
    std::array<int32_t, 5> style{};
};

// seatBit is 1 shifted left by the absolute seat index; 0 means no seat is known and matches none
// in ViewOfSeatIndex.
struct Seat {
    bool present = false;
    std::string nickname;
    int seatBit = 0;
};

struct Gembox {
    // Must stay the first member: the host holds a pointer to it, and AddRef, Release and Invoke
    // cast that pointer back to the Gembox.
    qm_dispatch base;
    // Starts at 1 for the caller of qm_plugin_entry, who gives it back with Release.
    int refs = 1;
    bool started = false;
    std::string account;
    std::string config;
    double scale = 1.0;
    // Zero until SetUserinfo names the player at view 0; while it is zero SetKeyDown uses no item.
    int ownSeatBit = 0;
    bool soundOn = true;
    bool linkUp = true;
    std::array<Seat, 4> seats; // by view position
    std::deque<Entry> queue;
    // Set when command 46 arrives, cleared once GetScoreInfo has handed the coins out, and also by
    // initdll and initexit.
    bool scoreReady = false;
    // By view position, unlike the packet, which counts by absolute seat; RecMsg translates on
    // arrival.
    std::array<double, 4> coins{};
};

// ---- small helpers over the host's variants ----

std::string Fold(const char* s) {
    // A null name becomes an empty string. The cast to unsigned char below matters because tolower
    // is undefined for negative values other than EOF, which bytes above 127 can be in a plain
    // char.
    std::string out(s ? s : "");
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Tries the integer reading first, then the real one, cut toward zero, so 2.9 gives 2. The range
// test runs before the cast because casting a real that does not fit is undefined; NaN fails it
// too and ends in the fallback.
long long IntOf(const qm_variant* v, long long fallback = 0) {
    int64_t i = 0;
    if (gHost->get_int(v, &i) == QM_OK) return i;
    double r = 0;
    if (gHost->get_real(v, &r) == QM_OK && r > -2147483648.0 && r < 2147483648.0) return static_cast<long long>(r);
    return fallback;
}

// Copies by length, so the text need not be NUL-ended; a variant that gives no string reads as
// empty.
std::string StringOf(const qm_variant* v) {
    const char* p = nullptr;
    size_t n = 0;
    if (gHost->get_string(v, &p, &n) != QM_OK || !p) return {};
    return std::string(p, n);
}

void SetString(qm_variant* v, const std::string& s) {
    gHost->set_string(v, s.data(), s.size());
}

// Fills a one-dimensional array when count2 is 0, else a two-dimensional one from values laid out
// row by row: with count2 of 2, element (3, 1) is values[7]. The caller must pass at least count1
// * count2 values. Stops at the first failing call and returns its code.
int32_t LongArray(qm_variant* v, const std::vector<int64_t>& values, int count1, int count2 = 0) {
    const int32_t lb[2] = {0, 0};
    const int32_t n[2] = {count1, count2 ? count2 : 1};
    int32_t rc = gHost->set_array(v, QM_VT_LONG, count2 ? 2 : 1, lb, n);
    for (int i = 0; rc == QM_OK && i < count1; ++i)
        for (int j = 0; rc == QM_OK && j < (count2 ? count2 : 1); ++j)
            rc = gHost->set_elem_int(v, i, j, values[static_cast<std::size_t>(i * (count2 ? count2 : 1) + j)]);
    return rc;
}

std::string GbkToUtf8(const std::string& gbk) {
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    // Three bytes of room per input byte is more than UTF-8 needs here, so the output cannot run
    // full, and a failure in the loop below can be taken as a bad or cut-off character at the
    // input position.
    std::string out(gbk.size() * 3 + 4, '\0');
    char* in = const_cast<char*>(gbk.data());
    size_t inLeft = gbk.size();
    char* o = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<size_t>(-1)) {
            // A byte that is no GBK character is skipped.
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

// ---- pictures: small 24-bit bitmaps drawn here ----

std::string Bitmap(int w, int h, std::uint32_t (*colour)(int x, int y, int w, int h)) {
    // Bitmap rows are padded to a multiple of four bytes: 47 pixels take 141 bytes and are stored
    // as 144.
    const int row = (w * 3 + 3) / 4 * 4;
    // The pixels follow 54 bytes of headers, 14 for the file and 40 for the picture. Everything
    // starts as zero, so only fields with another value are written below.
    std::string b(54 + static_cast<std::size_t>(row) * h, '\0');
    // Writes low byte first whatever the machine's own byte order, as the bitmap format wants.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<std::uint32_t>(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(w));
    put32(22, static_cast<std::uint32_t>(h));
    b[26] = 1;
    b[28] = 24;
    put32(34, static_cast<std::uint32_t>(row * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t rgb = colour(x, h - 1 - y, w, h); // rows stored bottom-up
            const std::size_t at = 54 + static_cast<std::size_t>(y) * row + static_cast<std::size_t>(x) * 3;
            // Blue comes first in the file: 0xE0B030 is stored as 30 B0 E0.
            b[at] = static_cast<char>(rgb & 0xFF);
            b[at + 1] = static_cast<char>((rgb >> 8) & 0xFF);
            b[at + 2] = static_cast<char>((rgb >> 16) & 0xFF);
        }
    return b;
}

// The lock is tested before the band because it lies inside it. At 60 x 50 the band covers rows 21
// to 29 and the lock columns 25 to 35 of those rows.
std::uint32_t ChestColour(int x, int y, int w, int h) {
    const bool band = y > h * 2 / 5 && y < h * 3 / 5;
    const bool lock = band && x > w * 2 / 5 && x < w * 3 / 5;
    const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
    if (lock) return 0x303030;
    if (band || edge) return 0xE0B030;          // gold fittings
    return y < h * 2 / 5 ? 0x8B4A1C : 0x6E3A14; // lid and body
}

// Distances are taken in doubled coordinates, so the centre of an even-sized picture, which falls
// between two pixels, stays a whole number. At 48 x 48 dx runs from -47 to 47: a corner gives
// 4418, above 2304, and is black; the rim begins above 1382. The radius comes from the width
// alone, so the picture should be square.
std::uint32_t PrizeColour(int x, int y, int w, int h) {
    const int dx = 2 * x - w + 1, dy = 2 * y - h + 1;
    const int r2 = dx * dx + dy * dy, full = w * w;
    if (r2 > full) return 0x000000;
    return r2 > full * 6 / 10 ? 0xC08A10 : 0xFFD040; // a gold coin with a darker rim
}

// ---- queue ----

void Queue(Gembox& g, Entry e) {
    if (g.queue.size() >= kQueueLimit) return; // a flood from the server is cut, older entries are kept
    g.queue.push_back(std::move(e));
}

void QueueText(Gembox& g, const std::string& text) {
    Entry e;
    e.kind = 0;
    e.text = text;
    Queue(g, std::move(e));
}

// Rounds to the nearest pixel, with the half taking the sign of v because the cast cuts toward
// zero. At scale 0.78125, 280 becomes 218.75 and then 219.
int Scaled(Gembox& g, int v) {
    return static_cast<int>(v * g.scale + (v >= 0 ? 0.5 : -0.5));
}

void QueueLabel(Gembox& g, const std::string& text) {
    Entry e;
    e.kind = 1;
    e.text = text;
    e.rect = {Scaled(g, 280), Scaled(g, 24), Scaled(g, 372), Scaled(g, 300)};
    e.style = {500, 6, 12, 65535, 2}; // three seconds, yellow, centred
    Queue(g, std::move(e));
}

// Seat index 2 looks for bit 4. Gives -1 when no view holds that seat, so callers must test the
// result before indexing with it.
int ViewOfSeatIndex(const Gembox& g, int seatIndex) {
    for (int v = 0; v < 4; ++v)
        if (g.seats[static_cast<std::size_t>(v)].seatBit == (1 << seatIndex)) return v;
    return -1;
}

// ---- members ----

int32_t Initdll(Gembox& g, qm_variant* const* a, int32_t n, qm_variant* result) {
    // All 15 arguments are required although only the account and the scale choice are read here.
    if (n < 15) return QM_E_FAILED;
    g.account = StringOf(a[0]);
    // A choice of 1, or one that cannot be read, keeps full size. GetBaoInfo and QueueLabel use
    // the scale when they are called, so labels already queued would not follow a change.
    g.scale = IntOf(a[13], 1) == 1 ? 1.0 : 0.78125;
    // An empty account leaves the component stopped: checksendbuff then reports nothing waiting
    // and the bank notice is not queued. Seats set earlier are kept.
    g.started = !g.account.empty();
    g.queue.clear();
    g.scoreReady = false;
    // True is -1 in the host's boolean variants, here and in the other members.
    gHost->set_int(result, QM_VT_BOOLEAN, g.started ? -1 : 0);
    return QM_OK;
}

int32_t GetBaoInfo(Gembox& g, qm_variant* const* a, int32_t n, qm_variant* result) {
    if (n < 9) return QM_E_FAILED;
    std::vector<int64_t> pos;
    // Three rows of five places, each an x and y pair: number 7 is row 1, column 2, at (481, 344)
    // before scaling.
    for (int i = 0; i < 15; ++i) {
        const int group = i / 5, k = i % 5;
        pos.push_back(Scaled(g, 337 + 72 * k));
        pos.push_back(Scaled(g, 280 + 64 * group));
    }
    // The position in this list is the argument number. The zeros hold the places of arguments 4,
    // 5 and 7, which are filled further down.
    const int32_t rc[] = {
        LongArray(a[0], pos, 15, 2),
        LongArray(a[1], {Scaled(g, 512), Scaled(g, 330)}, 2),
        LongArray(a[2],
                  {Scaled(g, 488), Scaled(g, 600), Scaled(g, 130), Scaled(g, 330), Scaled(g, 488), Scaled(g, 110),
                   Scaled(g, 850), Scaled(g, 330)},
                  4, 2),
        LongArray(a[3], {Scaled(g, 512), Scaled(g, 200)}, 2),
        0,
        0,
        LongArray(a[6], {Scaled(g, 60), Scaled(g, 50)}, 2),
        0,
        LongArray(a[8], {Scaled(g, 48), Scaled(g, 48)}, 2),
    };
    for (int32_t r : rc)
        if (r != QM_OK) return QM_E_FAILED;
    const int32_t lb[1] = {0}, cnt[1] = {2};
    if (gHost->set_array(a[4], QM_VT_INTEGER, 1, lb, cnt) != QM_OK) return QM_E_FAILED;
    gHost->set_elem_int(a[4], 0, 0, 50); // count-up tick, ms
    gHost->set_elem_int(a[4], 1, 0, 20); // count-up steps
    // Drawn at the same scaled sizes as arguments 6 and 8 report, so geometry and picture agree:
    // at the smaller scale the chest is 47 x 39. Change both together.
    const std::string chest = Bitmap(Scaled(g, 60), Scaled(g, 50), ChestColour);
    const std::string prize = Bitmap(Scaled(g, 48), Scaled(g, 48), PrizeColour);
    gHost->set_picture(a[5], reinterpret_cast<const std::uint8_t*>(chest.data()), chest.size());
    gHost->set_picture(a[7], reinterpret_cast<const std::uint8_t*>(prize.data()), prize.size());
    gHost->set_int(result, QM_VT_BOOLEAN, -1);
    return QM_OK;
}

// Hands out one entry per call, oldest first, and removes it. The kind goes into argument 3, where
// -1 says the queue was empty; the other arguments are then left untouched.
int32_t GetSendBuff(Gembox& g, qm_variant* const* a, int32_t n, qm_variant*) {
    if (n < 6) return QM_E_FAILED;
    if (g.queue.empty()) {
        gHost->set_int(a[3], QM_VT_INTEGER, -1);
        return QM_OK;
    }
    // Moved out before the pop, which destroys the element that front() refers to.
    Entry e = std::move(g.queue.front());
    g.queue.pop_front();
    SetString(a[1], e.text);
    gHost->set_int(a[3], QM_VT_INTEGER, e.kind);
    if (e.kind == 2) {
        // Kind 2 entries come from SetKeyDown, which sizes the packet to exactly kPacketSize; a
        // new source must do the same, as the loop does not check.
        const int32_t lb[1] = {0}, cnt[1] = {kPacketSize};
        gHost->set_array(a[2], QM_VT_BYTE, 1, lb, cnt);
        for (int i = 0; i < kPacketSize; ++i)
            gHost->set_elem_int(a[2], i, 0, e.packet[static_cast<std::size_t>(i)]);
    }
    if (e.kind == 1) {
        LongArray(a[4], {e.rect[0], e.rect[1], e.rect[2], e.rect[3]}, 4);
        LongArray(a[5], {e.style[0], e.style[1], e.style[2], e.style[3], e.style[4]}, 5);
    }
    return QM_OK;
}

// Gives out each score once: the result is 1 with the three arrays filled, then 0 until the next
// command 46.
int32_t GetScoreInfo(Gembox& g, qm_variant* const* a, int32_t n, qm_variant* result) {
    if (n < 3) return QM_E_FAILED;
    if (!g.scoreReady) {
        gHost->set_int(result, QM_VT_INTEGER, 0);
        return QM_OK;
    }
    const int32_t lb[2] = {0, 0}, four[2] = {4, 1}, chest[2] = {2, 4};
    if (gHost->set_array(a[0], QM_VT_STRING, 1, lb, four) != QM_OK ||
        gHost->set_array(a[1], QM_VT_DOUBLE, 1, lb, four) != QM_OK ||
        gHost->set_array(a[2], QM_VT_STRING, 2, lb, chest) != QM_OK)
        return QM_E_FAILED;
    for (int v = 0; v < 4; ++v) {
        const double coins = g.coins[static_cast<std::size_t>(v)];
        // A seat without item coins gets no line, amount or name.
        if (coins == 0) continue;
        const long long whole = static_cast<long long>(coins);
        // Only a gain needs its sign added, since to_string already writes the minus: 50 shows as
        // +50 and -20 as -20.
        const std::string line = std::string("道具奖励") + (whole > 0 ? "+" : "") + std::to_string(whole) + "金币";
        gHost->set_elem_string(a[0], v, 0, line.data(), line.size());
        gHost->set_elem_real(a[1], v, 0, coins);
        // Only winners are named for the chest, in row 0 at their view position; a winner without
        // a nickname gets the general word for a player.
        if (coins > 0) {
            const std::string& name = g.seats[static_cast<std::size_t>(v)].nickname;
            const std::string shown = name.empty() ? "玩家" : name;
            gHost->set_elem_string(a[2], 0, v, shown.data(), shown.size());
        }
    }
    // Cleared only after the arrays were made, so a call that failed above leaves the score to be
    // fetched again.
    g.scoreReady = false;
    g.coins.fill(0);
    gHost->set_int(result, QM_VT_INTEGER, 1);
    return QM_OK;
}

int32_t RecMsg(Gembox& g, qm_variant* const* a, int32_t n) {
    if (n < 1) return QM_E_FAILED;
    int32_t elem = 0, dims = 0, lb[2] = {0, 0}, cnt[2] = {0, 0};
    // Anything but a one-dimensional array with a full packet is ignored without an error. The
    // lower bound is added when reading, so arrays that do not start at 0 work as well.
    if (gHost->array_info(a[0], &elem, &dims, lb, cnt) != QM_OK || dims != 1 || cnt[0] < kPacketSize) return QM_OK;
    std::vector<std::uint8_t> p(kPacketSize);
    for (int i = 0; i < kPacketSize; ++i) {
        int64_t b = 0;
        gHost->get_elem_int(a[0], lb[0] + i, 0, &b);
        p[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(b);
    }
    const int cmd = p[3];
    if (cmd == 46) {
        for (int s = 0; s < 4; ++s) {
            const std::size_t at = 16 + 4 * static_cast<std::size_t>(s);
            // Put together unsigned and converted at the end, so losses keep their sign: bytes EC
            // FF FF FF become -20.
            const auto value = static_cast<int32_t>(
                static_cast<std::uint32_t>(p[at]) | (static_cast<std::uint32_t>(p[at + 1]) << 8) |
                (static_cast<std::uint32_t>(p[at + 2]) << 16) | (static_cast<std::uint32_t>(p[at + 3]) << 24));
            // Uses the seats as known when the packet arrives; coins for a seat that no view holds
            // are dropped.
            const int v = ViewOfSeatIndex(g, s);
            if (v >= 0) g.coins[static_cast<std::size_t>(v)] = value;
        }
        g.scoreReady = true;
        return QM_OK;
    }
    // A notice: command 44 or 45, or a chat packet carrying the item marker. Any other command is not ours to show.
    const std::uint32_t mark = (static_cast<std::uint32_t>(p[236]) << 24) | (static_cast<std::uint32_t>(p[237]) << 16) |
                               (static_cast<std::uint32_t>(p[238]) << 8) | p[239];
    // The marker is compared as one number, so bytes 00 00 01 10 (hex) read as 272. Chat without a
    // listed marker adds nothing to the queue.
    const bool markedChat =
        cmd == kCmdChat && std::find(std::begin(kChatMarks), std::end(kChatMarks), mark) != std::end(kChatMarks);
    if (cmd != 44 && cmd != 45 && !markedChat) return QM_OK;
    std::size_t len = 0;
    // The limit also bounds the read when no NUL comes: it ends at byte 215, inside the packet and
    // before the marker bytes.
    while (len < 200 && p[16 + len] != 0)
        ++len;
    if (len == 0) return QM_OK;
    const std::string text = GbkToUtf8(std::string(reinterpret_cast<const char*>(p.data()) + 16, len));
    // Empty when no GBK converter is available or no byte could be converted; no blank notice is
    // queued then.
    if (!text.empty()) QueueText(g, text);
    return QM_OK;
}

// Turns a function key into two queue entries, the packet for the server first and then the text
// for the player. Keys outside F2 to F6 are accepted and do nothing.
int32_t SetKeyDown(Gembox& g, qm_variant* const* a, int32_t n) {
    if (n < 1) return QM_E_FAILED;
    const long long key = IntOf(a[0]);
    // F1 is the boss key: the table hides, no item is used.
    if (key <= kKeyF1 || key > kKeyF6 || g.ownSeatBit == 0) return QM_OK;
    const int item = static_cast<int>(key - kKeyF1);
    Entry e;
    e.kind = 2;
    e.packet.assign(kPacketSize, 0);
    e.packet[3] = 45;
    e.packet[6] = static_cast<std::uint8_t>(g.ownSeatBit);
    // F2 is item 1: (0x200 + 1) * 8 is 0x1008, sent high byte first as 10 08.
    const int word = (0x200 + item) * 8;
    e.packet[8] = static_cast<std::uint8_t>(word >> 8);
    e.packet[9] = static_cast<std::uint8_t>(word & 0xFF);
    Queue(g, std::move(e));
    QueueText(g, "使用道具" + std::to_string(item));
    return QM_OK;
}

int32_t SetUserinfo(Gembox& g, qm_variant* const* a, int32_t n, qm_variant* result) {
    if (n < 8) return QM_E_FAILED;
    // An unreadable view falls back to -1 and is refused below rather than being taken for view 0,
    // the player's own.
    const long long view = IntOf(a[3], -1);
    const long long seatBit = IntOf(a[2]);
    // Exactly one of the four bits must be set, because ViewOfSeatIndex compares for equality and
    // item packets carry the bit as it is.
    const bool knownSeat = seatBit == 1 || seatBit == 2 || seatBit == 4 || seatBit == 8;
    // A refused call reports false in the result, not an error, and leaves the stored seats
    // unchanged.
    if (view < 0 || view > 3 || !knownSeat) {
        gHost->set_int(result, QM_VT_BOOLEAN, 0);
        return QM_OK;
    }
    Seat& s = g.seats[static_cast<std::size_t>(view)];
    s.present = true;
    s.nickname = StringOf(a[0]);
    s.seatBit = static_cast<int>(seatBit);
    if (view == 0) g.ownSeatBit = s.seatBit;
    gHost->set_int(result, QM_VT_BOOLEAN, -1);
    return QM_OK;
}

// Invoke lowers the name first, so the names compared here must be written in lower case. An
// unknown name has its own code, for which Invoke sets no error text.
int32_t Dispatch(Gembox& g, const std::string& m, qm_variant* const* a, int32_t n, qm_variant* result) {
    if (m == "initdll") return Initdll(g, a, n, result);
    if (m == "getbaoinfo") return GetBaoInfo(g, a, n, result);
    if (m == "ainit") {
        if (n >= 1) g.config = StringOf(a[0]);
        return QM_OK;
    }
    if (m == "checksendbuff") {
        // Reports 0 until initdll has succeeded, even if a notice was queued before; initdll
        // empties the queue.
        gHost->set_int(result, QM_VT_INTEGER, g.started ? static_cast<int64_t>(g.queue.size()) : 0);
        return QM_OK;
    }
    if (m == "getsendbuff") return GetSendBuff(g, a, n, result);
    if (m == "getscoreinfo") return GetScoreInfo(g, a, n, result);
    if (m == "rec_msg") return RecMsg(g, a, n);
    if (m == "setkeydown") return SetKeyDown(g, a, n);
    if (m == "setuserinfo") return SetUserinfo(g, a, n, result);
    // The first argument picks the switch: 1 sound, 2 a seat's presence, 3 the link. Presence also
    // needs the view as a third argument and is ignored without it.
    if (m == "rec_state") {
        if (n < 2) return QM_E_FAILED;
        const long long kind = IntOf(a[0]);
        const bool on = IntOf(a[1]) != 0;
        if (kind == 1) g.soundOn = on;
        if (kind == 3) g.linkUp = on;
        if (kind == 2 && n >= 3) {
            const long long v = IntOf(a[2], -1);
            if (v >= 0 && v <= 3) g.seats[static_cast<std::size_t>(v)].present = on;
        }
        return QM_OK;
    }
    if (m == "clearuser") {
        if (n < 1) return QM_E_FAILED;
        const long long v = IntOf(a[0], -1);
        // Resets the seat bit too, so later item coins for that seat find no view until
        // SetUserinfo fills it again.
        if (v >= 0 && v <= 3) g.seats[static_cast<std::size_t>(v)] = Seat{};
        // Without this the function keys would go on sending the bit of a seat the player has
        // left.
        if (v == 0) g.ownSeatBit = 0;
        return QM_OK;
    }
    if (m == "setbankstate") {
        if (n >= 1 && IntOf(a[0]) == 2 && g.started) QueueLabel(g, "银行服务暂未开放");
        return QM_OK;
    }
    // Ends the session but not the object, which lives until its last Release. Account, scale and
    // seats stay as they were.
    if (m == "initexit") {
        g.started = false;
        g.queue.clear();
        g.scoreReady = false;
        return QM_OK;
    }
    if (m == "initshownext" || m == "showgif" || m == "fixbuffpos" || m == "initshowend" || m == "updatamyprop")
        return QM_OK; // the client draws everything itself; nothing of ours is on the screen
    return QM_E_UNKNOWN_MEMBER;
}

void AddRef(qm_dispatch* self) {
    ++reinterpret_cast<Gembox*>(self)->refs;
}

// The last reference deletes the object, so the caller must not use the pointer after giving up
// its own.
void Release(qm_dispatch* self) {
    auto* g = reinterpret_cast<Gembox*>(self);
    if (--g->refs == 0) delete g;
}

int32_t Invoke(qm_dispatch* self, const char* member, qm_variant* const* args, int32_t argc, qm_variant* result,
               qm_error* error) {
    // No C++ exception may cross into the host through this interface. Strings and the queue can
    // throw when memory runs out, so every exception ends here and is reported as error 7.
    try {
        const int32_t rc = Dispatch(*reinterpret_cast<Gembox*>(self), Fold(member), args, argc, result);
        // Members only return the failure code; the error text is set here, the same for too few
        // arguments and for a failed array call.
        if (rc == QM_E_FAILED) gHost->set_error(error, 450, "Wrong number of arguments or invalid property assignment");
        return rc;
    } catch (...) {
        gHost->set_error(error, 7, "Out of memory");
        return QM_E_FAILED;
    }
}

const qm_dispatch_vtbl kVtbl = {AddRef, Release, Invoke};
const char* const kProgIds[] = {kProgId, nullptr};

} // namespace

extern "C" __attribute__((visibility("default"))) qm_dispatch*
qm_plugin_entry(uint32_t host_abi_version, const qm_host_api* host, const char* prog_id, qm_plugin_info* info) {
    // Filled before the checks, so a host that is refused can still read the version and the
    // component names.
    if (info) {
        info->abi_version = QM_PLUGIN_ABI_VERSION;
        info->prog_ids = kProgIds;
    }
    // The size test makes sure the host's table holds every entry this plug-in was built to call;
    // a larger table is accepted.
    if (host_abi_version != QM_PLUGIN_ABI_VERSION || !host || host->abi_version != QM_PLUGIN_ABI_VERSION ||
        host->size < sizeof(qm_host_api))
        return nullptr;
    gHost = host;
    // The component name is matched without regard to case. A null name creates nothing, but the
    // info above has been filled by then.
    if (!prog_id || Fold(prog_id) != Fold(kProgId)) return nullptr;
    auto* g = new (std::nothrow) Gembox;
    if (!g) return nullptr;
    g->base.vtbl = &kVtbl;
    return &g->base;
}

// Writes the seed corpora of the fuzz targets (tests/fuzz/corpus/<target>/): the simulator's own packets of a hand
// after the deal, the malformed packets of its bad-packets scenario and the packets of the tests' fixtures, and
// small samples of the other inputs. Run by hand after a protocol change: fuzz_seeds <corpus folder>.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bad_input/seated_client.h"
#include "platform/core/resources.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
std::filesystem::path gRoot;

void Put(const std::string& target, const std::string& name, const Bytes& bytes) {
    const auto dir = gRoot / target;
    std::filesystem::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
void Put(const std::string& target, const std::string& name, const std::string& text) {
    Put(target, name, Bytes(text.begin(), text.end()));
}
Bytes Join(const std::vector<tablesim::Packet>& packets, std::size_t from, std::size_t n) {
    Bytes out;
    for (std::size_t i = from; i < packets.size() && i < from + n; ++i)
        out.insert(out.end(), packets[i].begin(), packets[i].end());
    return out;
}
void Packets() {
    // What the simulator sends in the hand after the client sat down, eight packets a seed.
    qm::bad_input::SeatedClient s;
    if (!s.SitDown(1, true)) std::fprintf(stderr, "fuzz_seeds: the client did not sit down\n");
    const std::size_t seated = s.toClient.size();
    s.RunFor(90000);
    for (std::size_t i = seated, n = 0; i < s.toClient.size() && n < 12; i += 8, ++n)
        Put("fuzz_packets", "hand-" + std::to_string(n), Join(s.toClient, i, 8));
    // The seating and the deal themselves, as they come again after a reconnect.
    Put("fuzz_packets", "seating", Join(s.toClient, 0, 16));
    std::vector<tablesim::Packet> bad;
    for (const tablesim::BadPacket& b : tablesim::BuildBadPackets(1, 2))
        bad.push_back(b.packet);
    Put("fuzz_packets", "bad-packets", Join(bad, 0, bad.size()));
    Bytes freeze;
    for (const Bytes& p : qm::bad_input::FreezePackets())
        freeze.insert(freeze.end(), p.begin(), p.end());
    Put("fuzz_packets", "new-hand-draw-inside-discard", freeze);
}

void Socks5() {
    // First byte: credentials or not; then chunks (a 16-bit length, the bytes, a pause in 10 ms steps).
    auto chunk = [](Bytes b, std::uint8_t pause) {
        Bytes out = {static_cast<std::uint8_t>(b.size() & 0xFF), static_cast<std::uint8_t>(b.size() >> 8)};
        out.insert(out.end(), b.begin(), b.end());
        out.push_back(pause);
        return out;
    };
    auto seed = [&](const std::string& name, std::uint8_t creds, std::vector<Bytes> chunks) {
        Bytes out = {creds};
        for (Bytes& c : chunks) {
            const Bytes one = chunk(c, 5);
            out.insert(out.end(), one.begin(), one.end());
        }
        Put("fuzz_socks5", name, out);
    };
    const Bytes ipv4 = {5, 0, 0, 1, 10, 0, 0, 1, 0x23, 0x28};
    seed("no-auth", 0, {{5, 0}, ipv4});
    seed("auth", 1, {{5, 2}, {1, 0}, ipv4});
    seed("auth-refused", 1, {{5, 2}, {1, 1}});
    seed("method-refused", 0, {{5, 0xFF}});
    seed("domain-reply", 0, {{5, 0}, {5, 0, 0, 3, 9, 'l', 'o', 'c', 'a', 'l', 'h', 'o', 's', 't', 0x23, 0x28}});
    seed("ipv6-reply", 0, {{5, 0}, {5, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0x23, 0x28}});
    seed("connect-refused", 0, {{5, 0}, {5, 5, 0, 1, 0, 0, 0, 0, 0, 0}});
    Bytes all = {5, 0, 5, 0, 0, 1, 10, 0, 0, 1, 0x23, 0x28};
    const Bytes chat = qm::bad_input::Packet272({0, 0, 0, 19, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'h', 'i'});
    all.insert(all.end(), chat.begin(), chat.end());
    seed("replies-and-game-bytes", 0, {all});
}

void HallMessages() {
    // Records: a pick (below 200: one of the hall's four commands), two 32-bit words, a pause in 20 ms steps.
    Put("fuzz_hall_messages", "query", Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 5});
    Put("fuzz_hall_messages", "leave-if-idle", Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 5});
    Put("fuzz_hall_messages", "leave-then-connect",
        Bytes{2, 0, 0, 0, 0, 0, 0, 0, 0, 20, 3, 0, 0, 0, 0, 0, 0, 0, 0, 50});
    // WM_SYSCOMMAND with SC_MINIMIZE, then WM_CLOSE.
    Put("fuzz_hall_messages", "system-commands",
        Bytes{200, 0x12, 0x01, 0x20, 0xF0, 0, 0, 0, 0, 0, 0, 5, 200, 0x10, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 5});
}

void CommandLines() {
    Put("fuzz_command_line", "direct", "me$pw$127.0.0.1$9000$room$0$$0$$$0$Ombrel山庄$$0$0$");
    Put("fuzz_command_line", "proxy", "me$pw$10.0.0.1$9000$room$5$127.0.0.1$1080$user$secret$0$Ombrel山庄$$0$0$");
    Put("fuzz_command_line", "branded", "玩家$pw$127.0.0.1$9000$大厅 1$0$$0$$$1$Hall$Caption$1$7$");
    Put("fuzz_command_line", "watch", "me$pw$127.0.0.1$9000$room$0$$0$$$0$Ombrel山庄$$0$0$ 12345");
    Put("fuzz_command_line", "short", "me$pw$127.0.0.1$9$room$3$");
}

void Ini() {
    Put("fuzz_ini", "chat.txt", "[chat]\r\nnum=3\r\n1=第一句\r\n2= \"quoted\" \r\n3=third\r\n");
    Put("fuzz_ini", "info.qv",
        "[0]\r\nName0=alice\r\nPic0=3\r\nCount0=2\r\nLine0_0=自摸 2番\r\nLine0_1=庄家\r\nColour0=255\r\n"
        "[1]\r\nName0=bob\r\n");
    Put("fuzz_ini", "duplicates", "k=outside\r\n[A]\r\nk=1\r\nK=2\r\n[a]\r\nk=3\r\n[broken\r\n=novalue\r\n");
}

void Pictures() {
    // A few of the program's own pictures (tiles, a button, the compass) and the smallest of each format.
    for (int id : {101, 108, 201, 401, 500})
        if (plat::HasResource(id, "GIF")) {
            const auto b = plat::LoadResData(id, "GIF");
            Put("fuzz_pictures", "resource-" + std::to_string(id), Bytes(b.begin(), b.end()));
        }
    Put("fuzz_pictures", "gif-1x1",
        Bytes{'G', 'I',  'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0xFF, 0xFF, 0,   0,
              0,   0x2C, 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 0x44, 0x01, 0,    0x3B});
    Bytes bmp(54 + 16, 0);
    const std::uint8_t head[] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40,
                                 0,   0,   0,  2, 0, 0, 0, 2, 0, 0, 0,  1, 0, 24};
    std::copy(std::begin(head), std::end(head), bmp.begin());
    Put("fuzz_pictures", "bmp-2x2", bmp);
}

void PluginReturns() {
    // Per call: a verdict byte (below 240: an answer), the result, then a few writes into the arguments.
    Put("fuzz_plugin_returns", "starts", Bytes{0, 1, 1, 0, 0, 1, 1, 0});
    Put("fuzz_plugin_returns", "starts-with-chests",
        Bytes{0, 1, 1, 0,    0, 1,   1,   2,   8,   3,   5,   0, 2, 0, 100, 0,    0,    0, 200,  0,    0,
              0, 6, 6, 35,   0, 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0,   0x80, 0,    0, 0xFF, 0xFF, 0xFF,
              0, 0, 0, 0x2C, 0, 0,   0,   0,   1,   0,   1,   0, 0, 2, 2,   0x44, 0x01, 0, 0x3B});
    Put("fuzz_plugin_returns", "fails", Bytes{250});
    Put("fuzz_plugin_returns", "queue-texts", Bytes{0, 1, 1, 0, 0, 1, 1, 0, 0, 5, 20, 0, 'a', '|', 'b', '|', 'c', 0});
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
        return 2;
    }
    gRoot = argv[1];
    Packets();
    Socks5();
    HallMessages();
    CommandLines();
    Ini();
    Pictures();
    PluginReturns();
    return 0;
}

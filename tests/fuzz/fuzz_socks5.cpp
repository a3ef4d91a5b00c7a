// The SOCKS5 proxy's replies (and whatever follows them) to a client connecting through it, with and without a
// user name and password: the handshake buffer, the reply parsers, the tunnel and the game bytes behind it.
#include <cstddef>
#include <cstdint>

#include "bad_input/seated_client.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 16384) return -1;
    qm::fuzz::Input in(data, size);
    qm::bad_input::SeatedClient s;
    std::string line = s.ProxyLine();
    if (in.Byte() & 1) {
        // With credentials: fields 9 and 10.
        const std::string plain = "$$$0$";
        line.replace(line.find(plain), plain.size(), "$user$secret$0$");
    }
    if (!s.Start(line)) return 0;
    std::size_t greeting = 0;
    s.Run(
        [&] {
            greeting += s.TakeRaw().size();
            return greeting >= 3;
        },
        12000);
    // The replies in the chunks the input asks for, each after a step of the loop.
    while (!in.Empty() && !s.Ended() && !s.Stuck()) {
        s.Write(in.Bytes(2048));
        s.RunFor(in.Byte() * 10);
    }
    s.RunFor(3000);
    if (s.Stuck()) qm::fuzz::Frozen("the proxy handshake");
    return 0;
}

// The server's byte stream into a client seated mid-hand with its fourteen tiles, through the socket, the receive
// ring, the scheduler's receive step and the dispatcher. A crash, a sanitizer report, a leak or a client stuck in
// one of its waits is a finding; the client ending (a table closed, a refused session) is not.
#include <cstddef>
#include <cstdint>

#include "bad_input/seated_client.h"
#include "fuzz/fuzz_input.h"

namespace {
// 64 packets: beyond that a run says nothing new and only costs time.
constexpr std::size_t kMaxBytes = 64 * tablesim::kPacketSize;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxBytes) return -1;
    qm::bad_input::SeatedClient s;
    if (!s.SitDown()) qm::fuzz::Frozen("sitting down");
    s.Write(data, size);
    s.Run([&] { return s.AllTaken(); }, 60000);
    if (!s.Stuck()) s.RunFor(3000);
    if (s.Stuck()) qm::fuzz::Frozen("taking the packets");
    return 0;
}

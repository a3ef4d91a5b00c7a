// Window messages posted to a seated client's main window by the hall (or by anyone findable by the same user):
// the hall's four commands and any other message with any words, at any pace.
#include <cstddef>
#include <cstdint>

#include "bad_input/seated_client.h"
#include "fuzz/fuzz_input.h"
#include "link/hall_link.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return -1;
    qm::fuzz::Input in(data, size);
    qm::bad_input::SeatedClient s;
    if (!s.SitDown()) qm::fuzz::Frozen("sitting down");
    const unsigned hallCommands[] = {qm::HallMsgQueryState, qm::HallMsgLeaveIfIdle, qm::HallMsgLeave,
                                     qm::HallMsgConnect};
    for (int n = 0; n < 64 && !in.Empty() && !s.Ended() && !s.Stuck(); ++n) {
        const std::uint8_t pick = in.Byte();
        const unsigned msg = pick < 200 ? hallCommands[pick % 4] : in.Word();
        const long wParam = static_cast<std::int32_t>(in.Long());
        const long lParam = static_cast<std::int32_t>(in.Long());
        const plat::Hwnd to = s.windows->FindWindow(s.C().mainForm->Caption());
        if (to != 0) s.windows->PostMessage(to, msg, wParam, lParam);
        s.RunFor(in.Byte() * 20);
    }
    s.RunFor(3000);
    if (s.Stuck()) qm::fuzz::Frozen("hall messages");
    return 0;
}

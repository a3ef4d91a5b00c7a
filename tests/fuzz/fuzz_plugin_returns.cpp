// What the item plug-in hands back: the results and the by-reference arguments of every member the client calls,
// any type, array shape, string or picture, from the start (Initdll, GetBaoInfo) through the scheduler's polling of
// its queue and a played hand. The component is an object of this target behind the plug-in boundary, as a
// module's would be; its answers come from the fuzzer's bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bad_input/seated_client.h"
#include "fuzz/fuzz_input.h"
#include "platform/io/plugin_abi.h"
#include "platform/io/plugin_host.h"
#include "settle/prop_bridge.h"

namespace {

const qm_host_api& Host() {
    return plat::PluginHost::HostApi();
}

// Writes one value the input chooses into the variable.
void Answer(qm::fuzz::Input& in, qm_variant* v) {
    const qm_host_api& h = Host();
    switch (in.Byte() % 9) {
    case 0:
        h.set_empty(v);
        break;
    case 1:
        h.set_int(v, QM_VT_BOOLEAN, (in.Byte() & 1) ? -1 : 0);
        break;
    case 2:
        h.set_int(v, QM_VT_INTEGER, static_cast<std::int16_t>(in.Word()));
        break;
    case 3:
        h.set_int(v, QM_VT_LONG, static_cast<std::int32_t>(in.Long()));
        break;
    case 4: {
        const std::uint64_t bits =
            static_cast<std::uint64_t>(in.Long()) | (static_cast<std::uint64_t>(in.Long()) << 32);
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        h.set_real(v, (in.Byte() & 1) ? QM_VT_SINGLE : QM_VT_DOUBLE, d);
        break;
    }
    case 5: {
        const std::string s = in.Text(300);
        h.set_string(v, s.data(), s.size());
        break;
    }
    case 6: {
        const auto b = in.Bytes(4096);
        h.set_picture(v, b.data(), b.size());
        break;
    }
    default: {
        // An array of some shape, filled element by element.
        const std::int32_t types[] = {QM_VT_BYTE, QM_VT_INTEGER, QM_VT_LONG, QM_VT_DOUBLE, QM_VT_STRING};
        const std::int32_t type = types[in.Byte() % 5];
        const std::int32_t dims = 1 + (in.Byte() & 1);
        const std::int32_t lbound[2] = {static_cast<std::int8_t>(in.Byte()) % 4,
                                        static_cast<std::int8_t>(in.Byte()) % 4};
        const std::int32_t count[2] = {in.Byte() % 20, dims == 2 ? in.Byte() % 5 : 1};
        if (h.set_array(v, type, dims, lbound, count) != QM_OK) break;
        for (std::int32_t j = 0; j < count[1]; ++j)
            for (std::int32_t i = 0; i < count[0] && !in.Empty(); ++i) {
                if (type == QM_VT_STRING) {
                    const std::string s = in.Text(40);
                    h.set_elem_string(v, lbound[0] + i, lbound[1] + j, s.data(), s.size());
                } else if (type == QM_VT_DOUBLE) {
                    h.set_elem_real(v, lbound[0] + i, lbound[1] + j, static_cast<std::int32_t>(in.Long()) / 7.0);
                } else {
                    h.set_elem_int(v, lbound[0] + i, lbound[1] + j, static_cast<std::int32_t>(in.Long()));
                }
            }
        break;
    }
    }
}

struct FuzzComponent {
    qm_dispatch base;
    qm::fuzz::Input* in = nullptr;
};

std::int32_t Invoke(qm_dispatch* self, const char*, qm_variant* const* args, std::int32_t argc, qm_variant* result,
                    qm_error* error) {
    qm::fuzz::Input& in = *reinterpret_cast<FuzzComponent*>(self)->in;
    const std::uint8_t how = in.Byte();
    if (how >= 250) {
        Host().set_error(error, 5, "failed");
        return QM_E_FAILED;
    }
    if (how >= 240) return QM_E_UNKNOWN_MEMBER;
    Answer(in, result);
    // Then writes into the arguments it picks, as a member filling its by-reference parameters does.
    for (int n = in.Byte() % 4; n > 0 && argc > 0 && !in.Empty(); --n)
        Answer(in, args[in.Byte() % argc]);
    return QM_OK;
}
void Nothing(qm_dispatch*) {}
const qm_dispatch_vtbl kVtbl = {Nothing, Nothing, Invoke};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 32768) return -1;
    qm::fuzz::Input in(data, size);
    FuzzComponent component{{&kVtbl}, &in};
    qm::bad_input::SeatedClient s;
    if (!s.SitDown()) qm::fuzz::Frozen("sitting down");
    qm::Client& c = s.C();
    c.prop.PropPlugin = std::make_shared<plat::PluginObject>(&component.base, nullptr);
    bool ok = false;
    try {
        ok = qm::InitProp(c);
    } catch (const plat::ProcessEnded&) {
        return 0;
    }
    (void)ok;
    // The scheduler polls the queue and the hand goes on: the time-out move, the keep-alive, the plug-in's notices.
    s.RunFor(8000);
    if (s.Stuck()) qm::fuzz::Frozen("the plug-in's answers");
    s.client.reset(); // before the component's input goes
    return 0;
}

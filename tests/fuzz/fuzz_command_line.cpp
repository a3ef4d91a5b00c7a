// The hall's command line, as any program of the user could start the client with it. The addresses are pinned
// to this machine (the fuzzer must not reach out to the network or ask a name server); everything else, including
// a port or a proxy type that is not a number, is the fuzzer's.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bad_input/seated_client.h"
#include "fuzz/fuzz_input.h"

namespace {

bool IsPort(const std::string& s) {
    if (s.empty() || s.size() > 5) return false;
    for (char ch : s)
        if (ch < '0' || ch > '9') return false;
    const long v = std::stol(s);
    return v >= 1 && v <= 65535;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 2048) return -1;
    qm::bad_input::SeatedClient s;
    std::string line(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t at; (at = line.find('$', from)) != std::string::npos; from = at + 1)
        fields.push_back(line.substr(from, at - from));
    const std::string tail = line.substr(from);
    const std::string port = std::to_string(s.Port());
    for (std::size_t host : {2u, 6u})
        if (fields.size() > host) fields[host] = "127.0.0.1";
    for (std::size_t p : {3u, 7u})
        if (fields.size() > p && IsPort(fields[p])) fields[p] = port;
    line.clear();
    for (const std::string& f : fields)
        line += f + "$";
    line += tail;
    if (!s.Start(line)) return 0;
    s.RunFor(5000);
    if (s.Stuck()) qm::fuzz::Frozen("starting");
    return 0;
}

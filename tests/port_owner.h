// Whether a given process listens on a loopback TCP port. A helper server started on a port picked beforehand may
// lose the port to another process; connecting to the port cannot tell whose server answered, this can.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace qmtest {

inline bool ListensOn(pid_t pid, int port) {
    namespace fs = std::filesystem;
    const fs::path proc = fs::path("/proc") / std::to_string(pid);
    std::set<std::string> sockets;
    std::error_code ec;
    for (fs::directory_iterator it(proc / "fd", ec), end; !ec && it != end; it.increment(ec)) {
        char target[PATH_MAX];
        const ssize_t n = ::readlink(it->path().c_str(), target, sizeof target - 1);
        if (n <= 0) continue;
        const std::string t(target, static_cast<std::size_t>(n));
        if (t.rfind("socket:[", 0) == 0 && t.back() == ']') sockets.insert(t.substr(8, t.size() - 9));
    }
    if (sockets.empty()) return false;
    std::ifstream tcp(proc / "net" / "tcp");
    std::string line;
    std::getline(tcp, line); // the heading
    while (std::getline(tcp, line)) {
        // sl local rem st tx:rx tr:when retrnsmt uid timeout inode
        std::istringstream ss(line);
        std::string sl, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        if (!(ss >> sl >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode))
            continue;
        const std::size_t colon = local.find(':');
        if (colon == std::string::npos || state != "0A") continue; // 0A: listening
        if (std::stoi(local.substr(colon + 1), nullptr, 16) == port && sockets.count(inode)) return true;
    }
    return false;
}

} // namespace qmtest

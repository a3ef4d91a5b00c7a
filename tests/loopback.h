// A listening TCP socket on 127.0.0.1 at a free port, for the tests' stand-in servers.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qm::test {

// The socket (-1 when none could be made) and its port; `flags` as socket(2) takes them with the type.
inline int ListenOnLoopback(int& port, int flags = 0, int backlog = 4) {
    port = 0;
    const int fd = ::socket(AF_INET, SOCK_STREAM | flags, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(a.sin_port);
    return fd;
}

} // namespace qm::test

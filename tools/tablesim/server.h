// The simulated server on a loopback port: one client link at a time, packets reassembled from the byte stream,
// the readable log of every packet, and the slow-trickle mode that sends a few bytes at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "game.h"

namespace tablesim {

struct ServerOptions {
    int port = 0;            // 0: any free port (see portFile)
    std::string portFile;    // the port is written here once listening
    std::string logFile;     // the packet log, besides standard error
    bool hex = false;        // add each packet's bytes to the log
    bool quiet = false;      // nothing on standard error
    int trickleBytes = 0;    // >0: outgoing bytes go in chunks of this size ...
    int trickleMs = 20;      // ... this far apart
    int idleExitSeconds = 0; // >0: end when no client has been connected for this long
};

// Command line of the tablesim program; false with a message on a bad option. `help` is set for --help.
bool ParseCommandLine(const std::vector<std::string>& args, Options& game, ServerOptions& server, bool& help,
                      std::string& error);
std::string Usage();

// The packet as the log may show it: the credential of a login or reconnect login is replaced by '*' bytes.
Packet MaskCredential(const Packet& p);

class Server {
public:
    Server(Options game, ServerOptions options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    bool Listen(std::string& error);
    int Port() const { return port_; }
    // One round of waiting (at most timeoutMs) and work; false once the run is over.
    bool Step(int timeoutMs);
    // Runs until the game is over, the idle limit passes or `stop` becomes non-zero.
    int Run(volatile int* stop);
    Game& GetGame() { return game_; }
    bool Connected() const { return clientFd_ >= 0; }

private:
    std::uint64_t NowMs() const;
    void Log(const std::string& line);
    void Accept();
    void ReadClient();
    void WriteClient();
    void DropClient(const std::string& why);

    ServerOptions opt_;
    Game game_;
    std::chrono::steady_clock::time_point start_;
    int listenFd_ = -1;
    int port_ = 0;
    int clientFd_ = -1;
    std::vector<std::uint8_t> in_;
    std::deque<std::uint8_t> out_;
    bool closeWhenFlushed_ = false;
    std::uint64_t nextChunkAt_ = 0;
    std::uint64_t lastClientAt_ = 0;
    bool everConnected_ = false;
    std::FILE* logFile_ = nullptr;
};

} // namespace tablesim

/*
 * Runs the game behind a loopback TCP port, one client at a time, in a single thread around poll,
 * and parses the command line that configures both. Received bytes collect in in_ until a
 * fixed-size packet is whole and goes to game_; the game's callbacks append its answers to out_,
 * which WriteClient drains as the socket accepts them. A close asked for by the game is only a
 * flag until that queue is empty. Listen has to succeed before Run, which repeats Step until the
 * run ends or the stop flag is set.
 */
#include "server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace tablesim {

namespace {

// Base 0 lets strtol accept hex and octal too: 0x10 is 16 and 010 is 8. Trailing characters,
// overflow and values outside lo..hi fail, and out is written only on success, so a default held
// there survives a bad argument.
bool ToInt(const std::string& s, int& out, int lo, int hi) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old error would otherwise reject
    // a good number.
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 0);
    if (errno || *end || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

void SetNonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
}

} // namespace

// Works on a copy, so the game still gets the real bytes. Nonzero bytes become 0x2A and zeros
// stay, which is how the length remains visible.
Packet MaskCredential(const Packet& p) {
    Packet q = p;
    // The login and the reconnect login carry the credential in 32-259; the log keeps only its length.
    if (q[2] == 0 && (q[3] == kCmdLogin || q[3] == kCmdReconnect))
        for (std::size_t i = 32; i < 260; ++i)
            q[i] = q[i] ? 0x2A : 0;
    return q;
}

namespace {} // namespace

// The item prize is spliced in from its constant, but the other defaults and ranges are typed into
// the text, so a change to the options or to ParseCommandLine has to be repeated here.
std::string Usage() {
    return "usage: tablesim [options]\n"
           "  --port N              loopback port (0: any free port; default 0)\n"
           "  --port-file FILE      write the port here once listening\n"
           "  --log FILE            write the packet log here too\n"
           "  --hex                 add the bytes of every packet to the log\n"
           "  --quiet               no log on standard error\n"
           "  --seed N              random seed (default 1)\n"
           "  --seat N              the client's seat index 0..3 (default 0)\n"
           "  --turn-seconds N      turn countdown (default 8)\n"
           "  --guard-seconds N     end a silent client's turn or claim after N s (default turn + 12, min 20)\n"
           "  --timeout-limit N     own time-outs before the boss key (default 3)\n"
           "  --bot-delay MS        a bot's thinking time (default 700)\n"
           "  --gap MS              spacing of scripted packets (default 120)\n"
           "  --peng PCT, --kong PCT  how often bots claim (default 60, 80)\n"
           "  --wall-reserve N      tiles left when the hand is drawn (default 14)\n"
           "  --max-draws N         draw the hand after N draws in play (default: no limit)\n"
           "  --hands N             end the run after N hands and the client's ready (default: no end)\n"
           "  --first-ready-wait MS start the first hand without the client's ready (default 20000, -1 never)\n"
           "  --ready-delay MS      the bots' ready after a hand (default 1500)\n"
           "  --idle-exit S         end when no client has been connected for S seconds\n"
           "  --trickle BYTES[:MS]  send a few bytes at a time (default 20 ms apart)\n"
           "  --drop-after N        with drop-mid-hand: discards before the link drops (default 6)\n"
           "  --phrase SEAT[:N]     the bot at SEAT says built-in quick phrase N (1..15 but 4; default 5) after\n"
           "                        its first discard of every hand\n"
           "  --soak S[:R]          after the login, R (default 5, at most 20) mutated packets a second for\n"
           "                        S seconds, then the end of a drawn hand and, on the client's ready, a\n"
           "                        valid hand (the soak counts as the first of --hands)\n"
           "  --scenario LIST       comma-separated: refuse-login, start-failed, drop-before-login,\n"
           "                        drop-mid-hand, refuse-reconnect, close-table, user-left,\n"
           "                        dealer-decision, bad-packets, trickle,\n"
           "                        items (the table allows the item plug-in; each hand ends with an item\n"
           "                        score that gives the client's seat " +
           std::to_string(kItemPrize) +
           " coins),\n"
           "                        watch (the client watches the --seat, which a bot plays; its user id is\n"
           "                        10000 + the seat)\n";
}

// Options are stored as they are read, so after a false return both structs may be partly filled
// and only error is meaningful. A repeated option overrides the earlier one. Help does not stop
// the parsing, so a bad argument after it still fails.
bool ParseCommandLine(const std::vector<std::string>& args, Options& game, ServerOptions& server, bool& help,
                      std::string& error) {
    help = false;
    int dropAfter = 6;
    bool dropMidHand = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like, even one that starts with dashes. It
        // advances i, but a stays bound to the option itself, so error messages still name the
        // right one.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        auto number = [&](int& out, int lo, int hi) {
            std::string v;
            if (!value(v)) return false;
            if (!ToInt(v, out, lo, hi)) {
                error = a + ": not a number in " + std::to_string(lo) + ".." + std::to_string(hi) + ": " + v;
                return false;
            }
            return true;
        };
        int n = 0;
        std::string v;
        if (a == "--help" || a == "-h") {
            help = true;
        } else if (a == "--port") {
            if (!number(server.port, 0, 65535)) return false;
        } else if (a == "--port-file") {
            if (!value(server.portFile)) return false;
        } else if (a == "--log") {
            if (!value(server.logFile)) return false;
        } else if (a == "--hex") {
            server.hex = true;
        } else if (a == "--quiet") {
            server.quiet = true;
        } else if (a == "--seed") {
            // The upper bound is the largest int, because ToInt delivers an int before the value
            // becomes unsigned.
            if (!number(n, 0, 0x7FFFFFFF)) return false;
            game.seed = static_cast<std::uint32_t>(n);
        } else if (a == "--seat") {
            if (!number(game.humanSeat, 0, 3)) return false;
        } else if (a == "--turn-seconds") {
            if (!number(game.turnSeconds, 1, 30)) return false;
        } else if (a == "--guard-seconds") {
            // The lower bound is 1: the automatic guard time, stored as 0, is had only by leaving
            // the option out.
            if (!number(game.guardSeconds, 1, 600)) return false;
        } else if (a == "--timeout-limit") {
            if (!number(game.timeoutLimit, 0, 255)) return false;
        } else if (a == "--bot-delay") {
            if (!number(game.botDelayMs, 0, 60000)) return false;
        } else if (a == "--gap") {
            if (!number(game.gapMs, 0, 10000)) return false;
        } else if (a == "--peng") {
            if (!number(game.pengPercent, 0, 100)) return false;
        } else if (a == "--kong") {
            if (!number(game.kongPercent, 0, 100)) return false;
        } else if (a == "--wall-reserve") {
            if (!number(game.wallReserve, 0, 80)) return false;
        } else if (a == "--max-draws") {
            if (!number(game.maxDraws, 0, 200)) return false;
        } else if (a == "--hands") {
            if (!number(game.hands, 0, 100000)) return false;
        } else if (a == "--first-ready-wait") {
            if (!number(game.firstReadyWaitMs, -1, 3600000)) return false;
        } else if (a == "--ready-delay") {
            if (!number(game.readyDelayMs, 0, 60000)) return false;
        } else if (a == "--idle-exit") {
            if (!number(server.idleExitSeconds, 0, 86400)) return false;
        } else if (a == "--drop-after") {
            if (!number(dropAfter, 0, 200)) return false;
        } else if (a == "--phrase") {
            if (!value(v)) return false;
            const std::size_t colon = v.find(':');
            int number = 5;
            // Without a colon, substr with npos takes the whole text as the seat, and the phrase
            // stays 5. For 2:7 the seat is 2 and the phrase 7; the range test runs before the
            // phrase lookup.
            if (!ToInt(v.substr(0, colon), game.phraseSeat, 0, 3) ||
                (colon != std::string::npos &&
                 (!ToInt(v.substr(colon + 1), number, 1, 15) || !IsQuickPhraseNumber(number)))) {
                error = "--phrase: SEAT[:N] with a seat 0..3 and a phrase 1..15 but 4: " + v;
                return false;
            }
            game.phraseNumber = number;
        } else if (a == "--trickle") {
            if (!value(v)) return false;
            std::string bytes = v.substr(0, v.find(':'));
            if (!ToInt(bytes, server.trickleBytes, 1, 272) ||
                (v.find(':') != std::string::npos && !ToInt(v.substr(v.find(':') + 1), server.trickleMs, 0, 10000))) {
                error = "--trickle: BYTES[:MS] with 1..272 bytes: " + v;
                return false;
            }
        } else if (a == "--soak") {
            if (!value(v)) return false;
            const std::size_t colon = v.find(':');
            if (!ToInt(v.substr(0, colon), game.soakSeconds, 1, 600) ||
                (colon != std::string::npos && !ToInt(v.substr(colon + 1), game.soakRate, 1, 20))) {
                error = "--soak: SECONDS[:RATE] with 1..600 seconds and 1..20 packets a second: " + v;
                return false;
            }
        } else if (a == "--scenario") {
            if (!value(v)) return false;
            std::size_t pos = 0;
            // For "watch,items" the comma at 5 gives "watch" and moves pos to 6; the second pass
            // finds no comma, takes "items" and sets pos to 12, past the size of 11, which ends
            // the loop. Empty names, as from a trailing comma, are skipped.
            while (pos <= v.size()) {
                std::size_t comma = v.find(',', pos);
                std::string s = v.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
                pos = comma == std::string::npos ? v.size() + 1 : comma + 1;
                if (s.empty()) continue;
                // This scenario and start-failed write the same field, so the later of the two
                // wins.
                if (s == "refuse-login")
                    game.loginResult = 3;
                else if (s == "start-failed")
                    game.loginResult = kLoginStartFailed;
                else if (s == "drop-before-login")
                    game.dropBeforeLogin = true;
                else if (s == "drop-mid-hand")
                    dropMidHand = true;
                else if (s == "refuse-reconnect")
                    game.refuseReconnect = true;
                else if (s == "close-table")
                    game.closeTable = true;
                else if (s == "user-left")
                    game.userLeft = true;
                else if (s == "dealer-decision")
                    game.dealerDecision = true;
                else if (s == "bad-packets")
                    game.badPackets = true;
                else if (s == "watch")
                    game.watch = true;
                else if (s == "items")
                    game.items = true;
                else if (s == "trickle") {
                    // Keeps a chunk size already given with --trickle; a --trickle further along
                    // the command line replaces the 7.
                    if (server.trickleBytes == 0) server.trickleBytes = 7;
                } else {
                    error = "unknown scenario: " + s;
                    return false;
                }
            }
        } else {
            error = "unknown option: " + a;
            return false;
        }
    }
    // Applied after the loop so that --drop-after and the scenario may come in either order.
    // Without the scenario the number has no effect.
    if (dropMidHand) game.dropAfterDiscards = dropAfter;
    // Also left until the end, since --seat, --phrase and the watch scenario can each change the
    // answer. When watching, a bot plays the client's seat, so the phrase is allowed there.
    if (game.phraseSeat >= 0 && game.phraseSeat == game.humanSeat && !game.watch) {
        error = "--phrase: seat " + std::to_string(game.phraseSeat) + " is the client's, not a bot's";
        return false;
    }
    return true;
}

Server::Server(Options game, ServerOptions options)
    : opt_(std::move(options)),
      game_(std::move(game), Game::Sink{[this](const Packet& p) {
                                            // Sending only queues the packet. The socket is not
                                            // touched inside a game callback, so the link cannot
                                            // vanish while the game is in the middle of a step.
                                            if (opt_.hex) Log("    " + HexDump(p));
                                            out_.insert(out_.end(), p.begin(), p.end());
                                        },
                                        [this] { closeWhenFlushed_ = true; }, [this](const std::string& l) { Log(l); },
                                        [this](const Packet& p) {
                                            if (opt_.hex) Log("    " + HexDump(MaskCredential(p)));
                                        }}),
      start_(std::chrono::steady_clock::now()) {
    // If the file cannot be opened the pointer is null and Log skips it; the server runs on
    // without a file log.
    if (!opt_.logFile.empty()) logFile_ = std::fopen(opt_.logFile.c_str(), "w");
}

// Closes the descriptors directly instead of through DropClient, so the game is not called back
// during destruction.
Server::~Server() {
    if (clientFd_ >= 0) close(clientFd_);
    if (listenFd_ >= 0) close(listenFd_);
    if (logFile_) std::fclose(logFile_);
}

// Milliseconds since construction on a steady clock, so a change of the system time does not
// disturb the game's schedule. The game, the log stamps and the trickle pacing share this time
// base.
std::uint64_t Server::NowMs() const {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count());
}

void Server::Log(const std::string& line) {
    std::uint64_t t = NowMs();
    char stamp[32];
    // At 12345 ms the stamp is 12.345, with the seconds padded to six places so that the lines
    // align.
    std::snprintf(stamp, sizeof stamp, "[%6llu.%03llu] ", static_cast<unsigned long long>(t / 1000),
                  static_cast<unsigned long long>(t % 1000));
    if (!opt_.quiet) std::fprintf(stderr, "%s%s\n", stamp, line.c_str());
    if (logFile_) {
        std::fprintf(logFile_, "%s%s\n", stamp, line.c_str());
        // Flushed line by line, so the file can be followed live and keeps its last lines if the
        // process dies.
        std::fflush(logFile_);
    }
}

// On failure it leaves any socket it opened in listenFd_, which the destructor closes.
bool Server::Listen(std::string& error) {
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    int one = 1;
    // Allows a restart on the same port while connections of the previous run are still in
    // TIME_WAIT.
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(opt_.port));
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0 || listen(listenFd_, 4) < 0) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(opt_.port) + ": " + std::strerror(errno);
        return false;
    }
    // With port 0 the system picks a free one at bind, so the real number has to be read back
    // before it is reported.
    socklen_t len = sizeof addr;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // A pending connection can disappear between poll and accept; a blocking listener would then
    // stall the whole loop.
    SetNonBlocking(listenFd_);
    if (!opt_.portFile.empty()) {
        // Written whole under another name first, so that a reader never sees half a number.
        std::string tmp = opt_.portFile + ".tmp";
        {
            // The inner scope closes the stream, so the number is written out before the rename
            // makes the file visible.
            std::ofstream f(tmp, std::ios::trunc);
            f << port_ << "\n";
        }
        std::rename(tmp.c_str(), opt_.portFile.c_str());
    }
    Log("# listening on 127.0.0.1:" + std::to_string(port_));
    return true;
}

// The newest connection wins. The old client is dropped first, so the game sees OnDisconnect
// before OnConnect. The new socket is accepted before the old one is closed, so the two descriptor
// numbers differ, which Step relies on.
void Server::Accept() {
    int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    if (clientFd_ >= 0) DropClient("a new connection replaces it");
    int one = 1;
    // Sends small packets at once instead of letting the system merge them, which also helps
    // trickled chunks to travel separately.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    clientFd_ = fd;
    // Bytes or a close request left from a time without a client must not reach the new one. This
    // has to precede OnConnect, whose own packets would otherwise be wiped.
    in_.clear();
    out_.clear();
    closeWhenFlushed_ = false;
    everConnected_ = true;
    game_.OnConnect(NowMs());
}

// Does nothing when no client is connected. The descriptor and buffers are reset before
// OnDisconnect, so the game is called with the link already gone, and lastClientAt_ starts the
// idle-exit clock.
void Server::DropClient(const std::string& why) {
    if (clientFd_ < 0) return;
    Log("# link closed: " + why);
    close(clientFd_);
    clientFd_ = -1;
    in_.clear();
    out_.clear();
    closeWhenFlushed_ = false;
    lastClientAt_ = NowMs();
    game_.OnDisconnect(NowMs());
}

void Server::ReadClient() {
    std::uint8_t buf[4096];
    // Reads until the socket is empty, then cuts the bytes into packets below. One read may bring
    // part of a packet or several at once.
    for (;;) {
        ssize_t n = recv(clientFd_, buf, sizeof buf, 0);
        if (n > 0) {
            in_.insert(in_.end(), buf, buf + n);
            continue;
        }
        if (n == 0) {
            if (in_.size() % kPacketSize)
                Log("  ! the client closed with " + std::to_string(in_.size()) + " stray bytes");
            DropClient("the client closed the connection");
            return;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) DropClient(std::string("recv: ") + std::strerror(errno));
        break;
    }
    // With two and a half packets buffered, two are handed on and the half stays for the next
    // read. The offset lets the buffer be erased once instead of after each packet. After a recv
    // error clientFd_ is -1, so the loop is skipped.
    std::size_t used = 0;
    while (clientFd_ >= 0 && in_.size() - used >= kPacketSize) {
        Packet p;
        std::copy(in_.begin() + static_cast<std::ptrdiff_t>(used),
                  in_.begin() + static_cast<std::ptrdiff_t>(used + kPacketSize), p.begin());
        used += kPacketSize;
        game_.OnPacket(p, NowMs());
    }
    if (clientFd_ >= 0) in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(used));
}

void Server::WriteClient() {
    while (clientFd_ >= 0 && !out_.empty()) {
        std::size_t n = out_.size();
        if (opt_.trickleBytes > 0) {
            // Too early for the next chunk: the bytes stay queued and a later call sends them.
            if (NowMs() < nextChunkAt_) return;
            n = std::min<std::size_t>(n, static_cast<std::size_t>(opt_.trickleBytes));
        }
        n = std::min<std::size_t>(n, 65536);
        // The copy gives send one contiguous block, and the cap above bounds how much is copied
        // per call.
        std::vector<std::uint8_t> chunk(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(n));
        // A peer that has gone shows up as an error here rather than as a SIGPIPE.
        ssize_t sent = send(clientFd_, chunk.data(), chunk.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            // A full socket buffer is no failure: the bytes stay in out_, and Step asks poll to
            // report when there is room.
            if (errno != EAGAIN && errno != EWOULDBLOCK) DropClient(std::string("send: ") + std::strerror(errno));
            return;
        }
        // send may accept fewer bytes than offered, so only those are removed.
        out_.erase(out_.begin(), out_.begin() + sent);
        // One chunk per call. With 7 bytes every 20 ms, a 70-byte queue takes ten chunks with at
        // least 20 ms between them.
        if (opt_.trickleBytes > 0) {
            nextChunkAt_ = NowMs() + static_cast<std::uint64_t>(opt_.trickleMs);
            return;
        }
    }
    // Reached only once the queue is drained, so the last packets go out before the link is
    // closed. In trickle mode the final chunk returns above, and the next call arrives here.
    if (clientFd_ >= 0 && out_.empty() && closeWhenFlushed_) DropClient("closed by the table");
}

// One round of the loop: run what is due, write, sleep until something can happen, then handle it.
// Returns false when the server should end; timeoutMs is the longest sleep.
bool Server::Step(int timeoutMs) {
    std::uint64_t now = NowMs();
    game_.Advance(now);
    WriteClient();
    // A finished game still waits for its client to go, so queued packets can be delivered first.
    if (game_.Finished() && clientFd_ < 0) return false;
    // The idle limit counts from the last disconnect and applies only after a first client has
    // come, so a slow start does not end the server.
    if (opt_.idleExitSeconds > 0 && clientFd_ < 0 && everConnected_ &&
        NowMs() - lastClientAt_ >= static_cast<std::uint64_t>(opt_.idleExitSeconds) * 1000) {
        Log("# no client for " + std::to_string(opt_.idleExitSeconds) + " s: ending");
        return false;
    }
    int wait = timeoutMs;
    // Sleeps no longer than the game's next step: due 120 ms from now cuts a 1000 ms timeout to
    // 120, and an overdue step gives 0.
    if (auto due = game_.NextDue())
        wait = std::min<long long>(wait, *due > now ? static_cast<long long>(*due - now) : 0);
    if (opt_.trickleBytes > 0 && !out_.empty())
        wait = std::min<long long>(wait, nextChunkAt_ > now ? static_cast<long long>(nextChunkAt_ - now) : 0);
    // POLLOUT is requested only while bytes are queued; an idle socket is nearly always writable,
    // and poll would return at once each time.
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {clientFd_, static_cast<short>(POLLIN | (out_.empty() ? 0 : POLLOUT)), 0}};
    int nfds = clientFd_ >= 0 ? 2 : 1;
    int rc = poll(fds, static_cast<nfds_t>(nfds), std::max(wait, 0));
    // A signal makes poll return -1, which is treated like a timeout, so Run soon gets to test its
    // stop flag.
    if (rc > 0) {
        if (fds[0].revents & POLLIN) Accept();
        // If Accept has just replaced the client, these events belong to the old descriptor and
        // are ignored.
        if (nfds == 2 && clientFd_ == fds[1].fd) {
            // Hang-ups and errors go to ReadClient as well, where recv reports them and the client
            // is dropped; hence the second check of clientFd_ before writing.
            if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) ReadClient();
            if (clientFd_ >= 0 && (fds[1].revents & POLLOUT)) WriteClient();
        }
    }
    // Runs steps that fell due during the sleep and sends answers to packets just read, without
    // waiting for the next round.
    game_.Advance(NowMs());
    WriteClient();
    return true;
}

// A null stop means no outside stop. The 1000 ms timeout bounds how long a flag set without
// interrupting poll can go unnoticed. Both ways out return 0.
int Server::Run(volatile int* stop) {
    while (!(stop && *stop)) {
        if (!Step(1000)) return 0;
    }
    Log("# stopped");
    return 0;
}

} // namespace tablesim

// Window messages: the private directory, windows of this process, and a second process (io_window_peer) that
// finds this one by caption and answers.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/loop.h"
#include "platform/core/temp_dir.h"
#include "platform/io/window_link.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using plat::WindowLink;
namespace win = plat::win;

constexpr uid_t kNobody = 65534;
constexpr long kPeerSysCommandAnswer = 0x5151; // what io_window_peer returns for WM_SYSCOMMAND

struct Message {
    unsigned msg;
    long w, l;
    bool operator==(const Message&) const = default;
    friend void PrintTo(const Message& m, std::ostream* os) {
        *os << "{" << m.msg << ", " << m.w << ", " << m.l << "}";
    }
};

mode_t ModeOf(const fs::path& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 07777;
}

// ---- the private directory ----

TEST(WindowDirectory, IsCreatedPrivateAndRefusedWhenNotOurs) {
    qmtest::TempDir tmp;
    std::string why;

    const fs::path fresh = tmp / "fresh";
    EXPECT_TRUE(WindowLink::PreparePrivateDirectory(fresh, &why)) << why;
    EXPECT_EQ(ModeOf(fresh), 0700u);
    EXPECT_TRUE(WindowLink::PreparePrivateDirectory(fresh, &why)) << "an existing private directory is fine";

    const fs::path open = tmp / "open";
    fs::create_directory(open);
    ::chmod(open.c_str(), 0755);
    EXPECT_FALSE(WindowLink::PreparePrivateDirectory(open, &why));
    EXPECT_NE(why.find("open to other users"), std::string::npos) << why;

    const fs::path link = tmp / "link";
    fs::create_directory_symlink(fresh, link);
    EXPECT_FALSE(WindowLink::PreparePrivateDirectory(link, &why)) << "a symlink is not our directory";

    const fs::path file = tmp / "file";
    {
        std::FILE* f = std::fopen(file.c_str(), "w");
        std::fclose(f);
    }
    EXPECT_FALSE(WindowLink::PreparePrivateDirectory(file, &why));

    EXPECT_FALSE(WindowLink::PreparePrivateDirectory("relative/dir", &why));

    if (::geteuid() == 0) {
        const fs::path theirs = tmp / "theirs";
        fs::create_directory(theirs);
        ::chmod(theirs.c_str(), 0700);
        ASSERT_EQ(::chown(theirs.c_str(), kNobody, kNobody), 0);
        EXPECT_FALSE(WindowLink::PreparePrivateDirectory(theirs, &why));
        EXPECT_NE(why.find("another user"), std::string::npos) << why;
    }
}

TEST(WindowDirectory, AnUnsafeDirectoryMakesNothingFindable) {
    qmtest::TempDir tmp;
    ::chmod(tmp.Path().c_str(), 0777);
    plat::ManualClock clock;
    plat::Loop loop(clock);
    WindowLink link(loop, tmp.Path());
    EXPECT_FALSE(link.Available());
    EXPECT_EQ(link.CreateWindow("Hall", {}), 0);
    EXPECT_EQ(link.FindWindow("Hall"), 0);
    EXPECT_TRUE(fs::is_empty(tmp.Path()));
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(WindowDirectory, DefaultIsPerUserUnderTheRuntimeDirectory) {
    ScopedEnv noOverride("QM_WINDOW_DIR", nullptr);
    {
        ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/1234");
        EXPECT_EQ(WindowLink::DefaultDirectory(), fs::path("/run/user/1234/qmrox-windows"));
    }
    ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
    EXPECT_EQ(WindowLink::DefaultDirectory(), fs::path("/tmp/qmrox-windows-" + std::to_string(::geteuid())));
}

// ---- windows of this process ----

struct WindowTest : ::testing::Test {
    qmtest::TempDir tmp;
    fs::path dir = tmp / "windows";
    plat::ManualClock clock;
    plat::Loop loop{clock};
    WindowLink link{loop, dir};
    std::vector<Message> got;

    WindowTest() { loop.SetIoGraceMs(200); }
    plat::WndProc Recorder(long answer = 0) {
        return [this, answer](unsigned msg, long w, long l) -> long {
            got.push_back({msg, w, l});
            return answer;
        };
    }
};

TEST_F(WindowTest, FindsByCaptionAndPostsThroughTheLoop) {
    ASSERT_TRUE(link.Available()) << link.LastError();
    const plat::Hwnd hall = link.CreateWindow("游戏大厅 Hall", Recorder());
    ASSERT_NE(hall, 0);
    EXPECT_EQ(link.FindWindow("游戏大厅 Hall"), hall);
    EXPECT_EQ(link.FindWindow("游戏大厅 HALL"), hall) << "captions compare without regard to ASCII case";
    EXPECT_EQ(link.FindWindow("游戏大厅"), 0);

    EXPECT_TRUE(link.PostMessage(hall, 0x303, 0, 0));
    EXPECT_TRUE(got.empty()) << "a posted message waits for the loop";
    loop.Pump();
    EXPECT_EQ(got, (std::vector<Message>{{0x303, 0, 0}}));

    EXPECT_EQ(link.CreateWindow("游戏大厅 hall", {}), 0) << "one window per caption";
    link.DestroyWindow(hall);
    EXPECT_EQ(link.FindWindow("游戏大厅 Hall"), 0);
    EXPECT_FALSE(link.PostMessage(hall, 0x303, 0, 0));
    EXPECT_TRUE(fs::is_empty(dir)) << "a destroyed window leaves no socket behind";
}

TEST_F(WindowTest, ReplacedProcedureSeesMessagesAndChains) {
    const plat::Hwnd main = link.CreateWindow("Table", Recorder(7));
    std::vector<unsigned> seen;
    plat::WndProc old;
    old = link.SetWindowProc(main, [&](unsigned msg, long w, long l) -> long {
        seen.push_back(msg);
        if (msg == 0x400) return 0; // handled here
        return plat::CallWindowProc(old, msg, w, l);
    });
    ASSERT_TRUE(old);
    EXPECT_EQ(link.SendMessage(main, win::WM_SYSCOMMAND, win::SC_RESTORE, 0), 7);
    EXPECT_EQ(link.SendMessage(main, 0x400, 0, 0), 0);
    EXPECT_EQ(seen, (std::vector<unsigned>{win::WM_SYSCOMMAND, 0x400}));
    EXPECT_EQ(got, (std::vector<Message>{{win::WM_SYSCOMMAND, win::SC_RESTORE, 0}}));
    EXPECT_EQ(plat::CallWindowProc(plat::WndProc{}, 1, 2, 3), 0);
}

// A second link in this process reaches the window only through its socket, as another program would.
TEST_F(WindowTest, AnotherLinkReachesTheWindowThroughTheSocket) {
    auto window = std::make_unique<plat::MessageWindow>(link, "Hall", Recorder(42));
    ASSERT_NE(window->Handle(), 0);
    WindowLink other(loop, dir);
    const plat::Hwnd seen = other.FindWindow("Hall");
    ASSERT_NE(seen, 0);
    EXPECT_FALSE(other.IsOwnWindow(seen));
    EXPECT_TRUE(other.PostMessage(seen, 22, 0, 0));
    EXPECT_TRUE(other.PostMessage(seen, 0x465, 0, 0));
    ASSERT_TRUE(loop.RunUntil([&] { return got.size() == 2; }, 5000));
    EXPECT_EQ(got, (std::vector<Message>{{22, 0, 0}, {0x465, 0, 0}})) << "posted messages keep their order";

    window.reset();
    EXPECT_EQ(other.FindWindow("Hall"), 0);
    EXPECT_FALSE(other.PostMessage(seen, 22, 0, 0));
}

TEST_F(WindowTest, LongCaptionsGetAShortSocketName) {
    const std::string caption(300, 'x');
    const plat::Hwnd h = link.CreateWindow(caption, Recorder());
    ASSERT_NE(h, 0) << link.LastError();
    WindowLink other(loop, dir);
    EXPECT_NE(other.FindWindow(caption), 0);
    EXPECT_EQ(other.FindWindow(std::string(299, 'x')), 0);
    EXPECT_EQ(WindowLink::SocketName(caption).size(), WindowLink::SocketName(std::string(200, 'y')).size());
}

TEST(WindowRecord, RoundTripsAndRejectsForeignBytes) {
    const WindowLink::Record r{WindowLink::kSend, win::WM_SYSCOMMAND, win::SC_MINIMIZE, -5, 99};
    auto bytes = WindowLink::Encode(r);
    WindowLink::Record back;
    ASSERT_TRUE(WindowLink::Decode(bytes.data(), back));
    EXPECT_EQ(back.kind, r.kind);
    EXPECT_EQ(back.msg, r.msg);
    EXPECT_EQ(back.wParam, r.wParam);
    EXPECT_EQ(back.lParam, r.lParam);
    EXPECT_EQ(back.result, r.result);
    bytes[0] ^= 1;
    EXPECT_FALSE(WindowLink::Decode(bytes.data(), back)) << "wrong magic";
    bytes = WindowLink::Encode(WindowLink::Record{77, 1, 0, 0, 0});
    EXPECT_FALSE(WindowLink::Decode(bytes.data(), back)) << "unknown kind";
}

// ---- a second process ----

// io_window_peer started with its output on a pipe; killed and reaped when the test ends.
class Peer {
public:
    Peer(const fs::path& dir, const std::string& own, const std::string& peer, uid_t asUser = 0) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            if (asUser != 0 && (::setgid(asUser) != 0 || ::setuid(asUser) != 0)) ::_exit(126);
            const char* argv[] = {QM_WINDOW_PEER, dir.c_str(), own.c_str(), peer.c_str(), nullptr};
            ::execve(QM_WINDOW_PEER, const_cast<char* const*>(argv), environ);
            ::_exit(127);
        }
        ::close(out[1]);
        out_ = out[0];
    }
    ~Peer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
        if (out_ >= 0) ::close(out_);
    }
    // The next line the peer printed, "" when none came within a few real seconds.
    std::string NextLine() {
        while (true) {
            if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 5000) != 1) return {};
            char buf[256];
            ssize_t n = ::read(out_, buf, sizeof buf);
            if (n <= 0) return {};
            buffer_.append(buf, static_cast<std::size_t>(n));
        }
    }
    // Waits for the peer to end; its exit status.
    int Wait() {
        int status = 0;
        if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_) pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
};

TEST_F(WindowTest, TwoProcessesFindEachOtherAndTalkBothWays) {
    const std::string me = "QmTestTable-" + std::to_string(::getpid());
    const std::string hall = "QmTestHall-" + std::to_string(::getpid());
    ASSERT_NE(link.CreateWindow(me, Recorder()), 0) << link.LastError();
    Peer peer(dir, hall, me);
    ASSERT_EQ(peer.NextLine(), "ready");

    const plat::Hwnd h = link.FindWindow(hall);
    ASSERT_NE(h, 0);
    // This side posts; the peer answers with a post of its own.
    ASSERT_TRUE(link.PostMessage(h, win::WM_USER + 1, 0, 0));
    EXPECT_EQ(peer.NextLine(), "msg " + std::to_string(win::WM_USER + 1) + " 0 0");
    // The answer comes from another process that may be slow to get the processor: the manual clock must not
    // run out the wait while it is on its way (the grace is real time; the wait ends as soon as it arrives).
    loop.SetIoGraceMs(5000);
    ASSERT_TRUE(loop.RunUntil([&] { return !got.empty(); }, 5000));
    loop.SetIoGraceMs(200);
    EXPECT_EQ(got, (std::vector<Message>{{win::WM_USER + 2, 0, 0}}));

    // A sent restore returns once the peer's procedure has handled it, with its result.
    EXPECT_EQ(link.SendMessage(h, win::WM_SYSCOMMAND, win::SC_RESTORE, 0), kPeerSysCommandAnswer);
    EXPECT_EQ(peer.NextLine(),
              "msg " + std::to_string(win::WM_SYSCOMMAND) + " " + std::to_string(win::SC_RESTORE) + " 0");

    // Once the peer's process has ended its window is gone.
    ASSERT_TRUE(link.PostMessage(h, win::WM_CLOSE, 0, 0));
    const int status = peer.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(link.FindWindow(hall), 0);
    EXPECT_FALSE(link.PostMessage(h, win::WM_USER + 1, 0, 0));
    EXPECT_EQ(link.SendMessage(h, win::WM_SYSCOMMAND, win::SC_MINIMIZE, 0), 0);
}

TEST_F(WindowTest, KilledPeersWindowIsNotFound) {
    const std::string hall = "QmTestGone-" + std::to_string(::getpid());
    {
        Peer peer(dir, hall, "nobody-here");
        ASSERT_EQ(peer.NextLine(), "ready");
        EXPECT_NE(link.FindWindow(hall), 0);
    } // SIGKILL: the socket file stays, but nothing answers on it
    EXPECT_EQ(link.FindWindow(hall), 0);
    // A new window may take the caption over.
    EXPECT_NE(link.CreateWindow(hall, Recorder()), 0) << link.LastError();
}

// Root can reach another user's socket; the other user's window must drop what root sends, and root's side
// must not trust a window that another user made.
// Whether the other user can run the peer at all (a build folder under a private home cannot be reached).
bool OtherUserCanRunPeer() {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const bool ok = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 && ::access(QM_WINDOW_PEER, X_OK) == 0;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(WindowStranger, RecordsFromAnotherUserAreDropped) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
    if (!OtherUserCanRunPeer()) GTEST_SKIP() << "the peer program cannot be run by another user from here";
    qmtest::TempDir tmp;
    ::chmod(tmp.Path().c_str(), 0755);
    const fs::path theirDir = tmp / "nobody";
    fs::create_directory(theirDir);
    ::chmod(theirDir.c_str(), 0700);
    ASSERT_EQ(::chown(theirDir.c_str(), kNobody, kNobody), 0);

    const std::string caption = "QmTestStranger";
    Peer peer(theirDir, caption, "x", kNobody);
    ASSERT_EQ(peer.NextLine(), "ready");

    plat::ManualClock clock;
    plat::Loop loop(clock);
    const fs::path sock = theirDir / WindowLink::SocketName(caption);
    {
        // Our side does not take their socket for a window either, even when it is linked into our directory.
        qmtest::TempDir mine;
        WindowLink link(loop, mine.Path());
        ASSERT_TRUE(link.Available());
        fs::create_symlink(sock, mine / WindowLink::SocketName(caption));
        EXPECT_EQ(link.FindWindow(caption), 0);
    }

    // Writing the record by hand: the uid does not match, the connection is dropped unanswered. The peer may
    // close before our bytes arrive, so a refused send is as good as an ignored one.
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    std::strncpy(sa.sun_path, sock.c_str(), sizeof sa.sun_path - 1);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0) << std::strerror(errno);
    const auto bytes = WindowLink::Encode({WindowLink::kSend, win::WM_SYSCOMMAND, win::SC_RESTORE, 0, 0});
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0) {
        ASSERT_TRUE(errno == EPIPE || errno == ECONNRESET) << std::strerror(errno);
    } else {
        ASSERT_EQ(sent, static_cast<ssize_t>(bytes.size()));
    }
    // Our probe above was a stranger to them too: two records dropped, and nothing handled.
    std::string line;
    while ((line = peer.NextLine()) == "dropped 1") {
    }
    EXPECT_EQ(line, "dropped 2");
    char reply[WindowLink::kRecordSize];
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 5000), 1);
    EXPECT_LE(::recv(fd, reply, sizeof reply, 0), 0) << "no answer, just the end of the connection";
    ::close(fd);
}

} // namespace

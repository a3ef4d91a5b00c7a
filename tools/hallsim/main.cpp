// hallsim: the stand-in game hall. Opens the hall's window, starts the client with a command line, posts the
// hall's messages when told to (timed, in answer to the client's, or from standard input), records what the
// client posts, and ends with the client's exit code.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "hall.h"
#include "platform/core/clock.h"
#include "platform/core/loop.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawnp so that the client
// gets hallsim's own environment.
extern char** environ;

namespace {

// The signal handler does no more than set this flag; the loop in Main reads it between rounds and
// does the actual stopping.
volatile sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
}

const char kUsage[] =
    "usage: hallsim [options]\n"
    "  --client PATH          the client program to start (without it: --no-client)\n"
    "  --no-client            only the hall window; ends on \"quit\", a signal or --timeout\n"
    "  --caption TEXT         the hall window's caption (default Ombrel山庄, or --hall-title when branded)\n"
    "  --client-caption TEXT  the client window's caption (default VarrowTolvane, or --brand-caption)\n"
    "  --account A  --credential C  --credential-env VAR  --server HOST  --port N  --port-file FILE\n"
    "  --room TEXT  --proxy-type N  --proxy-host H  --proxy-port N  --proxy-user U\n"
    "  --proxy-password P  --proxy-password-env VAR  --branded  --hall-title T  --brand-caption T\n"
    "  --prop-allowed N  --prop-init N  --watch USERID\n"
    "  --log FILE             what the hall received and posted, one line each\n"
    "  --at SECONDS:CMD       do CMD at that time after the start\n"
    "  --on MSG:CMD[@SECONDS] do CMD (after SECONDS) each time the client posts MSG\n"
    "  --stdin                read commands from standard input, one a line\n"
    "  --timeout SECONDS      end the client after this long and exit 124\n"
    "CMD: connect, leave, leave-idle, query, a message number, close-window, kill, quit\n";

// What --on runs when its message arrives; the delay is in seconds.
struct Action {
    std::string cmd;
    double delay = 0;
};

// The whole text must be a number, with 0x for hexadecimal: "12x" and an empty text are refused.
// out is written only on success.
bool ToInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 0);
    if (*end || v < -2147483647L || v > 2147483647L) return false;
    out = static_cast<int>(v);
    return true;
}

// For times in seconds, so negative values are refused. Unlike ToInt it may write out even when it
// returns false.
bool ToDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !*end && out >= 0;
}

// Used on --at and --on while parsing, so a mistyped command stops hallsim before anything starts.
// Commands from standard input skip this check and are refused by Do instead.
bool ValidCommand(const std::string& cmd) {
    return cmd == "close-window" || cmd == "kill" || cmd == "quit" || hallsim::ParseHallMessage(cmd).has_value();
}

// One run of the simulator. Parse fills the options, Main opens the hall and starts the client,
// and from then on everything happens in callbacks of loop_: timed commands, answers to the
// client's messages and lines from standard input all end up in Do.
class HallSim {
public:
    HallSim() : loop_(clock_), link_(loop_), startMs_(loop_.NowMs()) {}

    int Main(const std::vector<std::string>& args);

private:
    bool Parse(const std::vector<std::string>& args);
    void Log(const std::string& line);
    void Do(const std::string& cmd);
    void ReadStdin();
    bool StartClient();
    void ReportSharedFolders();
    bool ReadPortFile();

    // The order of these members matters: the loop is built on the clock, the link on the loop,
    // and startMs_ reads the loop's time. hall_ comes after them, so it is destroyed while the
    // loop and link it refers to still exist.
    plat::RealClock clock_;
    plat::Loop loop_;
    plat::WindowLink link_;
    std::uint64_t startMs_;
    std::unique_ptr<hallsim::Hall> hall_;
    hallsim::LaunchOptions launch_;
    std::string clientPath_;
    bool noClient_ = false;
    std::string caption_, clientCaption_, logPath_, portFile_;
    std::ofstream log_;
    std::vector<std::pair<double, std::string>> at_;
    // A multimap, so several --on options for the same message all run, in the order they were
    // given.
    std::multimap<unsigned, Action> on_;
    bool useStdin_ = false;
    std::string stdinBuf_;
    double timeout_ = 0;
    // Above 0 only while there is a client to signal or wait for. Each kill tests this first,
    // because kill with -1 would signal every process the user may signal.
    pid_t child_ = -1;
    bool quit_ = false;
    // Changes only when the client ends by itself or through the kill command while the loop runs;
    // otherwise it stays 0.
    int exitCode_ = 0;
};

// The time since the start goes only into the log file: 12345 ms is written as [    12.345]. Both
// outputs are flushed at each line, so another program can follow them as they grow.
void HallSim::Log(const std::string& line) {
    char stamp[32];
    std::uint64_t t = loop_.NowMs() - startMs_;
    std::snprintf(stamp, sizeof stamp, "[%6llu.%03llu] ", static_cast<unsigned long long>(t / 1000),
                  static_cast<unsigned long long>(t % 1000));
    std::printf("hallsim: %s\n", line.c_str());
    std::fflush(stdout);
    if (log_.is_open()) {
        log_ << stamp << line << "\n";
        log_.flush();
    }
}

// Reads the options from left to right, a later one replacing an earlier one of the same name
// except for --at and --on, which add up. Returns false after printing the reason.
bool HallSim::Parse(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it as an option. It is taken even when it begins with "--".
        auto value = [&]() {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "hallsim: %s needs a value\n", a.c_str());
                return false;
            }
            v = args[++i];
            return true;
        };
        auto number = [&](int& out) {
            if (!value()) return false;
            if (!ToInt(v, out)) {
                std::fprintf(stderr, "hallsim: %s: not a number: %s\n", a.c_str(), v.c_str());
                return false;
            }
            return true;
        };
        // The argument is the name of a variable and its content is stored. A variable that is set
        // but empty is accepted.
        auto fromEnv = [&](std::string& out) {
            if (!value()) return false;
            const char* e = std::getenv(v.c_str());
            if (!e) {
                std::fprintf(stderr, "hallsim: %s: %s is not set\n", a.c_str(), v.c_str());
                return false;
            }
            out = e;
            return true;
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (a == "--client") {
            if (!value()) return false;
            clientPath_ = v;
        } else if (a == "--no-client") {
            noClient_ = true;
        } else if (a == "--caption") {
            if (!value()) return false;
            caption_ = v;
        } else if (a == "--client-caption") {
            if (!value()) return false;
            clientCaption_ = v;
        } else if (a == "--account") {
            if (!value()) return false;
            launch_.account = v;
        } else if (a == "--credential") {
            if (!value()) return false;
            launch_.credential = v;
        } else if (a == "--credential-env") {
            if (!fromEnv(launch_.credential)) return false;
        } else if (a == "--server") {
            if (!value()) return false;
            launch_.server = v;
        } else if (a == "--port") {
            if (!number(launch_.port)) return false;
        } else if (a == "--port-file") {
            if (!value()) return false;
            portFile_ = v;
        } else if (a == "--room") {
            if (!value()) return false;
            launch_.room = v;
        } else if (a == "--proxy-type") {
            if (!number(launch_.proxyType)) return false;
        } else if (a == "--proxy-host") {
            if (!value()) return false;
            launch_.proxyHost = v;
        } else if (a == "--proxy-port") {
            if (!number(launch_.proxyPort)) return false;
        } else if (a == "--proxy-user") {
            if (!value()) return false;
            launch_.proxyUser = v;
        } else if (a == "--proxy-password") {
            if (!value()) return false;
            launch_.proxyPassword = v;
        } else if (a == "--proxy-password-env") {
            if (!fromEnv(launch_.proxyPassword)) return false;
        } else if (a == "--branded") {
            launch_.branded = true;
        } else if (a == "--hall-title") {
            if (!value()) return false;
            launch_.hallTitle = v;
        } else if (a == "--brand-caption") {
            if (!value()) return false;
            launch_.brandCaption = v;
        } else if (a == "--prop-allowed") {
            if (!number(launch_.propAllowed)) return false;
        } else if (a == "--prop-init") {
            if (!number(launch_.propInitArg)) return false;
        } else if (a == "--watch") {
            if (!value()) return false;
            launch_.watchUserId = v;
        } else if (a == "--log") {
            if (!value()) return false;
            logPath_ = v;
        } else if (a == "--at") {
            if (!value()) return false;
            // Split at the first colon: "2.5:leave" posts the leave message 2.5 seconds after the
            // timers are set in Main.
            std::size_t colon = v.find(':');
            double t = 0;
            if (colon == std::string::npos || !ToDouble(v.substr(0, colon), t) || !ValidCommand(v.substr(colon + 1))) {
                std::fprintf(stderr, "hallsim: --at SECONDS:CMD, not %s\n", v.c_str());
                return false;
            }
            at_.emplace_back(t, v.substr(colon + 1));
        } else if (a == "--on") {
            if (!value()) return false;
            std::size_t colon = v.find(':');
            std::size_t atSign = v.find('@');
            // The message may be a number or one of the hall's words, and the words stand for the
            // hall's numbers. "connect" here therefore means 22, which from the client is
            // GameMsgNoSession.
            auto msg = hallsim::ParseHallMessage(v.substr(0, colon));
            Action act;
            act.cmd = colon == std::string::npos
                          ? ""
                          : v.substr(colon + 1, atSign == std::string::npos ? std::string::npos : atSign - colon - 1);
            if (!msg || !ValidCommand(act.cmd) ||
                (atSign != std::string::npos && !ToDouble(v.substr(atSign + 1), act.delay))) {
                std::fprintf(stderr, "hallsim: --on MSG:CMD[@SECONDS], not %s\n", v.c_str());
                return false;
            }
            on_.emplace(*msg, act);
        } else if (a == "--stdin") {
            useStdin_ = true;
        } else if (a == "--timeout") {
            if (!value() || !ToDouble(v, timeout_)) {
                std::fprintf(stderr, "hallsim: --timeout SECONDS\n");
                return false;
            }
        } else {
            std::fprintf(stderr, "hallsim: unknown option %s\n%s", a.c_str(), kUsage);
            return false;
        }
    }
    if (clientPath_.empty()) noClient_ = true;
    // Worked out after all options are read, so it makes no difference whether --branded comes
    // before or after the titles. An explicit caption wins over the branded one, and that over the
    // default.
    if (caption_.empty())
        caption_ = launch_.branded && !launch_.hallTitle.empty() ? launch_.hallTitle : hallsim::kDefaultHallCaption;
    if (clientCaption_.empty())
        clientCaption_ =
            launch_.branded && !launch_.brandCaption.empty() ? launch_.brandCaption : hallsim::kDefaultClientCaption;
    return true;
}

// Tries 200 times with 50 ms between, about 10 seconds, opening the file anew each time because it
// may not exist yet. The port found replaces the one from --port.
bool HallSim::ReadPortFile() {
    // tablesim writes the file once it listens; it may still be starting.
    for (int i = 0; i < 200; ++i) {
        std::ifstream f(portFile_);
        int port = 0;
        if (f >> port && port > 0 && port <= 65535) {
            launch_.port = port;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::fprintf(stderr, "hallsim: no port in %s\n", portFile_.c_str());
    return false;
}

// The launch line is built and checked first, so a bad field is reported before any process is
// started. Only the masked form goes to the log.
bool HallSim::StartClient() {
    std::string line, error;
    if (!hallsim::BuildLaunchLine(launch_, line, error)) {
        std::fprintf(stderr, "hallsim: %s\n", error.c_str());
        return false;
    }
    ReportSharedFolders();
    Log("starting " + clientPath_ + " " + hallsim::MaskedLaunchLine(launch_));
    // The whole launch line is a single argument, so spaces in it need no quoting. The array
    // points into clientPath_ and line, which must both live until the spawn call returns.
    std::vector<char*> argv = {clientPath_.data(), line.data(), nullptr};
    // A name without a slash is looked up in PATH. The error number is the return value, which is
    // why strerror below gets rc and not errno.
    int rc = posix_spawnp(&child_, clientPath_.c_str(), nullptr, nullptr, argv.data(), environ);
    // Our own copy of the credential is not needed any more.
    for (char& c : line)
        c = 0;
    if (rc != 0) {
        std::fprintf(stderr, "hallsim: cannot start %s: %s\n", clientPath_.c_str(), std::strerror(rc));
        // After a failed spawn the pid's content is unspecified, so it is put back to the value
        // for no client.
        child_ = -1;
        return false;
    }
    Log("client started, pid " + std::to_string(child_));
    return true;
}

// The hall keeps the sounds in its shared folders beside the game's program folder; the client only reads them.
void HallSim::ReportSharedFolders() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path program = fs::canonical(clientPath_, ec);
    // A client that is found only through PATH does not resolve as a file here; the report is then
    // left out and the start goes on.
    if (ec) return;
    // Two levels up from the program: /opt/game/bin/client gives /opt/game/common.
    const fs::path common = program.parent_path().parent_path() / "common";
    std::string line = "shared folders " + common.string() + ":";
    bool any = false;
    for (const char* folder : {"music", "varrow"}) {
        // A folder that is missing or cannot be opened gives an empty iteration, so it is reported
        // with 0 sounds. The ending is compared exactly, so ".WAV" is not counted.
        std::size_t files = 0;
        for (const auto& e : fs::directory_iterator(common / folder, ec))
            if (e.path().extension() == ".wav") ++files;
        any = any || files > 0;
        line += " " + std::string(folder) + " " + std::to_string(files) + " sounds";
    }
    Log(any ? line : line + " (the table plays without sound)");
}

// Runs one command, whether it came from a timer, a client message or standard input. Anything
// that is not quit, close-window or kill is treated as a message to post to the client.
void HallSim::Do(const std::string& cmd) {
    if (cmd == "quit") {
        // Only asks for the end: the loop in Main sees the flag after its current round and then
        // stops the client.
        quit_ = true;
        return;
    }
    if (cmd == "close-window") {
        Log("closing the hall window");
        // Only the window closes. hall_ itself stays, so later commands can still post to the
        // client.
        hall_->Close();
        return;
    }
    if (cmd == "kill") {
        if (child_ > 0) {
            Log("ending the client");
            // Not waited for here; the loop in Main notices the end and takes its exit code, so a
            // client ended by this signal counts as 128 + 15 = 143.
            kill(child_, SIGTERM);
        }
        return;
    }
    auto msg = hallsim::ParseHallMessage(cmd);
    if (!msg) {
        Log("unknown command: " + cmd);
        return;
    }
    bool ok = hall_->Post(*msg);
    Log(std::string(ok ? "POST " : "POST-FAILED (no client window) ") + hallsim::HallMessageName(*msg));
}

void HallSim::ReadStdin() {
    char buf[512];
    ssize_t n = read(0, buf, sizeof buf);
    if (n <= 0) {
        useStdin_ = false;
        return;
    }
    // A read may stop in the middle of a line, so the rest waits here for the next one: "lea"
    // followed by "ve\nquit\n" runs leave and then quit.
    stdinBuf_.append(buf, static_cast<std::size_t>(n));
    std::size_t nl;
    while ((nl = stdinBuf_.find('\n')) != std::string::npos) {
        std::string cmd = stdinBuf_.substr(0, nl);
        stdinBuf_.erase(0, nl + 1);
        // Lines ended with a carriage return work too, and lines left empty are ignored. Leading
        // spaces are not removed.
        while (!cmd.empty() && (cmd.back() == '\r' || cmd.back() == ' '))
            cmd.pop_back();
        if (!cmd.empty()) Do(cmd);
    }
}

// Returns 2 for bad options, 1 when the setup fails, 124 when the time is up and otherwise the
// client's exit code, or 0 when a quit or a signal ended the run first.
int HallSim::Main(const std::vector<std::string>& args) {
    if (!Parse(args)) return 2;
    if (!logPath_.empty()) log_.open(logPath_, std::ios::trunc);
    if (!link_.Available()) {
        std::fprintf(stderr, "hallsim: no window-message directory: %s\n", link_.LastError().c_str());
        return 1;
    }
    // Has to come before StartClient, as the port becomes part of the launch line.
    if (!portFile_.empty() && !ReadPortFile()) return 1;
    hall_ = std::make_unique<hallsim::Hall>(loop_, link_, caption_, clientCaption_);
    // Set before the window opens, so that no message can arrive without being logged and
    // answered.
    hall_->OnReceived = [this](unsigned msg, long wParam) {
        Log("RECV " + hallsim::ClientMessageName(msg, wParam));
        auto range = on_.equal_range(msg);
        for (auto it = range.first; it != range.second; ++it) {
            // The action is copied into the timer, which fires after this callback has returned
            // control to the loop; a delay of 1.5 becomes 1500 ms. Each arrival of the message
            // starts its own timers.
            Action act = it->second;
            loop_.After(static_cast<long long>(act.delay * 1000), [this, act] { Do(act.cmd); });
        }
    };
    if (!hall_->Open()) {
        std::fprintf(stderr, "hallsim: cannot open the hall window \"%s\": %s\n", caption_.c_str(),
                     link_.LastError().c_str());
        return 1;
    }
    Log("hall window \"" + caption_ + "\" is open");
    // These times count from here and not from startMs_, so the wait for the port file is not part
    // of them, although the log's time stamps include it.
    for (auto& [t, cmd] : at_) {
        std::string c = cmd;
        loop_.After(static_cast<long long>(t * 1000), [this, c] { Do(c); });
    }
    if (useStdin_) loop_.WatchFd(0, POLLIN, [this](short) { ReadStdin(); });
    // The hall window is already open at this point, so the client can find it as soon as it runs.
    if (!noClient_ && !StartClient()) return 1;
    bool timedOut = false;
    // 0 stands for no limit. The time starts after the client has been started.
    std::uint64_t deadline = timeout_ > 0 ? loop_.NowMs() + static_cast<std::uint64_t>(timeout_ * 1000) : 0;
    while (!quit_ && !g_stop) {
        // Timers, window messages and standard input are served during this wait. A signal, the
        // client's end and the deadline are noticed between the waits, so within about 50 ms.
        loop_.Delay(50);
        if (child_ > 0) {
            int status = 0;
            // WNOHANG returns 0 while the client still runs, which keeps the loop going. Once the
            // pid comes back the client is reaped, and child_ must not be used for a signal again.
            if (waitpid(child_, &status, WNOHANG) == child_) {
                exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                Log("client ended with " + std::to_string(exitCode_));
                child_ = -1;
                break;
            }
        }
        // Looked at after the client's end, so a client that finishes in the last round still
        // gives its own exit code instead of 124.
        if (deadline && loop_.NowMs() >= deadline) {
            Log("time is up");
            timedOut = true;
            break;
        }
    }
    // Reached with a live client after a quit, a signal or the timeout. It gets SIGTERM and up to
    // 40 * 50 ms = 2 seconds to end by itself; its exit status is not kept.
    if (child_ > 0) {
        kill(child_, SIGTERM);
        for (int i = 0; i < 40 && waitpid(child_, nullptr, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // If the loop above has already reaped the client, waitpid returns -1 here and not 0, so
        // SIGKILL goes only to one that is still running.
        if (waitpid(child_, nullptr, WNOHANG) == 0) {
            kill(child_, SIGKILL);
            // Waits without a limit, which is short after SIGKILL, and leaves no zombie behind.
            waitpid(child_, nullptr, 0);
        }
        Log("client stopped");
    }
    hall_->Close();
    return timedOut ? 124 : exitCode_;
}

} // namespace

int main(int argc, char** argv) {
    // Writing to a closed pipe then fails with an error instead of ending hallsim. An ignored
    // signal stays ignored across exec, so the client starts with the same setting.
    std::signal(SIGPIPE, SIG_IGN);
    struct sigaction sa {};
    // The other fields are zero, so no SA_RESTART: a blocking call that is interrupted by the
    // signal may return early.
    sa.sa_handler = OnSignal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    HallSim sim;
    return sim.Main(std::vector<std::string>(argv + 1, argv + argc));
}

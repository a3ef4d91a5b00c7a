/*
 * Runs the programs of an end-to-end test as child processes on a display of their own, and reads
 * the results back from log files and screenshots. A bench first gets a fresh artifact folder and
 * a private runtime folder, then starts the X server. The table server writes its port to a file,
 * which the hall is given to find it. Every child goes through one spawn routine that sets its
 * descriptors and environment, so the display, the home and the account must be settled before the
 * programs that depend on them start. Waiting is polling against a steady clock, and the
 * destructor stops the long-running children before it removes the runtime folder.
 */
#include "e2e/e2e_fixture.h"

#include <SDL_image.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "port_owner.h"

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A point outside the picture gives a value-initialised Rgb, so probes need no bounds check of
// their own. Pixels are three bytes each, row after row: in a shot 1280 wide, (10, 2) starts at (2
// * 1280 + 10) * 3 = 7710.
Rgb Shot::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

// Samples every second pixel in both directions; the right and bottom edges are exclusive. The
// rectangle 425, 128, 600, 168 gives 88 columns by 20 rows, 1760 samples. Samples outside the shot
// still count in the total, and an empty rectangle gives 0 instead of a division by zero.
double Shot::Share(int x0, int y0, int x1, int y1, const std::function<bool(Rgb)>& pred) const {
    int n = 0, hit = 0;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2) {
            ++n;
            hit += pred(At(x, y)) ? 1 : 0;
        }
    return n ? double(hit) / n : 0;
}

bool IsTileFace(Rgb p) {
    return p.r > 200 && p.g > 190 && p.b > 160;
}
// Green must lead red by more than 30 and also exceed blue, while red stays below 120: (40, 120,
// 60) passes, (150, 200, 100) fails on its red.
bool IsFelt(Rgb p) {
    return p.g > p.r + 30 && p.g > p.b && p.r < 120;
}

namespace {

// Makes a test's name usable as one folder name: the dot between suite and test becomes an
// underscore. The cast matters because isalnum is undefined for negative char values.
std::string Sanitized(std::string s) {
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
    return s;
}

// Asks without blocking whether a child has ended, and reaps it if so. The exit code can therefore
// be had only once: a second call for the same pid makes waitpid fail, which also returns true but
// leaves code untouched. A death by signal is reported as 128 plus its number, so SIGKILL gives
// 137.
bool Exited(pid_t pid, int* code) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
        if (code) *code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    }
    return r < 0;
}

// The unprivileged account the normal-user tests run as.
constexpr uid_t kNobody = 65534;

// Binding to port 0 lets the kernel choose. The socket is closed before the return, so the number
// is only a candidate that another process may take; 0 means that the bind or the lookup failed.
int FreeLoopbackPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

} // namespace

Bench::Bench(std::string name) : name_(std::move(name)) {
    dir_ = fs::path(QM_E2E_ARTIFACTS) / Sanitized(name_);
    // Files from an earlier run must go: a port file left there would make StartTable believe that
    // the server is ready. Errors of the removal are ignored, while a failure to create the folder
    // throws.
    std::error_code ec;
    fs::remove_all(dir_, ec);
    fs::create_directories(dir_);
    // The window-message folder is private to this test: parallel tests must not find each other's windows. A short
    // path under /tmp keeps its socket names short.
    char tmpl[] = "/tmp/qm-e2e-XXXXXX";
    // When mkdtemp fails both paths stay empty, and StartDisplay then refuses to go on.
    if (char* d = mkdtemp(tmpl)) runtimeDir_ = d;
    if (!runtimeDir_.empty()) windowDir_ = runtimeDir_ / "windows";
}

Bench::~Bench() {
    if (hallIn_ >= 0) close(hallIn_);
    // The hall stops before the proxy and the table it talks to, and the display goes last because
    // windows may still be open on it.
    Stop(hall_, 6);
    Stop(proxy_, 2);
    Stop(table_, 2);
    Stop(xvfb_, 2);
    if (!runtimeDir_.empty()) {
        std::error_code ec;
        fs::remove_all(runtimeDir_, ec);
    }
}

// Asks with SIGTERM, polls for the given time, then kills and waits so that no zombie is left. The
// pid is set to -1 through the reference, which makes another Stop harmless and keeps a reused
// process number from being signalled.
void Bench::Stop(pid_t& pid, double seconds) {
    if (pid <= 0) return;
    if (!Exited(pid, nullptr)) {
        kill(pid, SIGTERM);
        auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (!Exited(pid, nullptr)) {
            if (Clock::now() >= end) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    pid = -1;
}

// Looks through PATH as a shell would, without running the tool; empty entries are skipped.
bool Bench::HaveTool(const std::string& name) const {
    const char* path = std::getenv("PATH");
    std::stringstream ss(path ? path : "/usr/bin:/bin");
    std::string d;
    while (std::getline(ss, d, ':'))
        if (!d.empty() && access((fs::path(d) / name).c_str(), X_OK) == 0) return true;
    return false;
}

std::vector<std::string> Bench::Environment() const {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        // Inherited values that are set again below are dropped first, so that a name does not
        // appear twice with different values. An entry cleared here is left out at the end of the
        // loop.
        std::string v = *e;
        for (const char* skip : {"DISPLAY=", "QM_WINDOW_DIR=", "SDL_AUDIODRIVER=", "XDG_RUNTIME_DIR="})
            if (v.rfind(skip, 0) == 0) v.clear();
        // These are dropped only when the run has its own home. Only HOME is set again, so the two
        // others cannot lead a program back to the real user's data.
        for (const char* skip : {"HOME=", "XDG_DATA_HOME=", "QM_REGISTRY_ROOT="})
            if (!home_.empty() && v.rfind(skip, 0) == 0) v.clear();
        if (!v.empty()) env.push_back(v);
    }
    if (!display_.empty()) env.push_back("DISPLAY=" + display_);
    env.push_back("QM_WINDOW_DIR=" + windowDir_.string());
    // The client's single-instance lock lives there too: each test runs its own copy.
    env.push_back("XDG_RUNTIME_DIR=" + runtimeDir_.string());
    env.push_back("SDL_AUDIODRIVER=dummy");
    if (!home_.empty()) env.push_back("HOME=" + home_.string());
    for (const auto& extra : extraEnv_)
        env.push_back(extra);
    return env;
}

// Starts a program found through PATH, with output and errors appended to one file, and returns
// its pid or -1. Without a stdinFd the child reads /dev/null; an extraFd appears in the child as
// descriptor 3. The account change applies only when the caller asks for it and RunAsNormalUser
// has succeeded.
pid_t Bench::Spawn(const std::vector<std::string>& argv, const fs::path& out, int stdinFd, int extraFd, bool asUser) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (stdinFd >= 0)
        posix_spawn_file_actions_adddup2(&fa, stdinFd, 0);
    else
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // Must follow the opening of descriptor 1, since it copies that one.
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    if (extraFd >= 0) posix_spawn_file_actions_adddup2(&fa, extraFd, 3);
    std::vector<std::string> full;
    // setpriv replaces itself with the program, so the pid returned below is the program's own and
    // signals reach it directly.
    if (asUser && asNormalUser_)
        full = {"setpriv", "--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNobody), "--clear-groups",
                "--"};
    full.insert(full.end(), argv.begin(), argv.end());
    // The pointers refer into the strings of full, which must not change from here until the
    // spawn; the same holds for envStrings below.
    std::vector<char*> args;
    for (const std::string& a : full)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> envStrings = Environment();
    std::vector<char*> env;
    for (std::string& e : envStrings)
        env.push_back(e.data());
    env.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
}

// Runs a short command to its end; true only for exit code 0. One that overruns its time is
// stopped and counts as failed.
bool Bench::RunTool(const std::vector<std::string>& argv, double seconds) {
    pid_t pid = Spawn(argv, dir_ / "tools.out");
    if (pid < 0) return false;
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    int code = -1;
    while (!Exited(pid, &code)) {
        if (Clock::now() >= end) {
            Stop(pid, 1);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return code == 0;
}

bool Bench::StartDisplay(std::string& why) {
    if (!HaveTool("Xvfb")) {
        why = "Xvfb is not installed (scripts/setup installs it): the end-to-end tests need a display";
        return false;
    }
    if (windowDir_.empty()) {
        why = "no private folder for the window messages";
        return false;
    }
    // Xvfb picks a free display number itself and writes it to fd 3 once it accepts clients: choosing a number
    // here raced with parallel tests (and other build folders), and a probe could reach another test's server.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        why = "no pipe for the display number";
        return false;
    }
    xvfb_ = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"},
                  dir_ / "xvfb.log", -1, fds[1]);
    // The child now holds the only write end that matters: if Xvfb dies, the read below sees the
    // end of the pipe at once instead of waiting out the 20 seconds.
    close(fds[1]);
    std::string number;
    if (xvfb_ > 0) {
        const auto end = Clock::now() + std::chrono::seconds(20);
        // The number may arrive in pieces, so only the newline completes it. Each poll lasts at
        // most 100 ms to keep the deadline in view.
        while (number.find('\n') == std::string::npos && Clock::now() < end) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[16];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break; // the server ended without a display
            number.append(buf, static_cast<std::size_t>(n));
        }
    }
    close(fds[0]);
    // The text "7" and a newline becomes the display ":7".
    if (xvfb_ > 0 && number.find('\n') != std::string::npos && !Exited(xvfb_, nullptr)) {
        display_ = ":" + number.substr(0, number.find('\n'));
        return true;
    }
    Stop(xvfb_, 1);
    why = "Xvfb did not start: " + Read(dir_ / "xvfb.log");
    return false;
}

// Call this before StartHall or StartProcess, the two that ask for the account. On false, why
// holds the reason and the programs keep the current account, though home_ stays set and still
// replaces HOME.
bool Bench::RunAsNormalUser(std::string& why) {
    // A home of the run's own either way: the client's default store never lands in the real home.
    home_ = runtimeDir_ / "home";
    std::error_code ec;
    fs::create_directories(home_, ec);
    if (geteuid() != 0) {
        why = "not root: the tests already run as a normal user";
        return false;
    }
    if (!HaveTool("setpriv")) {
        why = "setpriv is not installed";
        return false;
    }
    // The account must reach the programs and the logs: every folder on the way searchable by others.
    for (const fs::path& p : {fs::path(QM_E2E_QMROX), fs::path(QM_E2E_HALLSIM), dir_})
        for (fs::path d = p.parent_path(); !d.empty() && d != d.root_path(); d = d.parent_path()) {
            // Entering a folder needs its search bit, so one closed parent anywhere on the way is
            // enough to give up.
            struct stat st {};
            if (stat(d.c_str(), &st) != 0 || !(st.st_mode & S_IXOTH)) {
                why = d.string() + " is closed to other accounts";
                return false;
            }
        }
    // What the account writes: its home, the window-message folder and the logs of the hall and the client.
    for (const fs::path& p : {runtimeDir_, home_, dir_})
        if (chown(p.c_str(), kNobody, kNobody) != 0) {
            why = "cannot hand " + p.string() + " to the normal user";
            return false;
        }
    // Set only after every check and change of owner has succeeded, because Spawn acts on it.
    asNormalUser_ = true;
    return true;
}

// The bench does not keep this pid: the caller follows it with Ended, and the destructor does not
// stop it.
pid_t Bench::StartProcess(const std::vector<std::string>& argv, const std::string& outName) {
    return Spawn(argv, dir_ / outName, -1, -1, true);
}

bool Bench::Ended(pid_t pid, int& code) {
    return Exited(pid, &code);
}

// Takes the number behind the first such mark in the hall's log, so "client started, pid 4711"
// gives 4711; -1 as long as the log has no such text.
pid_t Bench::ClientPid() const {
    const std::string log = Read(HallLog());
    const std::string mark = "client started, pid ";
    const std::size_t at = log.find(mark);
    return at == std::string::npos ? -1 : static_cast<pid_t>(std::atoi(log.c_str() + at + mark.size()));
}

// Port 0 leaves the choice to the server, and the appearance of the port file is the sign that it
// can be used. The caller's options come after the fixed ones.
bool Bench::StartTable(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {
        QM_E2E_TABLESIM,     "--port", "0",      "--port-file", (dir_ / "port").string(), "--log",
        TableLog().string(), "--hex",  "--quiet"};
    argv.insert(argv.end(), args.begin(), args.end());
    table_ = Spawn(argv, dir_ / "tablesim.out");
    return table_ > 0 && WaitUntil([&] { return fs::exists(dir_ / "port"); }, 10);
}

bool Bench::StartProxy(const std::string& user, const std::string& password, int& port) {
    if (!HaveTool("microsocks")) return false;
    // microsocks cannot report the port it got, so a free one is picked first; another process may take it in
    // between (then microsocks ends, or a stranger answers on it): ready only when microsocks itself listens.
    for (int attempt = 0; attempt < 5; ++attempt) {
        port = FreeLoopbackPort();
        proxy_ = Spawn({"microsocks", "-i", "127.0.0.1", "-p", std::to_string(port), "-u", user, "-P", password},
                       dir_ / "microsocks.out");
        if (proxy_ <= 0) return false;
        bool gone = false;
        // The wait also ends when microsocks has exited, so a lost port leads to the next attempt
        // at once and not after ten seconds; gone tells the two outcomes apart.
        const bool up = WaitUntil(
            [&] {
                gone = Exited(proxy_, nullptr);
                return gone || qmtest::ListensOn(proxy_, port);
            },
            10);
        if (up && !gone) return true;
        Stop(proxy_, 1);
    }
    return false;
}

// Needs the port file, so StartTable comes first. The write end of the pipe stays in hallIn_ for
// the commands that Hall sends.
bool Bench::StartHall(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::vector<std::string> argv = {
        QM_E2E_HALLSIM, "--client",         client_,   "--port-file", (dir_ / "port").string(),
        "--log",        HallLog().string(), "--stdin", "--timeout",   "80"};
    argv.insert(argv.end(), args.begin(), args.end());
    hall_ = Spawn(argv, ClientOutput(), fds[0], -1, true);
    close(fds[0]);
    hallIn_ = fds[1];
    fcntl(hallIn_, F_SETFD, FD_CLOEXEC);
    return hall_ > 0;
}

// One command is one line. After a failed write the pipe is closed and later commands are dropped
// silently.
void Bench::Hall(const std::string& command) {
    std::string line = command + "\n";
    if (hallIn_ >= 0 && write(hallIn_, line.data(), line.size()) < 0) {
        close(hallIn_);
        hallIn_ = -1;
    }
}

bool Bench::HallProcessRunning() {
    if (hall_ <= 0) return false;
    int code = -1;
    if (Exited(hall_, &code)) {
        // The code is kept here because the child has just been reaped and cannot be asked again;
        // clearing hall_ keeps the destructor from signalling a pid that may belong to another
        // process.
        hallExit_ = code;
        hall_ = -1;
        return false;
    }
    return true;
}

// A file that does not exist yet reads as empty text, which lets callers poll a log before its
// program has created it.
std::string Bench::Read(const fs::path& file) const {
    std::ifstream f(file, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Counts occurrences that do not overlap: "aa" is found twice in "aaaa". The text sought must not
// be empty, or the search would never move on.
int Bench::Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// The condition is tested before the clock, so it runs at least once and once more after the last
// sleep. A slow condition, such as one that takes a screenshot, can overrun the limit.
bool Bench::WaitUntil(const std::function<bool()>& done, double seconds) {
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (done()) return true;
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Counts from the start of the file, so text already there is included: to wait for a second
// occurrence, pass a count of 2.
bool Bench::WaitFor(const fs::path& file, const std::string& text, double seconds, int count) {
    return WaitUntil([&] { return Count(Read(file), text) >= count; }, seconds);
}

// Returns an empty shot when the capture, the loading or the conversion fails. Using a name again
// replaces the earlier picture.
Shot Bench::Screenshot(const std::string& name) {
    Shot shot;
    const fs::path file = dir_ / (name + ".png");
    if (!RunTool({"import", "-display", display_, "-window", "root", file.string()}, 15)) return shot;
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) return shot;
    // A PNG may load with a palette or an alpha channel; the conversion guarantees the three bytes
    // per pixel that At relies on.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(s);
    if (!rgb) return shot;
    shot.width = rgb->w;
    shot.height = rgb->h;
    shot.rgb.resize(static_cast<std::size_t>(rgb->w) * static_cast<std::size_t>(rgb->h) * 3);
    // Rows are copied one by one because a surface may pad them: a row 5 pixels wide holds 15
    // bytes but can take 16.
    for (int y = 0; y < rgb->h; ++y)
        std::memcpy(shot.rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgb->w) * 3,
                    static_cast<const std::uint8_t*>(rgb->pixels) +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(rgb->pitch),
                    static_cast<std::size_t>(rgb->w) * 3);
    SDL_FreeSurface(rgb);
    return shot;
}

bool Bench::Click(int x, int y) {
    return RunTool({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"}, 10);
}

bool Bench::Key(const std::string& key, int x, int y) {
    // Without a window manager the keyboard follows the pointer.
    return RunTool({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "key", key}, 10);
}

} // namespace e2e

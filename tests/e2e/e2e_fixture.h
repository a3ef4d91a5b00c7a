// The end-to-end bench: a private Xvfb display, a private window-message folder, the table simulator, the hall
// stand-in (which starts qmrox) and, when asked, a SOCKS5 proxy; waits on their logs, screenshots, synthetic input.
// Everything a test starts is ended when the bench goes, by process id.
#pragma once

#include <sys/types.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// A screenshot read back for pixel probes.
struct Shot {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    bool Ok() const { return width > 0; }
    Rgb At(int x, int y) const;
    // Share of the pixels in [x0,x1)×[y0,y1) (every second pixel) that satisfy `pred`.
    double Share(int x0, int y0, int x1, int y1, const std::function<bool(Rgb)>& pred) const;
};

bool IsTileFace(Rgb p); // the cream of tile faces and the sheet's columns
bool IsFelt(Rgb p);     // the table's green

class Bench {
public:
    explicit Bench(std::string name);
    ~Bench();
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    // False (and why) when no X server can be had: the test skips.
    bool StartDisplay(std::string& why);
    bool HaveTool(const std::string& name) const;

    // tablesim with these extra arguments; its port file, packet log (with bytes) and output are in Dir().
    bool StartTable(const std::vector<std::string>& args);
    // microsocks on a free loopback port with user and password; false when it is not installed.
    bool StartProxy(const std::string& user, const std::string& password, int& port);
    // hallsim, reading commands from a pipe (Hall()), starting qmrox against the table's port.
    bool StartHall(const std::vector<std::string>& args);
    // The client program hallsim starts (the built qmrox unless set).
    void SetClient(const std::filesystem::path& program) { client_ = program.string(); }
    // Runs a program to its end (output into Dir()/tools.out); true when it exited 0 within `seconds`.
    bool RunTool(const std::vector<std::string>& argv, double seconds);
    void Hall(const std::string& command);
    // NAME=VALUE for every process started after this call (credentials handed over out of the command line).
    void SetEnv(const std::string& nameValue) { extraEnv_.push_back(nameValue); }
    // From here on the hall and the client it starts run as an unprivileged account (nobody) with a home folder
    // of their own, without QM_REGISTRY_ROOT or XDG_DATA_HOME: as a normal user starts the client. False (and
    // why) when this process cannot switch accounts (it is not root, or the build is closed to others); the
    // processes then run as this account, with that home all the same.
    bool RunAsNormalUser(std::string& why);
    const std::filesystem::path& UserHome() const { return home_; }
    // A process of the test's own with the bench's environment (and account); output to Dir()/<outName>.
    pid_t StartProcess(const std::vector<std::string>& argv, const std::string& outName);
    // True with the exit code (128 + signal for a killed one) once the process has ended.
    static bool Ended(pid_t pid, int& code);
    // The client's process id as hallsim logged it; -1 before that.
    pid_t ClientPid() const;
    // hallsim's exit code once it has ended (HallProcessRunning() false), else -1.
    int HallExit() const { return hallExit_; }

    const std::filesystem::path& Dir() const { return dir_; }
    std::filesystem::path TableLog() const { return dir_ / "tablesim.log"; }
    std::filesystem::path HallLog() const { return dir_ / "hallsim.log"; }
    std::filesystem::path ClientOutput() const { return dir_ / "hallsim.out"; }
    std::string Read(const std::filesystem::path& file) const;

    // Waits (at most `seconds`) until `text` occurs at least `count` times in the file.
    bool WaitFor(const std::filesystem::path& file, const std::string& text, double seconds, int count = 1);
    // Waits until the predicate holds, checking every 100 ms.
    bool WaitUntil(const std::function<bool()>& done, double seconds);
    bool HallProcessRunning();

    // The whole screen, saved as Dir()/<name>.png and read back.
    Shot Screenshot(const std::string& name);
    // Synthetic input through the X server (xdotool).
    bool Click(int x, int y);
    bool Key(const std::string& key, int x, int y);

    static int Count(const std::string& text, const std::string& what);

private:
    // `asUser`: under the normal user's account when RunAsNormalUser() switched to it.
    pid_t Spawn(const std::vector<std::string>& argv, const std::filesystem::path& out, int stdinFd = -1,
                int extraFd = -1, bool asUser = false);
    std::vector<std::string> Environment() const;
    void Stop(pid_t& pid, double seconds);

    std::string name_;
    std::filesystem::path dir_;
    std::filesystem::path runtimeDir_;
    std::filesystem::path windowDir_;
    std::string display_;
    std::string client_ = QM_E2E_QMROX;
    pid_t xvfb_ = -1, table_ = -1, hall_ = -1, proxy_ = -1;
    int hallIn_ = -1;
    int hallExit_ = -1;
    std::vector<std::string> extraEnv_;
    bool asNormalUser_ = false;
    std::filesystem::path home_;
};

// A test on a bench of its own, named after the test; skipped when no X server can be had. Afterwards the client's
// output must hold no sanitizer report.
} // namespace e2e

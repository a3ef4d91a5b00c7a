// Stands in for VB's End, App.Path, App.PrevInstance and the screen size.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Thrown by the test end handler so a test can see that the program ended, and where.
struct ProcessEnded : std::runtime_error {
    explicit ProcessEnded(int code) : std::runtime_error("process ended"), Code(code) {}
    int Code;
};

class Process {
public:
    // Ends the program at once: no unload events run. The installed handler decides how (tests throw).
    [[noreturn]] void End(int code = 0);
    // One line on standard error: the program keeps no log, so this is where a failure that ends something (the
    // program, the plug-in) is told to whoever started it.
    void WriteError(std::string_view line);
    // A handler for End; it must not return (throw, or exit). Empty restores the real end.
    void SetEndHandler(std::function<void(int)> handler) { endHandler_ = std::move(handler); }
    // Test helper: End throws ProcessEnded.
    void ThrowOnEnd() {
        endHandler_ = [](int code) { throw ProcessEnded(code); };
    }

    // The program folder: the executable's folder, or what tests set.
    std::filesystem::path ProgramFolder() const;
    void SetProgramFolder(std::filesystem::path p) { programFolder_ = std::move(p); }
    // The same, but empty when the executable's folder cannot be read: what code is loaded from must be known.
    std::filesystem::path TrustedProgramFolder() const;

    // Per-user single-instance lock: true when this is the only running copy with that name.
    bool AcquireSingleInstance(const std::string& name);
    void ReleaseSingleInstance();

    // Screen size in pixels, reported by the display backend or set by tests.
    int ScreenWidth() const { return screenW_; }
    int ScreenHeight() const { return screenH_; }
    void SetScreenSize(int w, int h) {
        screenW_ = w;
        screenH_ = h;
    }

    // The command line as the program received it (argument strings after the program name).
    const std::vector<std::string>& Arguments() const { return args_; }
    // An environment variable, "" when unset (Environ$).
    static std::string Environment(const char* name) {
        const char* v = std::getenv(name);
        return v ? v : "";
    }
    void SetArguments(std::vector<std::string> args) { args_ = std::move(args); }
    // Overwrites the program's own argument memory (so /proc/PID/cmdline no longer shows secrets). main() registers it.
    void SetArgvScrubber(std::function<void()> fn) { scrubber_ = std::move(fn); }
    void ScrubArguments() {
        if (scrubber_) scrubber_();
    }

private:
    std::function<void(int)> endHandler_;
    std::filesystem::path programFolder_;
    int screenW_ = 1280;
    int screenH_ = 1024;
    int lockFd_ = -1;
    std::vector<std::string> args_;
    std::function<void()> scrubber_;
};

} // namespace plat

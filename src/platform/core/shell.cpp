#include "platform/core/shell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/core/text.h"

extern char** environ;

namespace plat {

namespace {

bool IsWebAddress(const std::string& url) {
    if (!StartsWithNoCase(url, "http:") && !StartsWithNoCase(url, "https:")) return false;
    // Control characters have no place in an address handed to another program.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

// Starts the program without waiting. A detached thread waits for it, so a finished child never lingers as a
// zombie and nothing in the program has to poll for it.
bool Spawn(const std::string& program, const std::vector<std::string>& args) {
    if (program.empty()) return false;
    std::vector<std::string> storage;
    storage.reserve(args.size() + 1);
    storage.push_back(program);
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    // The child gets standard input from /dev/null and none of our other descriptors (sockets, locks).
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace

bool Shell::OpenUrl(const std::string& url) {
    if (!IsWebAddress(url)) return false;
    return Spawn("xdg-open", {url});
}

bool Shell::Start(const std::string& program, const std::vector<std::string>& args) {
    return Spawn(program, args);
}

bool RecordingShell::OpenUrl(const std::string& url) {
    if (!IsWebAddress(url)) return false;
    Calls.push_back({"xdg-open", url});
    return true;
}

bool RecordingShell::Start(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> call{program};
    call.insert(call.end(), args.begin(), args.end());
    Calls.push_back(std::move(call));
    return true;
}

} // namespace plat

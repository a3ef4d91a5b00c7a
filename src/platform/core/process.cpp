/*
 * Ends the process, finds the folder its executable lies in, and holds a per-name lock file that
 * marks the running copy. A folder set beforehand overrides the lookup through /proc. The lock
 * lasts as long as lockFd_ stays open.
 */
#include "platform/core/process.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace plat {

void Process::End(int code) {
    if (endHandler_) endHandler_(code);
    // _Exit skips the stdio flush and atexit handlers, so buffered output would be lost without
    // this.
    std::fflush(nullptr);
    std::_Exit(code);
}

void Process::WriteError(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stderr);
}

std::filesystem::path Process::ProgramFolder() const {
    if (!programFolder_.empty()) return programFolder_;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path();
    return exe.parent_path();
}

std::filesystem::path Process::TrustedProgramFolder() const {
    if (!programFolder_.empty()) return programFolder_;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || !exe.is_absolute()) return {};
    return exe.parent_path();
}

bool Process::AcquireSingleInstance(const std::string& name) {
    if (lockFd_ >= 0) return true;
    // The lock lives in the user's private runtime folder so another user can neither hold nor fake it.
    std::string dir;
    if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && *x) {
        dir = x;
    } else {
        dir = "/tmp/qmrox-" + std::to_string(::getuid());
        ::mkdir(dir.c_str(), 0700);
        // mkdir may fail because the folder exists, so this check decides. lstat does not follow a
        // symbolic link, and mode 0750 & 077 leaves 050, which is refused.
        struct stat st {};
        if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
            (st.st_mode & 077) != 0)
            return false;
    }
    std::string path = dir + "/" + name + ".lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    // LOCK_NB makes a second copy fail at once instead of waiting for the first to finish.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    lockFd_ = fd;
    return true;
}

void Process::ReleaseSingleInstance() {
    // Closing drops the lock; the file itself stays for the next open.
    if (lockFd_ >= 0) {
        ::close(lockFd_);
        lockFd_ = -1;
    }
}

} // namespace plat

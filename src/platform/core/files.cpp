/*
 * Reads, stamps, replaces and deletes files through POSIX calls, reporting failure by return
 * value. Reading and stamping accept regular files only. Writing goes through a temporary that
 * takes over the target's permissions, is flushed, and is then renamed onto the target.
 */
#include "platform/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace plat {

namespace {

// A write may take only part of the bytes, so the loop resumes at `done`; an interrupted call is
// repeated.
bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The umask can only be read by setting it, so it is 0 for a moment across the whole process. A
// mask of 022 gives 0644.
mode_t NewFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool FileExists(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

std::optional<FileStamp> StampOf(const std::filesystem::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    FileStamp s;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    s.changedNs = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
    return s;
}

std::optional<std::string> ReadFileBytes(const std::filesystem::path& p) {
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // Checked on the open descriptor, so the file tested is the one read even if the path is
    // replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

bool WriteFileBytes(const std::filesystem::path& p, const std::string& bytes) {
    // A temporary beside the file, then rename: a failed or interrupted write leaves the old file whole.
    std::filesystem::path dir = p.parent_path();
    // A bare file name has no parent path. The temporary must share the target's directory because
    // rename does not work across file systems.
    if (dir.empty()) dir = ".";
    std::string tmpl = (dir / ("." + p.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return false;

    struct stat old {};
    // mkostemp creates the file as 0600, so the old file's mode, or the default for a new one, is
    // applied explicitly.
    mode_t mode = (::stat(p.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ? (old.st_mode & 07777) : NewFileMode();
    // Synced before the rename, so that after a crash the name does not lead to data that never
    // reached the disk.
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // close comes first in the expression so that it runs even when an earlier step failed.
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(name.data(), p.c_str()) == 0) return true;
    int err = errno;
    ::unlink(name.data());
    errno = err; // callers report why
    return false;
}

// A file that does not exist also gives false, with errno set to ENOENT.
bool DeleteFile(const std::filesystem::path& p) {
    return ::unlink(p.c_str()) == 0;
}

} // namespace plat

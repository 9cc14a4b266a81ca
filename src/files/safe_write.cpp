#include "files/safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
constexpr int WriteFlags = O_WRONLY | O_BINARY;
int ProcessId() { return _getpid(); }
#else
constexpr int WriteFlags = O_WRONLY | O_CLOEXEC;
int ProcessId() { return static_cast<int>(getpid()); }
#endif

bool Fail(int error, std::string& reason) {
    reason = std::strerror(error);
    return false;
}

// Writes all of `bytes`, going on after a short write or an interrupting signal.
bool WriteAll(int fd, const std::string& bytes) {
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // Windows' write takes an unsigned int count.
        unsigned chunk = left > (1u << 30) ? (1u << 30) : static_cast<unsigned>(left);
        auto written = write(fd, next, chunk);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Writes, then closes; the first error is the one reported.
bool WriteAndClose(int fd, const std::string& bytes, std::string& reason) {
    bool written = WriteAll(fd, bytes);
    int error = errno;
#ifndef _WIN32
    // A full disk or a failing network share may only report when the data reach it.
    if (written && fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        written = false;
        error = errno;
    }
#endif
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    return written || Fail(error, reason);
}

bool WriteIntoSpecialFile(const std::string& path, const std::string& bytes, std::string& reason) {
    int fd = open(path.c_str(), WriteFlags);
    if (fd < 0) return Fail(errno, reason);
    return WriteAndClose(fd, bytes, reason);
}

// Creates a temporary file beside `path` that no one else has, and returns its descriptor.
int CreateTemporary(const std::string& path, int mode, std::string& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path + "." + std::to_string(ProcessId()) + "-" + std::to_string(attempt) + ".partial";
        int fd = open(temporary.c_str(), WriteFlags | O_CREAT | O_EXCL, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

#ifdef _WIN32
// Windows' rename() already refuses an existing target; replacing needs MoveFileEx.
bool MoveIntoPlace(const std::string& temporary, const std::string& path, bool replace, std::string& reason) {
    if (!replace) return std::rename(temporary.c_str(), path.c_str()) == 0 || Fail(errno, reason);
    if (MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    // The C library's text for the two failures a user can meet; other codes as a plain I/O error.
    DWORD error = GetLastError();
    if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) return Fail(EACCES, reason);
    return Fail(EIO, reason);
}
#else
bool MoveIntoPlace(const std::string& temporary, const std::string& path, bool replace, std::string& reason) {
    if (replace) return std::rename(temporary.c_str(), path.c_str()) == 0 || Fail(errno, reason);
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return Fail(errno, reason);
    // A file system without the no-replace rename: a hard link fails the same way on an existing name.
    if (link(temporary.c_str(), path.c_str()) != 0) return Fail(errno, reason);
    unlink(temporary.c_str());
    return true;
}
#endif

#ifndef _WIN32
// /dev/stdout, /dev/stderr and /dev/fd/N name descriptors the program already holds. Whatever they
// lead to (a pipe, a terminal, a file the shell opened, perhaps for appending), the bytes go into
// that descriptor as they would through the program's own output. -1 for any other name.
int OwnDescriptor(const std::string& path) {
    if (path == "/dev/stdout") return 1;
    if (path == "/dev/stderr") return 2;
    for (const char* folder : {"/dev/fd/", "/proc/self/fd/"}) {
        std::size_t length = std::strlen(folder);
        if (path.compare(0, length, folder) != 0 || path.size() == length || path.size() > length + 6) continue;
        if (path.find_first_not_of("0123456789", length) != std::string::npos) return -1;
        return std::atoi(path.c_str() + length);
    }
    return -1;
}

// Renaming over a file needs no right to write it, only to write its folder; a file the user may
// not write (read-only, another user's, immutable) is refused as the shell's "> file" refuses it.
// The system answers for the user, with its effective ids and capabilities, as open() would.
bool MayWrite(const std::string& path) {
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// A link to a regular file is written through: the file it points to is replaced, the link stays.
std::string ResolveLink(const std::string& path) {
    struct stat link;
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return path;
    std::string target = resolved;
    std::free(resolved);
    return target;
}
#endif

}  // namespace

bool StageFile(const std::string& path, const std::string& bytes, bool replace, StagedFile& staged,
               std::string& reason) {
    struct stat existing;
    bool exists = stat(path.c_str(), &existing) == 0;
    if (exists && !replace) return Fail(EEXIST, reason);
    staged.target = path;
    staged.replace = replace;
    int mode = 0666;
#ifndef _WIN32
    if (exists) {
        staged.target = ResolveLink(path);
        mode = static_cast<int>(existing.st_mode & 07777);
        if (!MayWrite(staged.target)) return Fail(errno, reason);
    }
#endif
    int fd = CreateTemporary(staged.target, mode, staged.temporary);
    if (fd < 0) return Fail(errno, reason);
#ifndef _WIN32
    // The creation mode passes through the umask; a replaced file keeps the mode it had.
    if (exists) fchmod(fd, static_cast<mode_t>(mode));
#endif
    if (WriteAndClose(fd, bytes, reason)) return true;
    DiscardStagedFile(staged);
    return false;
}

bool CommitStagedFile(const StagedFile& staged, std::string& reason) {
    return MoveIntoPlace(staged.temporary, staged.target, staged.replace, reason);
}

void DiscardStagedFile(const StagedFile& staged) {
    std::remove(staged.temporary.c_str());
}

bool WriteFileSafely(const std::string& path, const std::string& bytes, bool replace, std::string& reason) {
#ifndef _WIN32
    int own = OwnDescriptor(path);
    if (own >= 0 && fcntl(own, F_GETFD) != -1) {
        if (!replace) return Fail(EEXIST, reason);
        return WriteAll(own, bytes) || Fail(errno, reason);
    }
#endif
    struct stat existing;
    if (stat(path.c_str(), &existing) == 0) {
        if (!replace) return Fail(EEXIST, reason);
        if (!S_ISREG(existing.st_mode)) return WriteIntoSpecialFile(path, bytes, reason);
    }
    StagedFile staged;
    if (!StageFile(path, bytes, replace, staged, reason)) return false;
    if (CommitStagedFile(staged, reason)) return true;
    DiscardStagedFile(staged);
    return false;
}

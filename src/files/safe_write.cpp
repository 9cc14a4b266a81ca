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

// A name beside `path` for the writer's own use, the process number and the attempt in it; the
// writer tries the attempts in turn, from 0 to BesideAttempts - 1, until one is not taken.
constexpr int BesideAttempts = 100;

std::string BesideName(const std::string& path, int attempt, const char* ending) {
    return path + "." + std::to_string(ProcessId()) + "-" + std::to_string(attempt) + ending;
}

// Creates a temporary file beside `path` that no one else has, and returns its descriptor.
int CreateTemporary(const std::string& path, int mode, std::string& temporary) {
    for (int attempt = 0; attempt < BesideAttempts; ++attempt) {
        temporary = BesideName(path, attempt, ".partial");
        int fd = open(temporary.c_str(), WriteFlags | O_CREAT | O_EXCL, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// The writer's every rename, through the seam that a test may replace.
RenameFunction renameFile = SystemRename;

bool Move(const std::string& from, const std::string& to, bool replace, std::string& reason) {
    return renameFile(from.c_str(), to.c_str(), replace) || Fail(errno, reason);
}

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

bool HoldsDescriptor(int fd) { return fcntl(fd, F_GETFD) != -1; }

// Renaming over a file needs no right to write it, only to write its folder; a file the user may
// not write (read-only, another user's, immutable) is refused as the shell's "> file" refuses it.
// The system answers for the user, with its effective ids and capabilities, as open() would.
bool MayWrite(const std::string& path) {
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// As many links as the system follows in one name before it gives up with ELOOP.
constexpr int MostLinks = 40;

std::string FolderOf(const std::string& name) {
    std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

bool ReadLink(const std::string& name, std::string& content) {
    char text[4096];
    ssize_t length = readlink(name.c_str(), text, sizeof text);
    if (length < 0) return false;
    if (length == 0 || static_cast<std::size_t>(length) == sizeof text) {
        errno = length == 0 ? ENOENT : ENAMETOOLONG;
        return false;
    }
    content.assign(text, static_cast<std::size_t>(length));
    return true;
}
#endif

// Where a name leads once its links are followed: the first name of the chain that is no link (or
// names nothing), or a descriptor of the program's own (-1 when it leads to none).
struct LinkEnd {
    std::string name;
    int ownDescriptor = -1;
};

// Follows the chain by hand, as the system would, a relative link from the folder that holds it,
// so that a link that dangles still says which name it leads to. A loop fails with ELOOP.
bool FollowLinks(const std::string& path, LinkEnd& end, std::string& reason) {
    end.name = path;
#ifndef _WIN32
    for (int links = 0;; ++links) {
        end.ownDescriptor = OwnDescriptor(end.name);
        if (end.ownDescriptor >= 0) return true;
        struct stat info;
        if (lstat(end.name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        if (links == MostLinks) return Fail(ELOOP, reason);
        std::string content;
        if (!ReadLink(end.name, content)) return Fail(errno, reason);
        end.name = content[0] == '/' ? content : FolderOf(end.name) + content;
    }
#else
    (void)reason;
    return true;
#endif
}

// Whether a name is taken: by a file, or by a link, even one that leads nowhere.
bool NameIsTaken(const std::string& path) {
    struct stat info;
#ifdef _WIN32
    return stat(path.c_str(), &info) == 0;
#else
    return lstat(path.c_str(), &info) == 0;
#endif
}

// Stages the file `path` leads to, `target` (the end of its links).
bool StageAt(const std::string& path, const std::string& target, const std::string& bytes, bool replace,
             StagedFile& staged, std::string& reason) {
    if (!replace && NameIsTaken(path)) return Fail(EEXIST, reason);
    staged.target = target;
    staged.replace = replace;
    int mode = 0666;
#ifndef _WIN32
    struct stat existing;
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists) {
        mode = static_cast<int>(existing.st_mode & 07777);
        if (!MayWrite(target)) return Fail(errno, reason);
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

// The earlier file at the target, if any, goes to a free name beside it, so that the new one can
// go in without replacing anything and the earlier one can come back.
bool MoveEarlierAside(StagedFile& file, std::string& reason) {
    if (!NameIsTaken(file.target)) return true;
    if (!file.replace) return Fail(EEXIST, reason);
    for (int attempt = 0; attempt < BesideAttempts; ++attempt) {
        file.aside = BesideName(file.target, attempt, ".earlier");
        file.earlierAside = renameFile(file.target.c_str(), file.aside.c_str(), false);
        if (file.earlierAside || errno != EEXIST) break;
    }
    return file.earlierAside || Fail(errno, reason);
}

// Last moved, first moved back: each new file in place goes back to its temporary name and is
// removed, then the earlier file returns. What cannot be moved back stays where the fields say.
// False, for the failed commit.
bool PutBack(std::vector<StagedFile>& files) {
    for (std::size_t k = files.size(); k-- > 0;) {
        StagedFile& file = files[k];
        if (file.newInPlace) file.newInPlace = !renameFile(file.target.c_str(), file.temporary.c_str(), false);
        if (!file.newInPlace) DiscardStagedFile(file);
        if (file.earlierAside && !file.newInPlace) {
            file.earlierAside = !renameFile(file.aside.c_str(), file.target.c_str(), false);
        }
    }
    return false;
}

#ifndef _WIN32
bool WriteIntoOwnDescriptor(int fd, const std::string& bytes, bool replace, std::string& reason) {
    if (!HoldsDescriptor(fd)) return Fail(EBADF, reason);
    if (!replace) return Fail(EEXIST, reason);
    return WriteAll(fd, bytes) || Fail(errno, reason);
}
#endif

}  // namespace

bool StageFile(const std::string& path, const std::string& bytes, bool replace, StagedFile& staged,
               std::string& reason) {
    LinkEnd end;
    if (!FollowLinks(path, end, reason)) return false;
#ifndef _WIN32
    // A descriptor of the program's is written into, never replaced.
    if (end.ownDescriptor >= 0) return Fail(HoldsDescriptor(end.ownDescriptor) ? EINVAL : EBADF, reason);
#endif
    return StageAt(path, end.name, bytes, replace, staged, reason);
}

bool CommitStagedFile(const StagedFile& staged, std::string& reason) {
    return Move(staged.temporary, staged.target, staged.replace, reason);
}

bool CommitStagedFiles(std::vector<StagedFile>& files, std::size_t& failed, std::string& reason) {
    for (failed = 0; failed < files.size(); ++failed) {
        if (!MoveEarlierAside(files[failed], reason)) return PutBack(files);
    }
    for (failed = 0; failed < files.size(); ++failed) {
        StagedFile& file = files[failed];
        file.newInPlace = Move(file.temporary, file.target, false, reason);
        if (!file.newInPlace) return PutBack(files);
    }
    for (StagedFile& file : files) {
        if (file.earlierAside && std::remove(file.aside.c_str()) == 0) file.earlierAside = false;
    }
    return true;
}

void DiscardStagedFile(const StagedFile& staged) {
    std::remove(staged.temporary.c_str());
}

bool WriteFileSafely(const std::string& path, const std::string& bytes, bool replace, std::string& reason) {
    LinkEnd end;
    if (!FollowLinks(path, end, reason)) return false;
#ifndef _WIN32
    if (end.ownDescriptor >= 0) return WriteIntoOwnDescriptor(end.ownDescriptor, bytes, replace, reason);
#endif
    struct stat existing;
    if (stat(end.name.c_str(), &existing) == 0) {
        if (!replace) return Fail(EEXIST, reason);
        if (!S_ISREG(existing.st_mode)) return WriteIntoSpecialFile(end.name, bytes, reason);
    }
    StagedFile staged;
    if (!StageAt(path, end.name, bytes, replace, staged, reason)) return false;
    if (CommitStagedFile(staged, reason)) return true;
    DiscardStagedFile(staged);
    return false;
}

#ifdef _WIN32
// Windows' rename() already refuses an existing target; replacing needs MoveFileEx.
bool SystemRename(const char* from, const char* to, bool replace) {
    if (!replace) return std::rename(from, to) == 0;
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING)) return true;
    // The C library's text for the two failures a user can meet; other codes as a plain I/O error.
    DWORD error = GetLastError();
    errno = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ? EACCES : EIO;
    return false;
}
#else
bool SystemRename(const char* from, const char* to, bool replace) {
    if (replace) return std::rename(from, to) == 0;
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace rename: a hard link fails the same way on an existing name.
    if (link(from, to) != 0) return false;
    unlink(from);
    return true;
}
#endif

void SetRenameFunction(RenameFunction rename) {
    renameFile = rename != nullptr ? rename : SystemRename;
}

void HoldClosedStandardDescriptors() {
#ifndef _WIN32
    for (int fd = 0; fd <= 2; ++fd) {
        if (HoldsDescriptor(fd)) continue;
        // The lowest free descriptor, the one closed: those below it are held already.
        int held = open("/dev/null", O_RDONLY);
        if (held >= 0 && held != fd) {
            dup2(held, fd);
            close(held);
        }
    }
#endif
}

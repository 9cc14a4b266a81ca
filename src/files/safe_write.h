// Writes a whole file so that a failed write never destroys what was there before.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Writes `bytes` as the file `path`.
//
// A link at `path` is never replaced: the writer follows it, and writes what the chain of links
// ends in. When that is something that exists and is not a regular file (a device, a FIFO), the
// bytes go straight into it and it is never removed; /dev/stdout, /dev/stderr and /dev/fd/N (named,
// or reached through links) are written through the program's own descriptor, whatever it leads
// to, and fail with "Bad file descriptor" when the program does not hold it. Otherwise the bytes go
// into a new temporary file in the folder of the file at the end of the chain, which is renamed to
// that file only once it has been written and closed without error; on failure only that temporary
// file is removed, and an earlier file of that name stays as it was. A link that dangles is so
// written through to the file it names, where that can be created; one that loops fails with the
// system's reason for a loop.
//
// A regular file is replaced only when the user may write it (the system's answer for the
// program's effective ids, as open() would give it): a read-only file fails with "Permission
// denied", as the shell's "> file" does, although its folder would allow the rename.
//
// With `replace` false an existing `path` (a dangling link too) is never overwritten: the call
// fails with the system's "file exists" reason, also when another program creates `path` while the
// bytes are written.
//
// On failure returns false with `reason` set to the system's own text for the error (strerror), so
// that a caller can say "Could not save NAME: <reason>".
bool WriteFileSafely(const std::string& path, const std::string& bytes, bool replace, std::string& reason);

// The two halves of WriteFileSafely for a regular file, for a program that must put several files
// in place together or not at all: stage every file, then commit them all only when every one was
// staged. A staged file is written and closed under its temporary name.
struct StagedFile {
    std::string target;     // where the file goes: `path`, or the file a link at `path` names
    std::string temporary;  // where its bytes are until then
    bool replace = false;
    // Kept by CommitStagedFiles: the name beside the target where it put the earlier file to make
    // room (empty when there was none), and, after a failure, where each file is.
    std::string aside;
    bool earlierAside = false;  // the earlier file is at `aside`, not at `target`
    bool newInPlace = false;    // the new file is at `target`
};

// Fails with the system's "file exists" reason, writing nothing, when `path` exists and `replace`
// is false, and with its reason when the user may not write an existing file. Any other `path` is
// treated as a regular file, to be replaced or created, links followed as WriteFileSafely follows
// them; one that leads to a descriptor of the program's is refused.
bool StageFile(const std::string& path, const std::string& bytes, bool replace, StagedFile& staged,
               std::string& reason);
// Renames the temporary file to its target. On failure the temporary file is still there.
bool CommitStagedFile(const StagedFile& staged, std::string& reason);
void DiscardStagedFile(const StagedFile& staged);
// Puts every staged file in place, or none: each earlier file at a target is moved aside beside
// it, then each new one is moved in, and only then are the earlier ones removed. At the first move
// that fails, every file moved so far is moved back, last first, and the temporary files are
// removed; false comes back with the system's reason and `failed` the index of the file whose move
// failed. Should a move back fail as well, the fields of each file say where its files are.
bool CommitStagedFiles(std::vector<StagedFile>& files, std::size_t& failed, std::string& reason);

// Every rename the writer makes: `from` becomes `to`, replacing a file there only when `replace`
// is true; false with errno set. Replaceable so that a failure at any one of them can be tested;
// nullptr restores SystemRename, which a replacement may call for the renames it lets through.
using RenameFunction = bool (*)(const char* from, const char* to, bool replace);
bool SystemRename(const char* from, const char* to, bool replace);
void SetRenameFunction(RenameFunction rename);

// A program started with a standard descriptor (0, 1 or 2) closed would open its next file there,
// and bytes meant for /dev/stdout would go into that file. Called first thing in main, this takes
// each closed one with /dev/null opened for reading only: nothing else lands there, and writing into
// it fails with "Bad file descriptor", as writing into a closed one does.
void HoldClosedStandardDescriptors();

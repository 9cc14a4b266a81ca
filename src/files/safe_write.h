// Writes a whole file so that a failed write never destroys what was there before.
#pragma once

#include <string>

// Writes `bytes` as the file `path`.
//
// When `path` names something that exists and is not a regular file (a device, a FIFO, a link to
// one), the bytes go straight into it and it is never removed; /dev/stdout, /dev/stderr and
// /dev/fd/N are written through the program's own descriptor, whatever it leads to. Otherwise they
// go into a new temporary file in the same folder, which is renamed to `path` only once it has been
// written and closed without error; on failure only that temporary file is removed, and an earlier
// file of that name stays as it was.
//
// A regular file is replaced only when the user may write it (the system's answer for the
// program's effective ids, as open() would give it): a read-only file fails with "Permission
// denied", as the shell's "> file" does, although its folder would allow the rename.
//
// With `replace` false an existing `path` is never overwritten: the call fails with the system's
// "file exists" reason, also when another program creates `path` while the bytes are written.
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
};

// Fails with the system's "file exists" reason, writing nothing, when `path` exists and `replace`
// is false, and with its reason when the user may not write an existing file. Any other `path` is
// treated as a regular file, to be replaced or created.
bool StageFile(const std::string& path, const std::string& bytes, bool replace, StagedFile& staged,
               std::string& reason);
// Renames the temporary file to its target. On failure the temporary file is still there.
bool CommitStagedFile(const StagedFile& staged, std::string& reason);
void DiscardStagedFile(const StagedFile& staged);

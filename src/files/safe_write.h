// Writes a whole file so that a failed write never destroys what was there before.
#pragma once

#include <string>

// Writes `bytes` as the file `path`.
//
// When `path` names something that exists and is not a regular file (a device, a FIFO, a link to
// one such as /dev/stdout), the bytes go straight into it and it is never removed. Otherwise they
// go into a new temporary file in the same folder, which is renamed to `path` only once it has been
// written and closed without error; on failure only that temporary file is removed, and an earlier
// file of that name stays as it was.
//
// With `replace` false an existing `path` is never overwritten: the call fails with the system's
// "file exists" reason, also when another program creates `path` while the bytes are written.
//
// On failure returns false with `reason` set to the system's own text for the error (strerror), so
// that a caller can say "Could not save NAME: <reason>".
bool WriteFileSafely(const std::string& path, const std::string& bytes, bool replace, std::string& reason);

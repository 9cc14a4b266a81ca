// A folder of the test's own under the system's temporary folder, removed with the object.
#pragma once

#include <filesystem>
#include <string>

// Its name holds the process number and a count: several builds run the same tests side by side,
// and under wine a whole suite runs in one process. A name already taken is passed over, so two
// folders are never one.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // Writes `bytes` unchanged (binary), so that line ends are exactly the ones given.
    void Write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

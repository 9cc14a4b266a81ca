#include "support/scratch_folder.h"

#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
    static unsigned made = 0;
    const fs::path temporary = fs::temp_directory_path();
    const std::string process = std::to_string(getpid());
    // create_directory is false for a name that exists already, and throws when none can be made.
    do path_ = temporary / ("lumicurve-" + process + "-" + std::to_string(made++));
    while (!fs::create_directory(path_));
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void ScratchFolder::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/*
 * Makes a uniquely named directory with mkdtemp and ties its lifetime to the object.
 */
#include "support/TemporaryDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

TemporaryDirectory::TemporaryDirectory(const std::string& prefix) {
    auto pattern = "/tmp/" + prefix + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    // mkdtemp overwrites the X's in place and needs a terminated, writable buffer.
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = buffer.data();
}

TemporaryDirectory::~TemporaryDirectory() {
    // With an error code, filesystem failures don't throw from the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

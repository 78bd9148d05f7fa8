#pragma once

#include <string>
#include <string_view>

// Writes that do not stop half way: short writes and interruptions are carried on.
namespace tarnwick::FileWrite {

// Writes all of bytes; false on an error.
bool writeAll(int fd, std::string_view bytes);

// Makes a folder and every missing folder above it (0700); true when it is a folder now.
bool makeDirectories(const std::string& path);

} // namespace tarnwick::FileWrite

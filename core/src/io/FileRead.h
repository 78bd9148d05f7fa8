#pragma once

#include <optional>
#include <string>

// Small, allocation-light reads of kernel pseudo-files relative to a directory descriptor.
namespace tarnwick::FileRead {

// The whole file (pseudo-files report size 0, so it reads until end of file); absent on error.
std::optional<std::string> contents(int dirFd, const char* path, std::size_t limit = 1 << 20);

// A file's first limit bytes, read without ever blocking (a FIFO named like a file would block a
// plain open): what it holds, empty for a FIFO without data, absent on error (a directory).
std::optional<std::string> withoutBlocking(int dirFd, const char* path, std::size_t limit);

// The target of a symbolic link; absent on error.
std::optional<std::string> link(int dirFd, const char* path);

} // namespace tarnwick::FileRead

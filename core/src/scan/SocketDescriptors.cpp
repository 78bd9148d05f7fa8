/*
 * Finds which descriptors of a process refer to known listening sockets by reading the link
 * targets under its fd directory and looking their inodes up in a socket table. listening reads
 * the process's own directory first and turns to its other threads when that one is closed to it
 * or empty. Paths are resolved relative to the root's descriptor, so the same code reads any tree
 * laid out like /proc.
 */
#include "scan/SocketDescriptors.h"

#include "io/ProcDirectory.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace tarnwick::SocketDescriptors {

// "socket:[4711]" gives 4711, while "pipe:[4711]" and "socket:[47x]" give 0. The end check matters
// because from_chars stops at the first non-digit and would otherwise report 47.
std::uint64_t socketInode(std::string_view target) {
    constexpr std::string_view prefix = "socket:[";
    if (!target.starts_with(prefix) || !target.ends_with(']')) return 0;
    target.remove_prefix(prefix.size());
    target.remove_suffix(1);
    std::uint64_t inode = 0;
    const auto [end, ec] = std::from_chars(target.data(), target.data() + target.size(), inode);
    return ec == std::errc{} && end == target.data() + target.size() ? inode : 0;
}

std::uint64_t inode(pid_t pid, int descriptor, const ProcRoot& root) {
    char path[48];
    std::snprintf(path, sizeof path, "%d/fd/%d", pid, descriptor);
    // readlinkat adds no terminating null, so the length goes along with the buffer. The longest
    // socket target has 8 + 20 + 1 = 29 characters and fits.
    char target[64];
    const auto n = ::readlinkat(root.fd(), path, target, sizeof target);
    return n > 0 ? socketInode({target, static_cast<std::size_t>(n)}) : 0;
}

namespace {

// One descriptor directory's descriptors whose socket is in table; absent when the directory
// cannot be opened. entries counts every descriptor seen, socket or not.
std::optional<std::vector<ListenerMemory::Holding>> readDirectory(const ProcRoot& root,
                                                                  const std::string& path,
                                                                  const SocketTable& table,
                                                                  std::size_t& entries) {
    ProcDirectory fds(root.fd(), path.c_str());
    if (!fds.isOpen()) return std::nullopt;
    std::vector<ListenerMemory::Holding> found;
    char target[64];
    for (auto name = fds.next(); !name.empty(); name = fds.next()) {
        ++entries;
        char entry[16] = {};
        // Leaves room for the terminating null that readlinkat needs; the zeroed buffer supplies
        // it.
        if (name.size() >= sizeof entry) continue;
        std::memcpy(entry, name.data(), name.size());
        const auto n = ::readlinkat(fds.fd(), entry, target, sizeof target);
        // The descriptor may have been closed since the directory was listed.
        if (n <= 0) continue;
        const auto inode = socketInode({target, static_cast<std::size_t>(n)});
        if (inode == 0 || !table.contains(inode)) continue;
        int descriptor = 0;
        const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), descriptor);
        if (ec == std::errc{} && end == name.data() + name.size())
            found.push_back({descriptor, inode});
    }
    // procfs lists descriptors in ascending order already; other trees may not.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.descriptor < b.descriptor; });
    return found;
}

} // namespace

std::optional<std::vector<ListenerMemory::Holding>> listening(pid_t pid, const SocketTable& table,
                                                              const ProcRoot& root) {
    // Nothing can match an empty table, so the process is not looked at and does not count as
    // unreadable.
    if (table.empty()) return std::vector<ListenerMemory::Holding>{};
    std::size_t entries = 0;
    auto found = readDirectory(root, ProcRoot::relative(pid, "fd"), table, entries);
    // An open directory without entries is ambiguous: the process may have no descriptors, or its
    // main thread may be gone.
    if (found && entries > 0) return found;
    // A process whose main thread has exited shows no descriptors of its own while its other
    // threads, which share its table, still hold them.
    const auto own = std::to_string(pid);
    ProcDirectory tasks(root.fd(), ProcRoot::relative(pid, "task").c_str());
    for (auto name = tasks.next(); !name.empty(); name = tasks.next()) {
        if (name == own) continue;
        const auto path = ProcRoot::relative(pid, "task/") + std::string(name) + "/fd";
        std::size_t taskEntries = 0;
        // The first thread whose directory opens settles it, even with nothing found, since the
        // threads share one table.
        if (auto held = readDirectory(root, path, table, taskEntries)) return held;
    }
    // Absent if the process's own directory could not be opened, an empty list if it opened
    // without entries.
    return found;
}

} // namespace tarnwick::SocketDescriptors

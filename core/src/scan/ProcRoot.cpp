/*
 * Holds one open directory descriptor for a proc tree, with the boot time and clock rate needed to
 * turn start ticks into dates. Both are read once, at construction. A directory that cannot be
 * opened leaves the descriptor negative and the boot time unread rather than throwing.
 */
#include "tarnwick/scan/ProcRoot.h"

#include "io/FileRead.h"
#include "tarnwick/NeverDestroyed.h"

#include <charconv>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace tarnwick {

namespace {

std::optional<double> readBootTime(int fd) {
    // /proc/stat: a line "btime SECONDS".
    const auto stat = FileRead::contents(fd, "stat");
    if (!stat) return std::nullopt;
    std::string_view text = *stat;
    const auto at = text.find("\nbtime ");
    // Position of the label, without the newline that anchors it to a line start. A missing label
    // gives text.size(), which the next test rejects.
    const auto start =
        at == std::string_view::npos ? (text.starts_with("btime ") ? 0 : text.size()) : at + 1;
    if (start >= text.size()) return std::nullopt;
    // Six is the length of "btime ".
    text.remove_prefix(start + 6);
    long long seconds = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (ec != std::errc{} || end == text.data() || seconds <= 0) return std::nullopt;
    return static_cast<double>(seconds);
}

} // namespace

ProcRoot::ProcRoot(std::string path) : path_(std::move(path)) {
    fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0) bootTime_ = readBootTime(fd_);
    const long ticks = ::sysconf(_SC_CLK_TCK);
    if (ticks > 0) clockTicks_ = ticks;
}

ProcRoot::~ProcRoot() {
    if (fd_ >= 0) ::close(fd_);
}

const ProcRoot& ProcRoot::system() {
    // Its descriptor is closed with the process.
    static const auto& root = neverDestroyed<ProcRoot>("/proc");
    return root;
}

std::string ProcRoot::relative(pid_t pid, const char* leaf) {
    std::string path = std::to_string(pid);
    path += '/';
    path += leaf;
    return path;
}

} // namespace tarnwick

/*
 * Keeps the forwards of one destination in a small text file, one line each: master pid, remote
 * port, local port. The file's name is a hash of the destination, so the same destination leads
 * back to the same file. Writing replaces the whole text; reading skips each line that does not
 * parse in full and keeps the others.
 */
#include "remote/ForwardRecord.h"

#include "io/FileRead.h"
#include "tarnwick/io/AtomicFile.h"

#include <charconv>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

namespace tarnwick {

namespace {

// A file name for any destination text: FNV-1a, 64 bits, in hex.
std::string nameOf(const std::string& destination) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : destination) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // 16 hex digits and the closing zero.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// Takes one number off the front of rest. Spaces are skipped by hand because std::from_chars does
// not skip them; a value too large for T fails.
template <typename T> bool number(std::string_view& rest, T& value) {
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (ec != std::errc{}) return false;
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    return true;
}

} // namespace

ForwardRecord::ForwardRecord(const std::string& controlDirectory, const std::string& destination)
    : path_(controlDirectory + "/" + nameOf(destination) + ".forwards") {}

std::vector<ForwardRecord::Entry> ForwardRecord::read() const {
    std::vector<Entry> entries;
    const auto text = FileRead::contents(AT_FDCWD, path_.c_str(), 64 * 1024);
    if (!text) return entries;
    std::string_view rest = *text;
    while (!rest.empty()) {
        // Without a final newline find gives npos, and the minimum turns that into the rest of the
        // text.
        const auto end = std::min(rest.find('\n'), rest.size());
        auto line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        Entry entry;
        // The order must match write: "4321 3000 3001" is master 4321, remote port 3000, local
        // port 3001. Anything left on the line refuses it.
        if (number(line, entry.master) && number(line, entry.forward.remotePort) &&
            number(line, entry.forward.localPort) && line.empty() && entry.master > 0 &&
            entry.forward.remotePort != 0 && entry.forward.localPort != 0)
            entries.push_back(entry);
    }
    return entries;
}

// With no forwards the text is empty, which read returns as no entries.
bool ForwardRecord::write(pid_t master, const std::vector<RemoteMachine::Forward>& forwards) const {
    std::string text;
    for (const auto& forward : forwards)
        text += std::to_string(master) + " " + std::to_string(forward.remotePort) + " " +
                std::to_string(forward.localPort) + "\n";
    return AtomicFile::replace(path_, text);
}

void ForwardRecord::remove() const {
    ::unlink(path_.c_str());
}

} // namespace tarnwick

/*
 * Stores a DesktopIndexSnapshot in one cache file and reads it back, giving nothing rather than
 * part of a snapshot when the bytes do not check out. save() builds the whole payload in memory,
 * puts header, length and hash in front and hands the result to AtomicFile; load() checks those
 * three before fromPayload() parses anything. payload() and fromPayload() walk the fields in the
 * same order and widths, with no tags in between. A change to one therefore needs the same change
 * in the other and a new header text, or files written earlier could be misread.
 */
#include "tarnwick/io/AtomicFile.h"
#include "tarnwick/naming/DesktopIndexSnapshot.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

// The cache file: a header line naming the format, the payload's length and its FNV-1a hash
// (eight bytes each, little-endian), then the payload: counts and lengths as four little-endian
// bytes, numbers as eight, strings as their length and bytes.
namespace tarnwick {

namespace {

constexpr std::string_view header = "tarnwick desktop index 1\n";
// 64 MiB. load() does not read a larger file, whose text then stays empty and fails the header
// check.
constexpr std::size_t maximumSize = std::size_t{64} << 20;

std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325;
    // The byte is taken as unsigned, so values from 0x80 up are not sign-extended into the upper
    // bits of the hash.
    for (const unsigned char byte : bytes)
        hash = (hash ^ byte) * 0x100000001b3;
    return hash;
}

// Lowest byte first: 300 in four bytes becomes 2C 01 00 00. Bits above the given width are
// dropped, so a size written in four bytes has to fit in 32 bits.
void putNumber(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void putString(std::string& out, const std::string& text) {
    putNumber(out, text.size(), 4);
    out += text;
}

void putStrings(std::string& out, const std::vector<std::string>& texts) {
    putNumber(out, texts.size(), 4);
    for (const auto& text : texts)
        putString(out, text);
}

// Reads the payload front to back; once a read falls short, every later one fails too.
struct Reader {
    std::string_view rest;
    bool ok = true;

    std::uint64_t number(int bytes) {
        // A short read consumes nothing and yields 0. Callers can go on parsing without a check
        // after each field, as long as they test ok at the end.
        if (!ok || rest.size() < static_cast<std::size_t>(bytes)) {
            ok = false;
            return 0;
        }
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= std::uint64_t{static_cast<unsigned char>(rest[i])} << (8 * i);
        rest.remove_prefix(static_cast<std::size_t>(bytes));
        return value;
    }
    std::int64_t signedNumber() { return static_cast<std::int64_t>(number(8)); }
    bool flag() { return number(1) != 0; }
    // A count of items at least minimum bytes each: never more than the bytes left can hold.
    std::size_t count(std::size_t minimum) {
        const auto n = number(4);
        // Guards the allocations made from a count. With 100 bytes left and a minimum of 37, a
        // count of 2 passes, while 3 clears ok and yields 0. Dividing instead of multiplying keeps
        // a huge count from overflowing; minimum must not be 0.
        if (n > rest.size() / minimum) ok = false;
        return ok ? static_cast<std::size_t>(n) : 0;
    }
    std::string string() {
        // count(1) has already checked the length against the bytes left, so substr and
        // remove_prefix stay in range; after a failure the length is 0 and the text empty.
        const auto length = count(1);
        const auto text = std::string(rest.substr(0, length));
        rest.remove_prefix(length);
        return text;
    }
    std::vector<std::string> strings() {
        // Even an empty string takes the four bytes of its length, hence the minimum of 4.
        std::vector<std::string> texts(count(4));
        for (auto& text : texts)
            text = string();
        return texts;
    }
};

std::string payload(const DesktopIndexSnapshot& snapshot) {
    std::string out;
    putStrings(out, snapshot.directories);
    putString(out, snapshot.searchPath);
    putNumber(out, snapshot.isSettled ? 1 : 0, 1);
    putNumber(out, snapshot.stamps.size(), 4);
    for (const auto& stamp : snapshot.stamps) {
        putString(out, stamp.path);
        putNumber(out, stamp.exists ? 1 : 0, 1);
        putNumber(out, stamp.device, 8);
        putNumber(out, stamp.inode, 8);
        // Signed times are written as their two's complement bits and cast back by signedNumber(),
        // so a time before 1970 survives the round trip.
        putNumber(out, static_cast<std::uint64_t>(stamp.changed), 8);
        putNumber(out, static_cast<std::uint64_t>(stamp.modified), 8);
    }
    putNumber(out, snapshot.items.size(), 4);
    for (const auto& item : snapshot.items) {
        const auto& e = item.entry;
        for (const auto* text :
             {&e.id, &e.path, &e.name, &e.icon, &e.tryExec, &e.program, &e.flatpak})
            putString(out, *text);
        // Two flags share the byte: an entry both hidden and not displayed is written as 3.
        putNumber(out, (e.isHidden ? 1 : 0) | (e.noDisplay ? 2 : 0), 1);
        putStrings(out, item.executables);
    }
    return out;
}

std::optional<DesktopIndexSnapshot> fromPayload(std::string_view bytes) {
    Reader in{bytes};
    DesktopIndexSnapshot snapshot;
    snapshot.directories = in.strings();
    snapshot.searchPath = in.string();
    snapshot.isSettled = in.flag();
    // The smallest stamp, one with an empty path, takes 37 bytes: the path's length, the exists
    // flag and four numbers. A field added to the stamp changes this sum.
    snapshot.stamps.resize(in.count(4 + 1 + 4 * 8));
    for (auto& stamp : snapshot.stamps) {
        stamp.path = in.string();
        stamp.exists = in.flag();
        stamp.device = in.number(8);
        stamp.inode = in.number(8);
        stamp.changed = in.signedNumber();
        stamp.modified = in.signedNumber();
    }
    // The smallest item takes 33 bytes: seven empty strings, the flags byte and an empty list of
    // executables.
    snapshot.items.resize(in.count(7 * 4 + 1 + 4));
    for (auto& item : snapshot.items) {
        auto& e = item.entry;
        for (auto* text : {&e.id, &e.path, &e.name, &e.icon, &e.tryExec, &e.program, &e.flatpak})
            *text = in.string();
        const auto flags = in.number(1);
        e.isHidden = (flags & 1) != 0;
        e.noDisplay = (flags & 2) != 0;
        item.executables = in.strings();
    }
    // Bytes left over count as failure too, since they mean the payload was not laid out as it was
    // read here.
    if (!in.ok || !in.rest.empty()) return std::nullopt;
    return snapshot;
}

} // namespace

std::optional<DesktopIndexSnapshot> DesktopIndexSnapshot::load(const std::string& file) {
    // O_NONBLOCK keeps the open from waiting for a writer if the path is a FIFO, and O_NOCTTY
    // keeps a terminal from becoming the controlling one. The S_ISREG test below then passes
    // regular files only.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::string bytes;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uint64_t>(info.st_size) <= maximumSize) {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t at = 0;
        while (at < bytes.size()) {
            const auto n = ::read(fd, bytes.data() + at, bytes.size() - at);
            if (n < 0 && errno == EINTR) continue;
            // Zero means the file ended before the size fstat gave. The text is cut to what was
            // read, and the length check below rejects it if part of the payload is missing.
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
        bytes.resize(at);
    }
    ::close(fd);

    std::string_view text = bytes;
    if (!text.starts_with(header)) return std::nullopt;
    text.remove_prefix(header.size());
    Reader lengths{text};
    const auto length = lengths.number(8);
    const auto hash = lengths.number(8);
    // After the two numbers, lengths.rest is the payload itself. Its length must match exactly,
    // and the hash is computed only once it does.
    if (!lengths.ok || length != lengths.rest.size() || hash != fnv1a(lengths.rest))
        return std::nullopt;
    return fromPayload(lengths.rest);
}

bool DesktopIndexSnapshot::save(const std::string& file) const {
    const auto body = payload(*this);
    std::string bytes(header);
    putNumber(bytes, body.size(), 8);
    putNumber(bytes, fnv1a(body), 8);
    bytes += body;
    return AtomicFile::replace(file, bytes);
}

} // namespace tarnwick

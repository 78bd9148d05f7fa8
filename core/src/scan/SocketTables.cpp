/*
 * Builds the table of listening TCP sockets, keyed by inode, from one of two sources. On the live
 * system listening asks the kernel through a netlink dump for IPv4 and then IPv6; where that
 * fails, or for another root, it parses the text of net/tcp and net/tcp6 instead. Both sources
 * bring addresses into the same 16-byte form and pass them through add, so callers cannot tell
 * which one was used.
 */
#include "io/FileRead.h"
#include "tarnwick/scan/ListenerScanner.h"
#include "tarnwick/scan/SocketTable.h"

#include <array>
#include <charconv>
#include <cstring>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarnwick::SocketTables {

namespace {

constexpr int tcpListenState = 10; // TCP_LISTEN in the kernel's state numbering

void add(SocketTable& table, std::uint64_t inode, std::uint16_t port, bool ipv4Only,
         const std::array<std::uint8_t, 16>& bytes, std::uint32_t uid) {
    if (port == 0) return;
    table.emplace(inode, ListeningSocket{port, ListenerScanner::address(ipv4Only, bytes), uid});
}

// Reads every message of one dump; false when the kernel answered with an error.
bool readDump(int fd, int family, SocketTable& table) {
    // On the heap for the dump only: a thread_local buffer would be set up, and kept resident,
    // in every thread of the program that links this, scanning or not.
    constexpr std::size_t size = 64 * 1024;
    // Left uninitialised on purpose: only the bytes that recv reports are ever looked at.
    const auto buffer = std::make_unique_for_overwrite<char[]>(size);
    for (;;) {
        const auto n = ::recv(fd, buffer.get(), size, 0);
        // This includes the receive timeout set by fromNetlink, so a silent kernel ends in the
        // text fallback.
        if (n < 0) return false;
        if (n == 0) return true;
        // NLMSG_NEXT lowers this count as it steps forward, which is how NLMSG_OK notices the end
        // of the buffer.
        auto length = static_cast<unsigned>(n);
        for (auto* h = reinterpret_cast<nlmsghdr*>(buffer.get()); NLMSG_OK(h, length);
             h = NLMSG_NEXT(h, length)) {
            // A dump can span many datagrams, so running out of messages in one only leads to the
            // next recv; this message marks the real end.
            if (h->nlmsg_type == NLMSG_DONE) return true;
            if (h->nlmsg_type == NLMSG_ERROR) return false;
            // The payload must hold a whole inet_diag_msg before it is read as one.
            if (h->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) continue;
            const auto* msg = static_cast<const inet_diag_msg*>(NLMSG_DATA(h));
            if (msg->idiag_state != tcpListenState) continue;
            std::array<std::uint8_t, 16> bytes{};
            if (family == AF_INET)
                std::memcpy(bytes.data() + 12, msg->id.idiag_src, 4);
            else
                std::memcpy(bytes.data(), msg->id.idiag_src, 16);
            add(table, msg->idiag_inode, ntohs(msg->id.idiag_sport), family == AF_INET, bytes,
                msg->idiag_uid);
        }
    }
}

// Accepts only text that is hexadecimal to its end and fits the type: "1F90" gives 8080, while an
// empty text, "1G" or a five-digit port such as "11F90" fails.
template <typename T> bool parseHex(std::string_view text, T& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return ec == std::errc{} && end == text.data() + text.size();
}

// Cuts the next field off the front of line. A run of spaces counts as one separator, and a
// used-up line yields empty fields.
std::string_view nextField(std::string_view& line) {
    const auto start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        line = {};
        return {};
    }
    line.remove_prefix(start);
    const auto end = line.find(' ');
    const auto field = line.substr(0, end);
    line.remove_prefix(end == std::string_view::npos ? line.size() : end);
    return field;
}

} // namespace

// An absent result means the dump failed and the caller should use the text; an empty table is a
// valid answer that nothing listens.
std::optional<SocketTable> fromNetlink(int family) {
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0) return std::nullopt;
    const timeval timeout{2, 0}; // the kernel answers at once; this only guards against a hang
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);

    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    message.header.nlmsg_seq = 1;
    message.request.sdiag_family = static_cast<std::uint8_t>(family);
    message.request.sdiag_protocol = IPPROTO_TCP;
    // A bit mask of states, here 1 << 10 = 1024, so the kernel leaves out established connections,
    // which may be far more numerous.
    message.request.idiag_states = 1u << tcpListenState;

    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    std::optional<SocketTable> result;
    if (::sendto(fd, &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel),
                 sizeof kernel) == static_cast<ssize_t>(sizeof message)) {
        SocketTable table;
        // A dump that broke off halfway is thrown away, so a partial table is never taken for a
        // full one.
        if (readDump(fd, family, table)) result = std::move(table);
    }
    ::close(fd);
    return result;
}

SocketTable fromProcNet(std::string_view text, bool ipv6) {
    // Row: "sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode ...".
    // The address is printed as 32-bit words in host byte order, the port as a host-order number.
    SocketTable table;
    std::size_t at = text.find('\n'); // skip the header line
    // Each turn starts with at on the newline before a row, and moves it to the newline after that
    // row or to npos.
    while (at != std::string_view::npos && at < text.size()) {
        const auto end = text.find('\n', at + 1);
        auto line = text.substr(at + 1, end == std::string_view::npos ? text.npos : end - at - 1);
        at = end;
        std::array<std::string_view, 10> field;
        for (auto& f : field)
            f = nextField(line);
        // A row with fewer than ten fields leaves the last one empty. "0A" is 10 in hexadecimal,
        // the listening state.
        if (field[9].empty() || field[3] != "0A") continue;

        const auto local = field[1];
        const auto colon = local.find(':');
        const std::size_t addressDigits = ipv6 ? 32 : 8;
        // Requiring the colon at exactly 8 or 32 keeps the substr calls below within the address
        // and also rejects a field without a colon.
        if (colon != addressDigits) continue;
        std::uint16_t port = 0;
        std::uint64_t inode = 0;
        std::uint32_t uid = 0;
        if (!parseHex(local.substr(colon + 1), port)) continue;
        const auto [uidEnd, uidError] =
            std::from_chars(field[7].data(), field[7].data() + field[7].size(), uid);
        if (uidError != std::errc{} || uidEnd != field[7].data() + field[7].size()) continue;
        const auto [inodeEnd, inodeError] =
            std::from_chars(field[9].data(), field[9].data() + field[9].size(), inode);
        if (inodeError != std::errc{} || inodeEnd != field[9].data() + field[9].size()) continue;

        std::array<std::uint8_t, 16> bytes{};
        const std::size_t words = addressDigits / 8;
        std::uint8_t* out = bytes.data() + (ipv6 ? 0 : 12);
        bool ok = true;
        for (std::size_t w = 0; w < words && ok; ++w) {
            std::uint32_t word = 0;
            // Copying the parsed word back in host order restores the network byte order: on a
            // little-endian machine "0100007F" becomes the bytes 127, 0, 0, 1.
            ok = parseHex(local.substr(w * 8, 8), word);
            std::memcpy(out + w * 4, &word, 4);
        }
        if (ok) add(table, inode, port, !ipv6, bytes, uid);
    }
    return table;
}

SocketTable listening(const ProcRoot& root) {
    SocketTable table;
    // Compared by identity, because netlink describes the running kernel and knows nothing of
    // another tree.
    const bool live = &root == &ProcRoot::system();
    for (const int family : {AF_INET, AF_INET6}) {
        std::optional<SocketTable> part;
        if (live) part = fromNetlink(family);
        // Decided separately for each family, so IPv4 may come from netlink while IPv6 falls back
        // to text.
        if (!part) {
            const auto text = FileRead::contents(
                root.fd(), family == AF_INET ? "net/tcp" : "net/tcp6", std::size_t{64} << 20);
            // A file that cannot be read adds no sockets and does not spoil the other family's
            // part.
            part = text ? fromProcNet(*text, family == AF_INET6) : SocketTable{};
        }
        table.merge(*part);
    }
    return table;
}

} // namespace tarnwick::SocketTables

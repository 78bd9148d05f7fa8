/*
 * Speaks just enough HTTP over a Unix socket to send one bodyless request to a container engine
 * and return the reply's body. request opens a new connection for each call, collects bytes until
 * the peer closes, an error or timeout occurs, or the size limit is passed, and hands them to
 * body. body checks the status, strips the headers and calls decodeChunks when the reply is
 * chunked. Failures come back as an empty optional, without saying which step failed.
 */
#include "tarnwick/DockerClient.h"
#include "tarnwick/Utf8.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarnwick::DockerClient {

namespace {

// A whole decimal or hexadecimal integer with an optional sign, nothing else.
template <typename T> std::optional<T> parseInteger(std::string_view text, int base) {
    // The sign is taken off here because from_chars accepts a minus but not a plus.
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A second sign must be refused explicitly: from_chars would read the "-5" left over from
    // "--5" and the negation would turn it into 5.
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Overflow sets ec, and trailing characters leave end short of the text, so "12x" is refused
    // instead of read as 12.
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return negative ? -value : value;
}

// Owns one descriptor and closes it on every return path of request. Copying is deleted because
// two owners would close the same descriptor twice.
class SocketHandle final {
public:
    // A failed socket call leaves -1 here, which the user of the handle has to check.
    SocketHandle() : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~SocketHandle() {
        if (fd_ >= 0) ::close(fd_);
    }
    SocketHandle(const SocketHandle&) = delete;
    SocketHandle& operator=(const SocketHandle&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

} // namespace

// Lists candidate paths only; whether a socket exists there is not checked. For uid 1000 the
// rootless Docker entry is "/run/user/1000/docker.sock".
std::vector<std::string> socketPaths(std::string_view home) {
    const std::string h(home);
    const auto uid = std::to_string(::getuid());
    return {
        h + "/.docker/run/docker.sock",
        h + "/.orbstack/run/docker.sock",
        h + "/.colima/default/docker.sock",
        h + "/.colima/docker.sock",
        h + "/.rd/docker.sock",
        "/var/run/docker.sock",
        h + "/.docker/desktop/docker.sock",         // Docker Desktop for Linux
        "/run/user/" + uid + "/docker.sock",        // rootless Docker
        "/run/user/" + uid + "/podman/podman.sock", // rootless Podman
        "/run/podman/podman.sock",                  // rootful Podman
        "/run/docker.sock",
    };
}

std::optional<std::string> request(std::string_view method, std::string_view path,
                                   const std::string& socket, int timeoutSeconds) {
    // Must come before the memcpy below, which copies socket.size() bytes into the fixed-size
    // sun_path.
    if (socket.size() > maximumSocketPath) return std::nullopt;
    SocketHandle handle;
    if (handle.fd() < 0) return std::nullopt;
    // The limit applies to each blocking socket call, not to the exchange as a whole.
    const timeval timeout{timeoutSeconds, 0};
    ::setsockopt(handle.fd(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(handle.fd(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);

    // Zero-initialised, so the bytes after the copied path are already null.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socket.data(), socket.size());
    if (::connect(handle.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return std::nullopt;

    // HTTP/1.0 has the engine close the connection after its reply, and that close is what ends
    // the receive loop below.
    std::string head;
    head.reserve(96);
    head.append(method).append(" ").append(path);
    head += " HTTP/1.0\r\nHost: docker\r\nContent-Length: 0\r\n\r\n";
    // MSG_NOSIGNAL: an engine that closed early must not raise SIGPIPE in the caller.
    if (::send(handle.fd(), head.data(), head.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(head.size()))
        return std::nullopt;

    std::string response;
    std::string buffer(receiveBufferSize, '\0');
    for (;;) {
        const auto n = ::recv(handle.fd(), buffer.data(), buffer.size(), 0);
        if (n <= 0) break; // closed, failed, or timed out: parse what arrived
        response.append(buffer.data(), static_cast<std::size_t>(n));
        // An oversized reply is dropped whole, since a cut-off body could not be parsed anyway.
        if (response.size() > maximumResponse) return std::nullopt;
    }
    return body(response);
}

// Gives a value only when the header block is complete and the status is 200 to 299; an empty body
// is then an empty string, not a missing one.
std::optional<std::string> body(std::string_view response) {
    const auto end = response.find("\r\n\r\n");
    if (end == std::string_view::npos) return std::nullopt;
    const auto head = Utf8::repair(response.substr(0, end));
    // Skips the four bytes of the blank-line separator. Only the head is repaired; the body keeps
    // its bytes.
    const auto rest = response.substr(end + 4);

    // At most three space-separated pieces; the status is the second.
    std::string_view text = head;
    std::string_view pieces[2];
    for (auto& piece : pieces) {
        const auto start = text.find_first_not_of(' ');
        if (start == std::string_view::npos) return std::nullopt;
        text.remove_prefix(start);
        // find gives npos when no space follows, and min turns that into the end of the text. For
        // "HTTP/1.0 200 OK" the pieces are "HTTP/1.0" and "200".
        const auto stop = std::min(text.find(' '), text.size());
        piece = text.substr(0, stop);
        text.remove_prefix(stop);
    }
    const auto status = parseInteger<long long>(pieces[1], 10);
    if (!status || *status < 200 || *status > 299) return std::nullopt;

    if (Utf8::lowercased(head).find("transfer-encoding: chunked") != std::string::npos)
        return decodeChunks(rest);
    return std::string(rest);
}

// Joins chunks until the zero-size one or the first that is malformed or incomplete, keeping what
// was decoded before it. "4\r\nWiki\r\n0\r\n\r\n" reads size 4, copies "Wiki" from offset 3, moves
// on to offset 9 and stops at size 0.
std::string decodeChunks(std::string_view chunked) {
    std::string out;
    std::size_t cursor = 0;
    for (;;) {
        const auto lineEnd = chunked.find("\r\n", cursor);
        if (lineEnd == std::string_view::npos) break;
        const auto line = Utf8::repair(chunked.substr(cursor, lineEnd - cursor));
        std::string_view sizeText = line;
        // Chunk extensions after ";" are ignored; empty pieces are skipped.
        while (sizeText.starts_with(';'))
            sizeText.remove_prefix(1);
        sizeText = sizeText.substr(0, sizeText.find(';'));
        if (sizeText.empty()) break;
        const auto size = parseInteger<long long>(sizeText, 16);
        if (!size || *size <= 0) break;
        const auto start = lineEnd + 2;
        const auto length = static_cast<unsigned long long>(*size);
        // Compared by subtraction, because start + length could overflow for a huge declared size.
        if (chunked.size() - start < length) break;
        out.append(chunked.substr(start, static_cast<std::size_t>(length)));
        cursor = start + static_cast<std::size_t>(length);
        // Steps over the line break after the chunk's data, without passing the end of the input.
        cursor = chunked.size() - cursor >= 2 ? cursor + 2 : chunked.size();
    }
    return out;
}

} // namespace tarnwick::DockerClient

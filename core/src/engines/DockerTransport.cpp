#include "engines/UnixConnection.h"
#include "tarnwick/engines/DockerClient.h"
#include "tarnwick/naming/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarnwick::DockerClient {

namespace {

// A whole decimal or hexadecimal integer with an optional sign, nothing else.
template <typename T> std::optional<T> parseInteger(std::string_view text, int base) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return negative ? -value : value;
}

using Clock = UnixConnection::Clock;

// Waits until the socket is ready for events, for at most the given time and never past the
// deadline. Ready, Quiet (the time passed) or Abandoned (the deadline passed or the exchange was
// cancelled); an interrupted wait is resumed.
enum class Wait { Ready, Quiet, Abandoned };
Wait waitFor(int fd, short events, std::chrono::milliseconds quiet, Clock::time_point deadline,
             const Cancellation* cancellation) {
    const auto until = std::min(Clock::now() + quiet, deadline);
    for (;;) {
        if (cancellation && cancellation->isCancelled()) return Wait::Abandoned;
        const auto now = Clock::now();
        if (now >= until) return until == deadline ? Wait::Abandoned : Wait::Quiet;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now);
        pollfd fds[2] = {{fd, events, 0}, {cancellation ? cancellation->fd() : -1, POLLIN, 0}};
        const int n = ::poll(fds, 2, static_cast<int>(left.count()));
        if (n < 0 && errno != EINTR) return Wait::Abandoned;
        if (n > 0 && fds[0].revents != 0) return Wait::Ready;
    }
}

// The status line, head and where the body starts, for a complete 2xx response.
struct Framing {
    std::size_t bodyStart = 0;
    bool chunked = false;
};

std::optional<Framing> framing(std::string_view response) {
    const auto end = response.find("\r\n\r\n");
    if (end == std::string_view::npos) return std::nullopt;
    const auto head = Utf8::repair(response.substr(0, end));

    // At most three space-separated pieces; the status is the second.
    std::string_view text = head;
    std::string_view pieces[2];
    for (auto& piece : pieces) {
        const auto start = text.find_first_not_of(' ');
        if (start == std::string_view::npos) return std::nullopt;
        text.remove_prefix(start);
        const auto stop = std::min(text.find(' '), text.size());
        piece = text.substr(0, stop);
        text.remove_prefix(stop);
    }
    const auto status = parseInteger<long long>(pieces[1], 10);
    if (!status || *status < 200 || *status > 299) return std::nullopt;
    return Framing{end + 4,
                   Utf8::lowercased(head).find("transfer-encoding: chunked") != std::string::npos};
}

// Decodes chunks where they stand: the decoded bytes never run ahead of the chunk they come
// from, so no second buffer is needed.
void decodeChunksInPlace(std::string& text) {
    std::size_t cursor = 0;
    std::size_t out = 0;
    for (;;) {
        const auto lineEnd = text.find("\r\n", cursor);
        if (lineEnd == std::string::npos) break;
        std::string_view sizeText(text.data() + cursor, lineEnd - cursor);
        // Chunk extensions after ";" are ignored; empty pieces are skipped. The size is hex
        // digits, so the line needs no text decoding.
        while (sizeText.starts_with(';'))
            sizeText.remove_prefix(1);
        sizeText = sizeText.substr(0, sizeText.find(';'));
        if (sizeText.empty()) break;
        const auto size = parseInteger<long long>(sizeText, 16);
        if (!size || *size <= 0) break;
        const auto start = lineEnd + 2;
        const auto length = static_cast<unsigned long long>(*size);
        if (text.size() - start < length) break;
        std::memmove(text.data() + out, text.data() + start, static_cast<std::size_t>(length));
        out += static_cast<std::size_t>(length);
        cursor = start + static_cast<std::size_t>(length);
        cursor = text.size() - cursor >= 2 ? cursor + 2 : text.size();
    }
    text.resize(out);
}

// Appends a received piece, growing the buffer at most to the response limit so a large reply
// never holds more than the limit.
bool append(std::string& response, const char* data, std::size_t size) {
    if (response.size() + size > maximumResponse) return false;
    if (response.size() + size > response.capacity())
        response.reserve(
            std::min(std::max(response.capacity() * 2, response.size() + size), maximumResponse));
    response.append(data, size);
    return true;
}

} // namespace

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
                                   const std::string& socket, int timeoutSeconds,
                                   int deadlineSeconds, const Cancellation* cancellation) {
    const std::chrono::milliseconds quiet = std::chrono::seconds(std::max(timeoutSeconds, 0));
    const auto deadline =
        Clock::now() + std::chrono::seconds(deadlineSeconds > 0 ? deadlineSeconds : timeoutSeconds);
    const auto handle = UnixConnection::open(socket, deadline, cancellation);
    if (!handle) return std::nullopt;

    std::string head;
    head.reserve(96);
    head.append(method).append(" ").append(path);
    head += " HTTP/1.0\r\nHost: docker\r\nContent-Length: 0\r\n\r\n";
    std::size_t sent = 0;
    while (sent < head.size()) {
        // MSG_NOSIGNAL: an engine that closed early must not raise SIGPIPE in the caller.
        const auto n = ::send(handle->fd(), head.data() + sent, head.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (waitFor(handle->fd(), POLLOUT, quiet, deadline, cancellation) != Wait::Ready)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }

    std::string response;
    std::string buffer(receiveBufferSize, '\0');
    for (;;) {
        const auto n = ::recv(handle->fd(), buffer.data(), buffer.size(), 0);
        if (n == 0) break; // the engine closed: the whole response is here
        if (n > 0) {
            if (!append(response, buffer.data(), static_cast<std::size_t>(n))) return std::nullopt;
            continue;
        }
        if (errno != EAGAIN && errno != EINTR) break; // failed: parse what arrived
        const auto wait = waitFor(handle->fd(), POLLIN, quiet, deadline, cancellation);
        if (cancellation && cancellation->isCancelled()) return std::nullopt;
        if (wait != Wait::Ready) break; // silent too long, or out of time: parse what arrived
    }
    buffer = {};

    const auto frame = framing(response);
    if (!frame) return std::nullopt;
    response.erase(0, frame->bodyStart);
    if (frame->chunked) decodeChunksInPlace(response);
    return response;
}

std::optional<std::string> body(std::string_view response) {
    const auto frame = framing(response);
    if (!frame) return std::nullopt;
    std::string rest(response.substr(frame->bodyStart));
    if (frame->chunked) decodeChunksInPlace(rest);
    return rest;
}

std::string decodeChunks(std::string_view chunked) {
    std::string text(chunked);
    decodeChunksInPlace(text);
    return text;
}

} // namespace tarnwick::DockerClient

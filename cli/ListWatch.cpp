#include "ListWatch.h"

#include "ListCommand.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <utf8proc.h>
#include <vector>

namespace tarnwick::cli {

namespace {

constexpr auto interval = std::chrono::seconds(2);
constexpr auto hideCursor = "\x1b[?25l";
constexpr auto showCursor = "\x1b[?25h";
constexpr auto clearToLineEnd = "\x1b[K";
constexpr auto clearBelow = "\x1b[J";
constexpr auto clearScreen = "\x1b[H\x1b[2J";

struct WindowSize {
    int columns = 0; // 0: unknown, nothing is cut
    int rows = 0;
};

WindowSize sizeOf(int terminal) {
    winsize size{};
    if (terminal < 0 || ::ioctl(terminal, TIOCGWINSZ, &size) != 0) return {};
    return {size.ws_col, size.ws_row};
}

// The line cut to fewer cells than columns, so that it never wraps and the count of lines on
// screen stays the count of lines drawn. Wide characters take two cells.
std::string fitted(const std::string& line, int columns) {
    if (columns <= 1) return line;
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(line.data());
    const auto size = static_cast<utf8proc_ssize_t>(line.size());
    utf8proc_ssize_t at = 0;
    int cells = 0;
    while (at < size) {
        utf8proc_int32_t codePoint = 0;
        const auto length = utf8proc_iterate(bytes + at, size - at, &codePoint);
        if (length <= 0) break;
        const int width = codePoint < 0 ? 1 : utf8proc_charwidth(codePoint);
        if (cells + width > columns - 1) return line.substr(0, static_cast<std::size_t>(at));
        cells += width;
        at += length;
    }
    return line;
}

// The list's lines as they fit the window: cut to its width, and to its height with a last
// line that says how many were left out.
std::vector<std::string> frameLines(const std::string& text, WindowSize window) {
    std::vector<std::string> lines;
    std::istringstream split(text);
    for (std::string line; std::getline(split, line);)
        lines.push_back(fitted(line, window.columns));
    if (window.rows >= 3 && static_cast<int>(lines.size()) > window.rows - 1) {
        const auto kept = static_cast<std::size_t>(window.rows - 2);
        const auto left = lines.size() - kept;
        lines.resize(kept);
        lines.push_back(fitted("… " + std::to_string(left) + " more lines", window.columns));
    }
    return lines;
}

} // namespace

int runWatch(const ListRequest& request, std::ostream& out, int terminal) {
    // The signals are taken in turn by the loop instead of ending the program, so that the
    // cursor is shown again however the watch ends.
    sigset_t signals;
    sigemptyset(&signals);
    for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGWINCH})
        sigaddset(&signals, number);
    sigset_t previous;
    ::sigprocmask(SIG_BLOCK, &signals, &previous);

    const bool isTerminal = terminal >= 0;
    if (isTerminal) out << hideCursor;
    std::vector<std::string> shown;
    bool first = true;
    bool resized = false;
    int ended = 0;
    while (ended == 0) {
        const auto started = std::chrono::steady_clock::now();
        auto lines = frameLines(listing(request), sizeOf(terminal));
        if (first || resized || lines != shown) {
            std::string frame;
            if (isTerminal) {
                // The window's new width may have rewrapped what is on screen: start afresh.
                if (resized)
                    frame += clearScreen;
                else if (!shown.empty())
                    frame += "\r\x1b[" + std::to_string(shown.size()) + "A";
                for (const auto& line : lines)
                    frame += line + clearToLineEnd + "\n";
                frame += clearBelow;
            } else {
                if (!first) frame += "\n";
                for (const auto& line : lines)
                    frame += line + "\n";
            }
            out << frame << std::flush;
            shown = std::move(lines);
            first = false;
            resized = false;
        }
        for (;;) {
            const auto left = interval - (std::chrono::steady_clock::now() - started);
            if (left <= std::chrono::nanoseconds::zero()) break;
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
            const timespec wait{static_cast<time_t>(seconds.count()),
                                static_cast<long>((left - seconds).count())};
            const int number = ::sigtimedwait(&signals, nullptr, &wait);
            if (number == SIGWINCH) {
                resized = true;
                break;
            }
            if (number > 0) {
                ended = number;
                break;
            }
            if (errno != EINTR) break; // EAGAIN: the interval is over
        }
    }
    if (isTerminal) out << showCursor << std::flush;
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    return ended == SIGINT ? 0 : 128 + ended;
}

} // namespace tarnwick::cli

/*
 * Lays servers out as text columns sized to their widest cell. serverTable first collects all rows
 * and container lines, then measures, then writes, since no width is known before the last row is
 * in. Titles, commands and the containers' texts pass through printable on the way, so a newline
 * in a title cannot break a row.
 */
#include "ServerTable.h"

#include "tarnwick/naming/Utf8.h"
#include "tarnwick/records/Uptime.h"

#include <algorithm>
#include <array>

namespace tarnwick::cli {

namespace {

// Must match the headings in serverTable. The last column is treated apart there: it gets no
// padding.
constexpr std::size_t columnCount = 7;
using Row = std::array<std::string, columnCount>;

std::string kindText(const ServerKind& kind) {
    if (const auto* app = kind.app()) return app->isDevTool ? "dev app" : "app";
    return std::string(kind.caseName());
}

// Counts characters rather than bytes, so that "é", two bytes in UTF-8, takes one place. The
// comparison keeps the unsigned subtraction from wrapping when text is wider than width.
std::string padded(const std::string& text, std::size_t width) {
    const auto count = Utf8::characterCount(text);
    return text + std::string(width > count ? width - count : 0, ' ');
}

} // namespace

std::string portList(const std::vector<std::uint16_t>& ports) {
    std::string text;
    for (const auto port : ports) {
        if (!text.empty()) text += ',';
        text += std::to_string(port);
    }
    return text;
}

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // C1 controls arrive in UTF-8 as 0xC2 0x80-0x9F.
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0 &&
            static_cast<unsigned char>(text[i + 1]) >= 0x80) {
            out += '?';
            ++i;
        } else {
            out += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
        }
    }
    return out;
}

std::string serverTable(const std::vector<Server>& servers, Timestamp now) {
    std::vector<Row> rows{{"PORT", "NET", "PID", "KIND", "UP", "TITLE", "COMMAND"}};
    // Indexed as servers is, so one behind rows, where the headings take index 0.
    std::vector<std::vector<std::string>> containerLines(servers.size());
    for (std::size_t i = 0; i < servers.size(); ++i) {
        const auto& s = servers[i];
        rows.push_back({portList(s.ports), s.isReachableFromNetwork ? "*" : "",
                        std::to_string(s.pid), kindText(s.kind),
                        Uptime::text(s.startDate, now).value_or(""), printable(s.title),
                        printable(s.command.value_or(""))});
        for (const auto& c : s.containers) {
            auto line = "  \u2514 " + printable(c.title()) + "  " + printable(c.shortImage()) +
                        "  " + portList(c.ports);
            if (c.composeProject) line += "  project " + printable(*c.composeProject);
            if (!c.status.empty()) line += "  " + printable(c.status);
            containerLines[i].push_back(std::move(line));
        }
    }
    std::array<std::size_t, columnCount> widths{};
    for (const auto& row : rows)
        for (std::size_t c = 0; c < columnCount; ++c)
            widths[c] = std::max(widths[c], Utf8::characterCount(row[c]));

    std::string out;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::string line;
        for (std::size_t c = 0; c < columnCount; ++c)
            line += c + 1 == columnCount ? rows[r][c] : padded(rows[r][c], widths[c]) + "  ";
        // An empty command would otherwise leave the padding of the column before it at the end of
        // the line.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out += line + "\n";
        if (r > 0)
            for (const auto& extra : containerLines[r - 1])
                out += extra + "\n";
    }
    if (std::any_of(servers.begin(), servers.end(),
                    [](const Server& s) { return s.isReachableFromNetwork; }))
        out += "\n* reachable from the network\n";
    return out;
}

} // namespace tarnwick::cli

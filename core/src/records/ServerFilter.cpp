/*
 * Decides whether a server matches the words typed into a filter. Every word has to match, but
 * each may do so in a different place, in the server's own fields or in those of one of its
 * containers. Text matches anywhere inside a field, ports from their first digit.
 */
#include "tarnwick/records/ServerFilter.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace tarnwick {

namespace {

char lower(char c) {
    // The cast is needed because std::tolower is undefined for negative values, which bytes beyond
    // ASCII are where char is signed.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Case is folded for ASCII letters; other characters must match as typed.
bool contains(std::string_view text, std::string_view word) {
    return std::search(text.begin(), text.end(), word.begin(), word.end(),
                       [](char a, char b) { return lower(a) == lower(b); }) != text.end();
}

// Both "80" and ":80" match ports 80 and 8080 but not 3080. A lone ":" leaves nothing to compare
// and matches no port.
bool startsAPort(const std::vector<std::uint16_t>& ports, std::string_view word) {
    if (word.starts_with(':')) word.remove_prefix(1);
    if (word.empty() || !std::all_of(word.begin(), word.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        }))
        return false;
    return std::any_of(ports.begin(), ports.end(),
                       [&](std::uint16_t port) { return std::to_string(port).starts_with(word); });
}

bool matchesWord(const Server& server, std::string_view word) {
    if (contains(server.title, word) || (server.command && contains(*server.command, word)) ||
        (server.projectPath && contains(*server.projectPath, word)) ||
        startsAPort(server.ports, word))
        return true;
    return std::any_of(server.containers.begin(), server.containers.end(), [&](const auto& c) {
        return contains(c.title(), word) || contains(c.name, word) || contains(c.image, word) ||
               startsAPort(c.ports, word);
    });
}

} // namespace

bool matchesFilter(const Server& server, std::string_view query) {
    while (!query.empty()) {
        const auto start = query.find_first_not_of(" \t");
        // Just blanks are left, so there is no further word to test.
        if (start == std::string_view::npos) break;
        query.remove_prefix(start);
        // The last word has no blank after it; the npos from the search is then cut down to the
        // length left.
        const auto end = std::min(query.find_first_of(" \t"), query.size());
        if (!matchesWord(server, query.substr(0, end))) return false;
        query.remove_prefix(end);
    }
    // An empty or blank query has no word that could fail, so it matches every server.
    return true;
}

} // namespace tarnwick

/*
 * Reads the text of a desktop entry and picks the program out of its command line. parse takes the
 * wanted keys of the main group line by line and undoes the string escapes of each value; an Exec
 * value then goes to programOf, which splits it into words and undoes the quoting. These two steps
 * must keep that order, as the quoting is itself written in escaped form. No result means the text
 * describes no usable application.
 */
#include "tarnwick/naming/DesktopEntry.h"

#include "io/PathText.h"
#include "tarnwick/naming/Utf8.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace tarnwick {

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // Lines are split at \n alone, so the \r of a CRLF file is dropped here.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The escapes of a string value: \s, \n, \t, \r and \\.
std::string unescaped(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            // An unknown escape keeps its backslash, so \" in an Exec value reaches words intact
            // and is undone there.
            out += '\\';
            out += value[i];
        }
    }
    return out;
}

// The words of a command line, double quotes and their backslash escapes undone.
std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> result;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        if (at == line.size()) break;
        std::string word;
        bool quoted = false;
        // Quotes may open in mid-word and are dropped: a"b c"d is the one word "ab cd". Outside
        // quotes a backslash is an ordinary character, and an unclosed quote runs to the end of
        // the line.
        for (; at < line.size(); ++at) {
            const char c = line[at];
            if (quoted) {
                if (c == '"') {
                    quoted = false;
                } else if (c == '\\' && at + 1 < line.size()) {
                    word += line[++at];
                } else {
                    word += c;
                }
            } else if (c == '"') {
                quoted = true;
            } else if (c == ' ' || c == '\t') {
                break;
            } else {
                word += c;
            }
        }
        result.push_back(std::move(word));
    }
    return result;
}

} // namespace

std::string DesktopEntry::programOf(std::string_view exec) {
    const auto all = words(exec);
    std::size_t at = 0;
    if (at < all.size() && PathText::lastComponent(all[at]) == "env") {
        ++at;
        // Assignments and options; -u and -C take the next word as their argument.
        while (at < all.size() &&
               (all[at].find('=') != std::string::npos || all[at].starts_with('-'))) {
            // "env -u LANG A=1 /usr/bin/foo" goes from -u at 1 past LANG to 3, past A=1 to 4, and
            // yields /usr/bin/foo. A closing -u moves at beyond the end, which the comparison in
            // the return covers.
            if (all[at] == "-u" || all[at] == "-C") ++at;
            ++at;
        }
    }
    return at < all.size() ? all[at] : std::string();
}

std::optional<DesktopEntry> DesktopEntry::parse(std::string_view text, std::string id,
                                                std::string path) {
    DesktopEntry entry;
    entry.id = std::move(id);
    entry.path = std::move(path);
    bool inGroup = false;
    bool seenGroup = false;
    std::string type;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const auto line = trimmed(text.substr(0, end));
        // On the last line end is npos, and end + 1 would wrap to 0 and never shorten the text, so
        // the rest is removed whole.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // Groups before the main one are skipped; the first header after it ends the reading,
            // so the Name and Exec of an action group cannot replace the entry's own.
            if (seenGroup && inGroup) break; // the main group is over
            inGroup = line == "[Desktop Entry]";
            seenGroup = true;
            continue;
        }
        if (!inGroup) continue;
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const auto key = trimmed(line.substr(0, equals));
        // Only these keys matter; localised ones (Name[de]) and the rest are passed over.
        static constexpr std::string_view wanted[] = {"Type", "Name",      "Icon",   "TryExec",
                                                      "Exec", "X-Flatpak", "Hidden", "NoDisplay"};
        if (std::find(std::begin(wanted), std::end(wanted), key) == std::end(wanted)) continue;
        const auto value = Utf8::repair(unescaped(trimmed(line.substr(equals + 1))));
        // A key given twice keeps its last value.
        if (key == "Type")
            type = value;
        else if (key == "Name")
            entry.name = value;
        else if (key == "Icon")
            entry.icon = value;
        else if (key == "TryExec")
            entry.tryExec = value;
        else if (key == "Exec")
            entry.program = programOf(value);
        else if (key == "X-Flatpak")
            entry.flatpak = value;
        else if (key == "Hidden")
            entry.isHidden = value == "true";
        else if (key == "NoDisplay")
            entry.noDisplay = value == "true";
    }
    if (!seenGroup) return std::nullopt;
    // Returned ahead of the type and name checks, so a file holding little but Hidden=true still
    // reaches the index, where its id masks later entries with the same id.
    if (entry.isHidden) return entry;
    // A missing Type passes as an application; a missing or empty Name does not.
    if ((!type.empty() && type != "Application") || entry.name.empty()) return std::nullopt;
    return entry;
}

} // namespace tarnwick

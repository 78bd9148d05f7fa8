/*
 * Turns the text files and links under /proc/PID into typed values. Each reader takes a separate
 * look at a live system, so a process may vanish between two of them; text that is missing then
 * gives no value or an empty one instead of an error. The stat parser serves the snapshot, the
 * parent, the start ticks, the liveness test and the fallback search for children. The tree walk
 * is built on the child lookup and lists descendants before their parent.
 */
#include "tarnwick/scan/ProcessReader.h"

#include "io/FileRead.h"
#include "io/PathText.h"
#include "io/ProcDirectory.h"
#include "tarnwick/naming/Utf8.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <unordered_set>

namespace tarnwick::ProcessReader {

namespace {

// The whole text must be one number in range: "12x", an empty field and an overflow are refused,
// and so is "-1" for an unsigned type.
template <typename T> bool parseNumber(std::string_view text, T& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size();
}

struct StatFields {
    char state = '?';
    pid_t parentPID = 0;
    pid_t groupID = 0;
    unsigned long long startTicks = 0;
};

// /proc/PID/stat: "pid (comm) state ppid pgrp session tty tpgid ... starttime(22) ...". The name
// may hold spaces and parentheses, so fields are counted from the last ")".
std::optional<StatFields> parseStat(std::string_view text) {
    // With "7 (a) b) S 1 7 ..." the last ")" follows b, so S becomes field 3, 1 the parent and 7
    // the group.
    const auto close = text.rfind(')');
    if (close == std::string_view::npos) return std::nullopt;
    text.remove_prefix(close + 1);
    StatFields fields;
    int index = 2; // the field number of ")" itself
    std::size_t at = 0;
    while (at < text.size() && index < 22) {
        while (at < text.size() && text[at] == ' ')
            ++at;
        const auto end = std::min(text.find(' ', at), text.size());
        const auto field = text.substr(at, end - at);
        at = end;
        ++index;
        bool ok = true;
        if (index == 3) fields.state = field.empty() ? '?' : field.front();
        if (index == 4) ok = parseNumber(field, fields.parentPID);
        if (index == 5) ok = parseNumber(field, fields.groupID);
        if (index == 22) ok = parseNumber(field, fields.startTicks);
        if (!ok) return std::nullopt;
    }
    // Text cut short before field 22 is refused, so a caller does not mistake the default zero for
    // a start time.
    if (index < 22) return std::nullopt;
    return fields;
}

std::optional<StatFields> readStat(pid_t pid, const ProcRoot& root) {
    const auto text = FileRead::contents(root.fd(), ProcRoot::relative(pid, "stat").c_str(), 4096);
    return text ? parseStat(*text) : std::nullopt;
}

std::optional<std::string> readLink(pid_t pid, const char* leaf, const ProcRoot& root) {
    return FileRead::link(root.fd(), ProcRoot::relative(pid, leaf).c_str());
}

// The kernel marks a link to a removed file or directory with " (deleted)"; the path is what
// the process was started from or works in, so the mark goes.
std::string_view withoutDeletedMark(std::string_view path) {
    constexpr std::string_view deleted = " (deleted)";
    if (path.ends_with(deleted)) path.remove_suffix(deleted.size());
    return path;
}

// Adds a process after its children: if 1 has children 2 and 3, and 2 has 4, the order is 4, 2, 3,
// 1. The set ends the recursion should the separately read child lists form a loop, and keeps a
// process from being listed twice.
void visit(pid_t pid, const ProcRoot& root, std::unordered_set<pid_t>& seen,
           std::vector<pid_t>& out) {
    if (!seen.insert(pid).second) return;
    for (const auto child : children(pid, root))
        visit(child, root, seen, out);
    out.push_back(pid);
}

// Children by parent pid from every process's stat: for kernels without the children files.
std::vector<pid_t> childrenFromStat(pid_t pid, const ProcRoot& root) {
    std::vector<pid_t> found;
    ProcDirectory proc(root.fd(), ".");
    for (auto name = proc.next(); !name.empty(); name = proc.next()) {
        pid_t candidate = 0;
        if (!ProcDirectory::isNumber(name) || !parseNumber(name, candidate)) continue;
        if (const auto stat = readStat(candidate, root); stat && stat->parentPID == pid)
            found.push_back(candidate);
    }
    return found;
}

} // namespace

std::optional<ProcessSnapshot> read(pid_t pid, const ProcRoot& root) {
    if (pid <= 0) return std::nullopt;
    // Only stat and the effective user are required; anything else that cannot be read is left out
    // and the snapshot is still returned.
    const auto stat = readStat(pid, root);
    if (!stat) return std::nullopt;
    const auto uid = effectiveUser(pid, root);
    if (!uid) return std::nullopt;

    ProcessSnapshot snapshot;
    snapshot.pid = pid;
    snapshot.parentPID = stat->parentPID;
    snapshot.groupID = stat->groupID;
    snapshot.uid = *uid;
    snapshot.executablePath = executablePath(pid, root);
    snapshot.arguments = arguments(pid, root);
    snapshot.workingDirectory = workingDirectory(pid, root);
    if (const auto login =
            FileRead::contents(root.fd(), ProcRoot::relative(pid, "loginuid").c_str(), 32)) {
        std::uint32_t id = 0;
        const std::string_view text = *login;
        // The all-ones id means no login user was set, so it is not stored.
        if (parseNumber(text.substr(0, text.find('\n')), id) &&
            id != static_cast<std::uint32_t>(-1))
            snapshot.loginUID = id;
    }

    // /proc/PID/comm: the kernel's 15-byte name, newline-terminated.
    if (auto comm = FileRead::contents(root.fd(), ProcRoot::relative(pid, "comm").c_str(), 64)) {
        if (!comm->empty() && comm->back() == '\n') comm->pop_back();
        snapshot.name = Utf8::repair(*comm);
    }
    // The file name of the executable stands in when comm gave nothing; it may be empty as well if
    // the link could not be read.
    if (snapshot.name.empty())
        snapshot.name = std::string(PathText::lastComponent(snapshot.executablePath));

    // Start ticks count from boot: with 100 ticks a second, 250 ticks put the start 2.5 seconds
    // after the boot time.
    if (const auto boot = root.bootTime())
        snapshot.startDate = timestampFromSeconds(
            *boot + static_cast<double>(stat->startTicks) / static_cast<double>(root.clockTicks()));
    return snapshot;
}

std::string executablePath(pid_t pid, const ProcRoot& root) {
    const auto path = readLink(pid, "exe", root);
    return path ? Utf8::repair(withoutDeletedMark(*path)) : std::string();
}

// Each argument ends at a NUL, though the last may lack one. Empty arguments are kept: "a\0\0b\0"
// gives "a", "" and "b", with no extra entry after the final NUL.
std::vector<std::string> splitArguments(std::string_view cmdline) {
    std::vector<std::string> arguments;
    std::size_t at = 0;
    while (at < cmdline.size()) {
        auto end = cmdline.find('\0', at);
        if (end == std::string_view::npos) end = cmdline.size();
        arguments.push_back(Utf8::repair(cmdline.substr(at, end - at)));
        at = end + 1;
    }
    return arguments;
}

std::vector<std::string> arguments(pid_t pid, const ProcRoot& root) {
    const auto cmdline =
        FileRead::contents(root.fd(), ProcRoot::relative(pid, "cmdline").c_str(), 256 * 1024);
    return cmdline ? splitArguments(*cmdline) : std::vector<std::string>{};
}

std::optional<std::string> workingDirectory(pid_t pid, const ProcRoot& root) {
    const auto path = readLink(pid, "cwd", root);
    if (!path) return std::nullopt;
    auto directory = withoutDeletedMark(*path);
    if (directory.empty()) return std::nullopt;
    return Utf8::repair(directory);
}

std::optional<std::uint32_t> effectiveUser(pid_t pid, const ProcRoot& root) {
    // /proc/PID/status: "Uid:\treal\teffective\tsaved\tfilesystem".
    const auto status =
        FileRead::contents(root.fd(), ProcRoot::relative(pid, "status").c_str(), 16384);
    if (!status) return std::nullopt;
    std::string_view text = *status;
    const auto line = text.starts_with("Uid:") ? 0 : text.find("\nUid:");
    if (line == std::string_view::npos) return std::nullopt;
    // Skips the label: four characters at the start of the text, five with the newline that find
    // matched.
    text.remove_prefix(line == 0 ? 4 : line + 5);
    text = text.substr(0, text.find('\n'));
    std::uint32_t ids[2] = {};
    std::size_t at = 0;
    // Reads the real id, then the effective one: "1000 0 0 0" gives 0. The real id must parse too,
    // though only the second is returned.
    for (auto& id : ids) {
        at = text.find_first_not_of(" \t", at);
        if (at == std::string_view::npos) return std::nullopt;
        const auto end = std::min(text.find_first_of(" \t", at), text.size());
        if (!parseNumber(text.substr(at, end - at), id)) return std::nullopt;
        at = end;
    }
    return ids[1];
}

std::vector<pid_t> children(pid_t pid, const ProcRoot& root) {
    // /proc/PID/task/TID/children: the children of each thread, space-separated.
    const auto taskPath = ProcRoot::relative(pid, "task");
    ProcDirectory tasks(root.fd(), taskPath.c_str());
    if (!tasks.isOpen()) return {};
    std::vector<pid_t> found;
    // Tells a process without children from a kernel without these files: an empty but readable
    // file gives an empty list, while no readable file at all leads to the slower search through
    // the stat of every process.
    bool anyChildrenFile = false;
    for (auto tid = tasks.next(); !tid.empty(); tid = tasks.next()) {
        const auto path = taskPath + "/" + std::string(tid) + "/children";
        const auto text = FileRead::contents(root.fd(), path.c_str());
        if (!text) continue;
        anyChildrenFile = true;
        std::string_view rest = *text;
        while (!rest.empty()) {
            const auto start = rest.find_first_not_of(" \n");
            if (start == std::string_view::npos) break;
            rest.remove_prefix(start);
            const auto end = std::min(rest.find_first_of(" \n"), rest.size());
            pid_t child = 0;
            if (parseNumber(rest.substr(0, end), child) && child > 0) found.push_back(child);
            rest.remove_prefix(end);
        }
    }
    return anyChildrenFile ? found : childrenFromStat(pid, root);
}

std::optional<pid_t> parent(pid_t pid, const ProcRoot& root) {
    if (pid <= 0) return std::nullopt;
    const auto stat = readStat(pid, root);
    return stat ? std::optional<pid_t>(stat->parentPID) : std::nullopt;
}

// Together with the pid this tells a process from a later one that reuses the number.
std::optional<unsigned long long> startTicks(pid_t pid, const ProcRoot& root) {
    if (pid <= 0) return std::nullopt;
    const auto stat = readStat(pid, root);
    return stat ? std::optional(stat->startTicks) : std::nullopt;
}

std::vector<pid_t> tree(pid_t pid, const ProcRoot& root) {
    std::unordered_set<pid_t> seen;
    std::vector<pid_t> out;
    visit(pid, root, seen, out);
    return out;
}

bool isAlive(pid_t pid) {
    // To kill, zero and negative numbers mean process groups or every process, so they must not
    // reach it.
    if (pid <= 0) return false;
    // EPERM means the process exists but may not be signalled, so it counts as alive.
    if (::kill(pid, 0) != 0 && errno != EPERM) return false;
    // A zombie still answers kill(0) until its parent reaps it, yet it has closed its sockets
    // and will never run again: for the user it has stopped.
    const auto stat = readStat(pid, ProcRoot::system());
    // An unreadable stat leaves the answer with kill, which has just found the process.
    return !stat || (stat->state != 'Z' && stat->state != 'X');
}

} // namespace tarnwick::ProcessReader

/*
 * Reads and updates a JSON settings file that other processes may be writing too. read sorts what
 * it finds into missing, unreadable, corrupt or a JSON object. write resolves links, locks the
 * directory, reads the file afresh, lays only the named keys over it and replaces it in one go.
 * removeStaleTemporaries clears what interrupted writers left behind.
 */
#include "settings/DefaultsFile.h"

#include "io/FileWrite.h"
#include "io/PathText.h"
#include "io/ProcDirectory.h"
#include "settings/BoundedJson.h"
#include "tarnwick/io/AtomicFile.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick::DefaultsFile {

namespace {

// A bare file name has no parent, and an empty path could not be opened, hence the current
// directory.
std::string directoryOf(const std::string& path) {
    const auto parent = PathText::parent(path);
    return parent.empty() ? std::string(".") : std::string(parent);
}

// Keeps a corrupt file's bytes for the user under the first free numbered name; an earlier copy
// is never replaced.
bool keepCorruptCopy(const std::string& path, const std::string& bytes) {
    // The names tried are path.bad, path.bad.1 and so on up to path.bad.999. When all are taken
    // the copy fails, and write then leaves the corrupt file as it is.
    for (int number = 0; number < 1000; ++number) {
        const auto name = path + ".bad" + (number == 0 ? "" : "." + std::to_string(number));
        // O_EXCL makes the test for a free name and its creation one step, so two processes cannot
        // pick the same name.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return false;
        // Synced to disk before it counts as kept, because write goes on to replace the only other
        // copy.
        const bool kept = FileWrite::writeAll(fd, bytes) && ::fsync(fd) == 0;
        ::close(fd);
        return kept;
    }
    return false;
}

// An exclusive lock on a directory for as long as it lives: writers of files in it take turns.
class DirectoryLock final {
public:
    explicit DirectoryLock(const std::string& directory)
        : fd_(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        // A signal can interrupt the wait for the lock, in which case it is taken up again.
        while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~DirectoryLock() {
        if (fd_ >= 0) ::close(fd_); // closing releases the lock
    }
    // A copy would close the same descriptor a second time and release the lock while the other
    // object still relies on it.
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

} // namespace

Contents read(const std::string& path) {
    Contents contents;
    const auto unreadable = [&contents](std::string problem) {
        contents.state = State::Unreadable;
        contents.problem = std::move(problem);
        return contents;
    };
    const auto tooLarge = "larger than " + std::to_string(maximumSize >> 20) + " MiB";
    const auto notRegular = "not a regular file";

    // Looked at before it is opened: opening a FIFO waits for a writer, opening a device may act
    // on it.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return contents; // nothing can be there
        return unreadable(std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) return unreadable(notRegular);
    if (static_cast<std::uintmax_t>(info.st_size) > maximumSize) return unreadable(tooLarge);

    // Without blocking all the same, should something else have taken its place meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // The file may have been removed between the stat and the open, which is no error either.
        if (errno == ENOENT || errno == ENOTDIR) return contents;
        return unreadable(std::strerror(errno));
    }
    std::string bytes;
    std::string problem;
    // Checks the opened file itself, since the path may have come to name something else after the
    // first stat.
    if (::fstat(fd, &info) != 0)
        problem = std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
        problem = notRegular;
    char buffer[65536];
    // Failures are collected in problem instead of returned at once, so that every path reaches
    // the one close below.
    while (problem.empty()) {
        const auto n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) problem = std::strerror(errno);
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > maximumSize) problem = tooLarge; // it grew since
    }
    ::close(fd);
    if (!problem.empty()) return unreadable(std::move(problem));

    auto parsed = BoundedJson::parse(bytes, maximumDepth);
    // Valid JSON that is no object, such as [1], is treated as corrupt as well, because there are
    // no keys to merge into. The parser only viewed bytes, so they are still whole and can be
    // handed over for the copy.
    if (parsed && parsed->is_object()) {
        contents.state = State::Object;
        contents.object = std::move(*parsed);
    } else {
        contents.state = State::Corrupt;
        contents.bytes = std::move(bytes);
    }
    return contents;
}

// Follows links to the file itself, so that a write replaces that file and leaves the link
// standing. A relative link counts from the link's own directory: /a/b pointing to ../c gives
// /a/../c. The limit of 40 ends a loop of links.
std::string target(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::string link(4096, '\0');
        const auto n = ::readlink(current.c_str(), link.data(), link.size());
        // readlink fails on anything that is not a link, including a missing file, and that is
        // where the chain ends. A result that fills the buffer may be cut off and is not followed.
        if (n < 0 || static_cast<std::size_t>(n) >= link.size()) return current;
        link.resize(static_cast<std::size_t>(n));
        current = link.starts_with('/') ? link : directoryOf(current) + "/" + link;
    }
    return current;
}

void removeStaleTemporaries(const std::string& path) {
    const auto file = target(path);
    const auto directory = directoryOf(file);
    const auto prefix = AtomicFile::temporaryPrefix(file);
    const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    {
        // The inner block ends the listing before dir, which it reads through, is closed.
        ProcDirectory entries(dir, ".");
        for (auto name = entries.next(); !name.empty(); name = entries.next()) {
            if (!name.starts_with(prefix)) continue;
            const auto rest = name.substr(prefix.size()); // PID.XXXXXX
            const auto dot = rest.find('.');
            // For "1234.aB3xYz" the dot is at 4 and the length 11, leaving 11 - 4 - 1 = 6
            // characters. Names of any other shape are left alone.
            if (dot == std::string_view::npos || rest.size() - dot - 1 != 6) continue;
            pid_t pid = 0;
            const auto [end, ec] = std::from_chars(rest.data(), rest.data() + dot, pid);
            if (ec != std::errc{} || end != rest.data() + dot || pid <= 0) continue;
            // Signal 0 only tests whether the pid exists, and EPERM means that it does, under
            // another user. A pid since reused also keeps the file, which errs on the side of not
            // deleting.
            if (::kill(pid, 0) == 0 || errno == EPERM) continue; // its writer may still be at it
            ::unlinkat(dir, std::string(name).c_str(), 0);
        }
    }
    ::close(dir);
}

Outcome write(const std::string& path, const std::set<std::string>& keys,
              const nlohmann::json& latest) {
    const auto file = target(path);
    const auto directory = directoryOf(file);
    if (!FileWrite::makeDirectories(directory)) return Outcome::Failed;
    // Taken before the read and held until the return: otherwise two writers could start from the
    // same old contents, and the later one would undo the other's keys.
    const DirectoryLock lock(directory);
    if (lock.fd() < 0) return Outcome::Failed;

    auto current = read(file);
    nlohmann::json object = nlohmann::json::object();
    switch (current.state) {
    // Replacing a file whose contents could not be read would lose them.
    case State::Unreadable:
        return Outcome::LeftAlone;
    case State::Corrupt:
        // Its keys cannot be told apart any more: keep the bytes, write every known key.
        if (!keepCorruptCopy(path, current.bytes)) return Outcome::Failed;
        // The copy is named after path, not file, so for a linked settings file it lands beside
        // the link.
        object = latest;
        break;
    case State::Object:
        object = std::move(current.object);
        break;
    case State::Missing:
        break;
    }
    // Keys in the file that are not in keys stay as they are, including those another process
    // wrote meanwhile. A listed key that latest lacks is not removed from the file.
    for (const auto& key : keys) {
        const auto value = latest.find(key);
        if (value != latest.end()) object[key] = *value;
    }

    // Invalid UTF-8 in a string is written as the replacement character; by default dump would
    // throw.
    const auto text = object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!AtomicFile::replace(file, text)) return Outcome::Failed;
    return Outcome::Written;
}

} // namespace tarnwick::DefaultsFile

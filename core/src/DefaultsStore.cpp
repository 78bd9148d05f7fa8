/*
 * Keeps settings as one JSON object that is loaded from the file at construction and answers typed
 * reads from memory. Each setter goes through set, which changes the object and then has write
 * save the whole of it before returning. Saving goes through a temporary file and a rename, so a
 * reader of the path finds either the old content or the new.
 */
#include "tarnwick/DefaultsStore.h"

#include "PathText.h"
#include "tarnwick/HomeDirectory.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick {

namespace {

// Creates missing parents first, recursing until a path that exists, "/" or an empty path. EEXIST
// counts as success because another process may create the directory between the stat and the
// mkdir.
bool makeDirectories(const std::string& path) {
    if (path.empty() || path == "/") return true;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    if (!makeDirectories(std::string(PathText::parent(path)))) return false;
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const auto n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write may take only part of the text, so the loop goes on from done; a result of zero
        // counts as failure, or the loop might never end.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

DefaultsStore::DefaultsStore(std::string path) : path_(std::move(path)) {
    std::ifstream file(path_, std::ios::binary);
    if (!file) return; // no file yet: every key is absent
    std::stringstream text;
    text << file.rdbuf();
    // With exceptions off, a syntax error yields a discarded value, which is not an object. Broken
    // text, an empty file and valid JSON such as [1] therefore all end up marked unreadable, with
    // object_ left empty.
    auto parsed = nlohmann::json::parse(text.str(), nullptr, false);
    if (parsed.is_object())
        object_ = std::move(parsed);
    else
        unreadable_ = true;
}

std::string DefaultsStore::defaultPath() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        return std::string(config) + "/tarnwick/defaults.json";
    const auto home = homeDirectory();
    // A home of "/" is dropped to avoid a path starting with two slashes.
    return (home == "/" ? "" : home) + "/.config/tarnwick/defaults.json";
}

std::optional<bool> DefaultsStore::boolean(const std::string& key) const {
    const auto it = object_.find(key);
    if (it == object_.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

std::optional<std::string> DefaultsStore::string(const std::string& key) const {
    const auto it = object_.find(key);
    if (it == object_.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<std::vector<std::int64_t>> DefaultsStore::integers(const std::string& key) const {
    const auto it = object_.find(key);
    if (it == object_.end() || !it->is_array()) return std::nullopt;
    std::vector<std::int64_t> values;
    for (const auto& item : *it) {
        // Must come before is_number_integer, which is true for unsigned values too. The parser
        // stores non-negative numbers as unsigned, so 18446744073709551615 arrives here and
        // becomes INT64_MAX instead of wrapping to -1.
        if (item.is_number_unsigned()) {
            const auto n = item.get<std::uint64_t>();
            // Too large for the range, yet still an integer: keep it out of range.
            values.push_back(n > static_cast<std::uint64_t>(INT64_MAX)
                                 ? INT64_MAX
                                 : static_cast<std::int64_t>(n));
        } else if (item.is_number_integer()) {
            values.push_back(item.get<std::int64_t>());
        } else {
            // One item of another type, even 3.0, makes the whole array absent.
            return std::nullopt;
        }
    }
    return values;
}

std::optional<std::vector<std::string>> DefaultsStore::strings(const std::string& key) const {
    const auto it = object_.find(key);
    if (it == object_.end() || !it->is_array()) return std::nullopt;
    std::vector<std::string> values;
    for (const auto& item : *it) {
        if (!item.is_string()) return std::nullopt;
        values.push_back(item.get<std::string>());
    }
    return values;
}

bool DefaultsStore::setBoolean(const std::string& key, bool value) {
    return set(key, value);
}

bool DefaultsStore::setString(const std::string& key, const std::string& value) {
    return set(key, value);
}

bool DefaultsStore::setIntegers(const std::string& key, const std::vector<std::int64_t>& value) {
    return set(key, value);
}

bool DefaultsStore::setStrings(const std::string& key, const std::vector<std::string>& value) {
    return set(key, value);
}

// The value stays in memory even when false is returned; the next successful write saves it as
// well.
bool DefaultsStore::set(const std::string& key, nlohmann::json value) {
    object_[key] = std::move(value);
    return write();
}

bool DefaultsStore::write() {
    const std::string directory(PathText::parent(path_));
    if (!makeDirectories(directory)) return false;
    if (unreadable_) {
        // Keep what was there for the user to look at, once, instead of overwriting it.
        if (::rename(path_.c_str(), (path_ + ".bad").c_str()) != 0 && errno != ENOENT) return false;
        // Cleared only once the old file is out of the way, so a failed rename is tried again at
        // the next write.
        unreadable_ = false;
    }
    // Created beside the target because rename is atomic only within one file system.
    std::string temporary = path_ + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // Invalid UTF-8 in a string is replaced; the default handler would throw here.
    const auto text = object_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // The data must be on disk before the rename, or a crash could leave the new name pointing at
    // incomplete content.
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), path_.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with the directory.
    if (const int dir =
            ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace tarnwick

/*
 * Keeps the settings in memory as one JSON object and saves changes from a background thread. The
 * constructor loads the file; the typed getters then read object_ without touching the disk. A
 * setter changes object_, then under mutex_ queues its key with a snapshot for writeLoop, which
 * writes with the lock released. queued_ counts assignments and written_ how far the writer has
 * got, so flush and the destructor can wait for the two to meet. object_ itself is used outside
 * mutex_, so getters and setters must not run on several threads at once.
 */
#include "tarnwick/settings/DefaultsStore.h"

#include "settings/DefaultsFile.h"
#include "tarnwick/naming/HomeDirectory.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace tarnwick {

DefaultsStore::DefaultsStore(std::string path, Report report)
    : path_(std::move(path)), report_(std::move(report)) {
    // stdio, not iostreams: setting those up costs a program half a megabyte for its life.
    if (!report_)
        report_ = [](const std::string& message) {
            std::fwrite(message.data(), 1, message.size(), stderr);
        };
    // A missing or corrupt file does not make the store read-only: the first write creates the
    // file, or sets the corrupt one aside.
    auto contents = DefaultsFile::read(path_);
    if (contents.state == DefaultsFile::State::Object) object_ = std::move(contents.object);
    if (contents.state == DefaultsFile::State::Unreadable) cannotRead(contents.problem);
}

DefaultsStore::~DefaultsStore() {
    {
        std::lock_guard lock(mutex_);
        // Changed under mutex_ so that the writer cannot check its condition, miss the
        // notification and then sleep for good.
        stopping_ = true;
    }
    changed_.notify_all();
    // Waits for queued settings to reach DefaultsFile::write, since writeLoop returns only once
    // written_ has caught up with queued_.
    if (writer_.joinable()) writer_.join();
}

void DefaultsStore::cannotRead(const std::string& problem) {
    // Called with mutex_ held, or before the writer exists.
    readOnly_ = true;
    // The writer can come here again for keys queued during a refused write. report_ may run with
    // mutex_ held, so it must not call set or flush.
    if (std::exchange(reported_, true)) return;
    report_("tarnwick: cannot read " + path_ + " (" + problem +
            "): settings are kept in memory only and the file is left as it is\n");
}

std::string DefaultsStore::defaultPath() {
    // A relative XDG_CONFIG_HOME is ignored, as the XDG specification requires.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        return std::string(config) + "/tarnwick/defaults.json";
    const auto home = homeDirectory();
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
        // This test comes first because is_number_integer is also true for unsigned values.
        // 9223372036854775808 is held as unsigned and becomes INT64_MAX here instead of wrapping
        // to a negative number.
        if (item.is_number_unsigned()) {
            const auto n = item.get<std::uint64_t>();
            // Too large for the range, yet still an integer: keep it out of range.
            values.push_back(n > static_cast<std::uint64_t>(INT64_MAX)
                                 ? INT64_MAX
                                 : static_cast<std::int64_t>(n));
        } else if (item.is_number_integer()) {
            values.push_back(item.get<std::int64_t>());
        } else {
            // One item that is no integer, such as 1.5, rejects the whole list.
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

std::optional<std::vector<std::string>> DefaultsStore::stringItems(const std::string& key) const {
    const auto it = object_.find(key);
    if (it == object_.end() || !it->is_array()) return std::nullopt;
    std::vector<std::string> values;
    // Skips items of other types where strings gives up: ["a", 3, "b"] yields a and b here,
    // nullopt there.
    for (const auto& item : *it)
        if (item.is_string()) values.push_back(item.get<std::string>());
    return values;
}

void DefaultsStore::setBoolean(const std::string& key, bool value) {
    set(key, value);
}

void DefaultsStore::setString(const std::string& key, const std::string& value) {
    set(key, value);
}

void DefaultsStore::setIntegers(const std::string& key, const std::vector<std::int64_t>& value) {
    set(key, value);
}

void DefaultsStore::setStrings(const std::string& key, const std::vector<std::string>& value) {
    set(key, value);
}

void DefaultsStore::set(const std::string& key, nlohmann::json value) {
    // Done before the read-only check, so the new value is still seen by the getters when nothing
    // can be saved.
    object_[key] = std::move(value);
    {
        std::lock_guard lock(mutex_);
        if (readOnly_) return;
        pendingKeys_.insert(key);
        pendingObject_ = object_; // later assignments replace it: only the latest is written
        ++queued_;
        // Started by the first assignment, so a program that only reads settings never has the
        // thread.
        if (!writer_.joinable())
            writer_ = std::thread([this] {
                // Reading leaves the directory as it is; the first write tidies it.
                DefaultsFile::removeStaleTemporaries(path_);
                writeLoop();
            });
    }
    changed_.notify_all();
}

bool DefaultsStore::flush() {
    std::unique_lock lock(mutex_);
    // Fixed on entry, so assignments made while waiting do not prolong the wait.
    const auto target = queued_;
    changed_.wait(lock, [&] { return written_ >= target || !writer_.joinable(); });
    const bool ok = !failed_ && !readOnly_;
    // A failed write is told to one flush only; the next starts afresh.
    failed_ = false;
    return ok;
}

void DefaultsStore::writeLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || written_ < queued_; });
        if (written_ >= queued_) return; // stopping, with nothing left to write
        // Three assignments made during one write are covered by a single next write, as upTo
        // takes the latest count.
        const auto upTo = queued_;
        const auto keys = std::exchange(pendingKeys_, {});
        const auto object = std::exchange(pendingObject_, nullptr);
        lock.unlock();
        const auto outcome = DefaultsFile::write(path_, keys, object);
        lock.lock();
        if (outcome == DefaultsFile::Outcome::Failed) failed_ = true;
        if (outcome == DefaultsFile::Outcome::LeftAlone) {
            // The outcome carries no reason, so the file is read again for one. It may have become
            // readable meanwhile, hence the EIO text.
            const auto contents = DefaultsFile::read(path_);
            cannotRead(contents.problem.empty() ? std::strerror(EIO) : contents.problem);
        }
        // Moves on after a failure too, or flush would wait for ever; failed_ carries the result.
        written_ = upTo;
        changed_.notify_all();
    }
}

} // namespace tarnwick

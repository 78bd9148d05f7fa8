#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tarnwick {

// The user's settings: one JSON object in a file, read once; reads come from memory. Each
// assignment goes to a background writer that coalesces to the latest values and rewrites only the
// assigned keys (re-reading the file, replacing it atomically), so callers never wait for the disk
// and other writers' keys survive. Values of an unexpected type read as absent. A file that exists
// but cannot be read is never written: the settings stay in memory, and the report says so once.
// Nothing here blocks on what is at the path.
class DefaultsStore final {
public:
    using Report = std::function<void(const std::string& message)>;

    // Without a report, the one message goes to standard error.
    explicit DefaultsStore(std::string path, Report report = {});
    // Waits for the writes still pending.
    ~DefaultsStore();
    DefaultsStore(const DefaultsStore&) = delete;
    DefaultsStore& operator=(const DefaultsStore&) = delete;

    // $XDG_CONFIG_HOME/tarnwick/defaults.json, else ~/.config/tarnwick/defaults.json.
    static std::string defaultPath();

    const std::string& path() const { return path_; }

    std::optional<bool> boolean(const std::string& key) const;
    std::optional<std::string> string(const std::string& key) const;
    // Absent unless the value is an array made wholly of integers.
    std::optional<std::vector<std::int64_t>> integers(const std::string& key) const;
    // Absent unless the value is an array made wholly of strings.
    std::optional<std::vector<std::string>> strings(const std::string& key) const;

    void setBoolean(const std::string& key, bool value);
    void setString(const std::string& key, const std::string& value);
    void setIntegers(const std::string& key, const std::vector<std::int64_t>& value);
    void setStrings(const std::string& key, const std::vector<std::string>& value);

    // Waits until every value assigned so far is in the file. False when a write failed or the
    // file is left as it is because it cannot be read.
    bool flush();

private:
    void set(const std::string& key, nlohmann::json value);
    void writeLoop();
    void cannotRead(const std::string& problem);

    std::string path_;
    Report report_;
    nlohmann::json object_ = nlohmann::json::object(); // the calling thread's; authoritative

    // Shared with the writer, under mutex_.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<std::string> pendingKeys_;
    nlohmann::json pendingObject_;
    std::uint64_t queued_ = 0;  // assignments handed to the writer
    std::uint64_t written_ = 0; // assignments the writer has dealt with
    bool failed_ = false;       // a write failed since the last flush
    bool readOnly_ = false;     // the file cannot be read: it is never written
    bool reported_ = false;
    bool stopping_ = false;
    std::thread writer_; // started with the first assignment
};

} // namespace tarnwick

#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

// The user's settings: one JSON object in a file, read once, every write replacing the whole
// file atomically (a temporary file in the same directory, fsync, rename), so a crash mid-write
// leaves the old file or the new one, never a broken one. Values of an unexpected type read as
// absent and stay in the file until their key is written.
class DefaultsStore final {
public:
    explicit DefaultsStore(std::string path);

    // $XDG_CONFIG_HOME/tarnwick/defaults.json, else ~/.config/tarnwick/defaults.json.
    static std::string defaultPath();

    const std::string& path() const { return path_; }

    std::optional<bool> boolean(const std::string& key) const;
    std::optional<std::string> string(const std::string& key) const;
    // Absent unless the value is an array made wholly of integers.
    std::optional<std::vector<std::int64_t>> integers(const std::string& key) const;
    // Absent unless the value is an array made wholly of strings.
    std::optional<std::vector<std::string>> strings(const std::string& key) const;

    // Each assignment writes the file; false when the write failed (the value is kept in memory).
    bool setBoolean(const std::string& key, bool value);
    bool setString(const std::string& key, const std::string& value);
    bool setIntegers(const std::string& key, const std::vector<std::int64_t>& value);
    bool setStrings(const std::string& key, const std::vector<std::string>& value);

private:
    bool set(const std::string& key, nlohmann::json value);
    bool write();

    std::string path_;
    nlohmann::json object_ = nlohmann::json::object();
    bool unreadable_ = false; // the file held something other than a JSON object
};

} // namespace tarnwick

#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

// The settings file on disk. Every write re-reads the file under a lock on its directory and
// replaces only the given keys, atomically (a temporary file beside it, fsync, rename): other
// writers' keys and hand edits survive, and a crash leaves the old file or the new one. A symbolic
// link stays a link; its target is replaced.
namespace tarnwick::DefaultsFile {

// A settings file is a few hundred bytes; a larger one is not read at all.
constexpr std::size_t maximumSize = 1 << 20;
// Arrays and objects nested deeper than this make the file corrupt: values are printed and
// copied one level of recursion at a time.
constexpr std::size_t maximumDepth = 64;

enum class State {
    Missing,    // nothing there yet
    Object,     // a JSON object
    Corrupt,    // readable, but not a JSON object (or nested too deep)
    Unreadable, // there, but it cannot be read: never written over
};

struct Contents {
    State state = State::Missing;
    nlohmann::json object = nlohmann::json::object();
    std::string bytes;   // what a corrupt file held
    std::string problem; // why an unreadable file cannot be read
};

// Never blocks: a FIFO, a socket or a device at the path (or at the end of its links) is
// unreadable without being opened, and so is a regular file larger than maximumSize.
Contents read(const std::string& path);

// Where path's chain of symbolic links ends; path itself when it is no link.
std::string target(const std::string& path);

// Removes the temporary files of writers that died mid-write (their process is gone).
void removeStaleTemporaries(const std::string& path);

enum class Outcome { Written, Failed, LeftAlone };

// Writes the given keys, with their values in latest, over what the file holds now. A corrupt
// file is first kept as path.bad (or path.bad.1, .2, ... when that is taken) and then replaced by
// latest as a whole. An unreadable file is left alone.
Outcome write(const std::string& path, const std::set<std::string>& keys,
              const nlohmann::json& latest);

} // namespace tarnwick::DefaultsFile

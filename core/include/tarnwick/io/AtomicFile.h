#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace tarnwick {

// Replaces a file in one rename, so that a crash or a full disk leaves the old file or the new
// one, never a mix. Every file Tarnwick writes for the user goes through here.
class AtomicFile final {
public:
    // Writes the new contents to the descriptor; false on failure.
    using Fill = std::function<bool(int fd)>;
    // Flushes a file's or folder's data to disk; fsync unless a test stands in.
    using Sync = std::function<bool(int fd)>;

    struct Options {
        Sync sync;
        // Added to the permissions of the file replaced (0600 for a new one).
        mode_t addedMode = 0;
    };
    // Without a default argument: a nested struct's member initialisers are not usable there.
    static bool replace(const std::string& file, const Fill& fill) {
        return replace(file, fill, {});
    }
    static bool replace(const std::string& file, std::string_view bytes) {
        return replace(file, bytes, {});
    }

    // The temporary file is written beside the target under a name of its own
    // (`temporaryPrefix(file)`, the writer's pid, six random characters), flushed, renamed over
    // the target, and the folder flushed so the rename lasts too. Missing folders are made
    // (0700). On failure the target is as it was and the temporary file is gone.
    static bool replace(const std::string& file, const Fill& fill, const Options& options);
    static bool replace(const std::string& file, std::string_view bytes, const Options& options);

    // What the temporary files of `file` start with: "NAME.tmp.".
    static std::string temporaryPrefix(const std::string& file);
};

} // namespace tarnwick

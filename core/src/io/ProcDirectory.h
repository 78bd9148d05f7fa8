#pragma once

#include <dirent.h>
#include <string_view>

namespace tarnwick {

// A directory read with readdir, opened relative to a directory descriptor and closed on scope
// exit.
class ProcDirectory final {
public:
    ProcDirectory(int dirFd, const char* path);
    ~ProcDirectory();
    ProcDirectory(const ProcDirectory&) = delete;
    ProcDirectory& operator=(const ProcDirectory&) = delete;

    bool isOpen() const { return dir_ != nullptr; }
    int fd() const { return dir_ ? ::dirfd(dir_) : -1; }
    // The next entry's name other than "." and ".."; empty at the end.
    std::string_view next();

    // Whether name is a whole positive decimal number (a pid or a descriptor).
    static bool isNumber(std::string_view name);

private:
    DIR* dir_ = nullptr;
};

} // namespace tarnwick

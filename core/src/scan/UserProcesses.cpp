/*
 * Lists processes by who owns their directory under the process root, which takes one stat for
 * each and no reading of their files. The costlier check of the effective user is a separate step
 * for the caller to apply to the pids it cares about.
 */
#include "scan/UserProcesses.h"

#include "io/ProcDirectory.h"
#include "tarnwick/scan/ProcessReader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <sys/stat.h>

namespace tarnwick::UserProcesses {

std::vector<pid_t> candidates(std::uint32_t uid, const ProcRoot& root) {
    return ownedBy({uid}, root);
}

std::vector<pid_t> ownedBy(std::initializer_list<std::uint32_t> owners, const ProcRoot& root) {
    std::vector<pid_t> pids;
    ProcDirectory proc(root.fd(), ".");
    for (auto name = proc.next(); !name.empty(); name = proc.next()) {
        if (!ProcDirectory::isNumber(name)) continue;
        char entry[16] = {};
        std::memcpy(entry, name.data(), name.size());
        struct stat info {};
        // A process that exited after the directory was listed fails the stat and is passed over
        // like one of another owner.
        if (::fstatat(root.fd(), entry, &info, 0) != 0 ||
            std::find(owners.begin(), owners.end(), info.st_uid) == owners.end())
            continue;
        pid_t pid = 0;
        std::from_chars(name.data(), name.data() + name.size(), pid);
        pids.push_back(pid);
    }
    return pids;
}

bool effectiveUserIs(pid_t pid, std::uint32_t uid, const ProcRoot& root) {
    // For any uid but 0 the answer is true without reading anything, so pid must come from
    // candidates for the same uid.
    return uid != 0 || ProcessReader::effectiveUser(pid, root) == uid;
}

} // namespace tarnwick::UserProcesses

/*
 * Runs commands as child processes, directly or as another user, and returns their exit status
 * with their output. Everything goes through run; name supplies the user that as and give expect.
 */
#include "core/engines/EngineUser.h"

#include "support/ChildProcess.h"

#include <unistd.h>

namespace EngineUser {

Outcome run(const std::vector<std::string>& arguments, std::chrono::milliseconds timeout) {
    ChildProcess::Options options;
    options.withErrors = true;
    ChildProcess process(arguments, options);
    // Read before waiting, since a child with more output than its pipe holds would block and not
    // exit. Both steps are given the full timeout.
    auto output = process.readAll(timeout);
    return {process.wait(timeout), std::move(output)};
}

std::string lastLine(std::string output) {
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output.substr(output.rfind('\n') + 1); // npos + 1: the whole text
}

std::optional<std::string> name(std::string& whyNot) {
    if (::getuid() != 0) {
        whyNot = "acting as another user needs root";
        return std::nullopt;
    }
    auto made = run({"bash", TARNWICK_TEST_USER_SCRIPT});
    if (made.status != 0) {
        whyNot = made.output;
        return std::nullopt;
    }
    return lastLine(std::move(made.output));
}

Outcome as(const std::string& user, const std::vector<std::string>& environment,
           const std::vector<std::string>& arguments, std::chrono::milliseconds timeout) {
    // env comes after runuser, so the entries are set for the command once the user has changed.
    std::vector<std::string> command{"runuser", "-u", user, "--", "env"};
    command.insert(command.end(), environment.begin(), environment.end());
    command.insert(command.end(), arguments.begin(), arguments.end());
    return run(command, timeout);
}

bool give(const std::string& path, const std::string& user) {
    // The colon with no group after it makes chown also set the user's login group.
    return run({"chown", "-R", user + ":", path}).status == 0;
}

} // namespace EngineUser

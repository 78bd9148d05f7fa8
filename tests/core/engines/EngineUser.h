#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// The unprivileged user the container tests run commands and rootless Podman as, made by
// tests/engine/test-user.sh. Only root can make it and act as it.
namespace EngineUser {

struct Outcome {
    int status = -1;
    std::string output; // standard output and standard error together
};

// Runs a command to its end.
Outcome run(const std::vector<std::string>& arguments,
            std::chrono::milliseconds timeout = std::chrono::minutes(5));

// The last line of a command's output: where the engine and user scripts print their result.
std::string lastLine(std::string output);

// The user's name, made when missing; absent with the reason when it cannot be had here.
std::optional<std::string> name(std::string& whyNot);

// Runs a command as user, with these NAME=value entries in its environment.
Outcome as(const std::string& user, const std::vector<std::string>& environment,
           const std::vector<std::string>& arguments,
           std::chrono::milliseconds timeout = std::chrono::minutes(5));

// Hands a directory and everything in it to user.
bool give(const std::string& path, const std::string& user);

} // namespace EngineUser

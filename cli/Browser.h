#pragma once

#include <optional>
#include <string>
#include <vector>

// Opening a URL in the user's browser from a terminal, without a shell.
namespace tarnwick::cli::Browser {

// The commands to try, in order: each entry of $BROWSER (colon-separated; words split at
// spaces; "%s" stands for the URL, else the URL is the last argument), else xdg-open.
// The URL is never split or interpreted: it stays within one argument.
std::vector<std::vector<std::string>> commands(const std::string& url, const char* browserVariable);

// Starts the first command that can be run, in a session of its own with no terminal input or
// output, and gives it a few seconds to report a failure. Absent on success, else why not.
std::optional<std::string> open(const std::string& url);

} // namespace tarnwick::cli::Browser

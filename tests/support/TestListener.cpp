/*
 * Builds the listener's command line and parses its first output line.
 */
#include "support/TestListener.h"

#include <sstream>

std::vector<std::string> TestListener::arguments(const SignalRecord& record,
                                                 const std::vector<std::string>& options) {
    std::vector<std::string> arguments{"python3", TARNWICK_LISTENER_SCRIPT, record.path()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return arguments;
}

TestListener TestListener::ready(ChildProcess& process) {
    TestListener listener;
    std::istringstream words(process.readLine().value_or(""));
    std::string word;
    // No line reads as empty text, so it fails here like a wrong word or a non-numeric pid.
    if (!(words >> word) || word != "ready" || !(words >> listener.pid)) return {};
    // "ready 41 8080 8081" gives pid 41 and ports "8080" and "8081", kept as text.
    while (words >> word)
        listener.ports.push_back(word);
    return listener;
}

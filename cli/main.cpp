#include "Arguments.h"
#include "ListCommand.h"
#include "StopCommand.h"
#include "tarnwick/BuildInfo.h"

#include <iostream>

using namespace tarnwick::cli;

int main(int argc, char** argv) {
    const auto request = parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* list = std::get_if<ListRequest>(&request)) return runList(*list, std::cout);
    if (const auto* stop = std::get_if<StopRequest>(&request))
        return runStop(*stop, std::cout, std::cerr);
    if (std::holds_alternative<HelpRequest>(request)) {
        std::cout << usage;
        return 0;
    }
    if (std::holds_alternative<VersionRequest>(request)) {
        std::cout << "tarnwick " << tarnwick::BuildInfo::text() << "\n";
        return 0;
    }
    std::cerr << "tarnwick: " << std::get<ArgumentError>(request).message
              << "\nTry 'tarnwick --help'.\n";
    return 2;
}

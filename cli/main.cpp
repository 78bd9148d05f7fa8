/*
 * Parses the command line into one request, a variant, and hands it to the command for the
 * alternative it holds, whose result becomes the exit status. Help and version are answered here,
 * and what remains is an argument error.
 */
#include "Arguments.h"
#include "ListCommand.h"
#include "ListWatch.h"
#include "OpenCommand.h"
#include "QrCommand.h"
#include "RemoteCommands.h"
#include "StopCommand.h"
#include "UrlCommand.h"
#include "tarnwick/BuildInfo.h"

#include <iostream>
#include <unistd.h>

using namespace tarnwick::cli;

int main(int argc, char** argv) {
    const auto request = parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    const bool isTerminal = ::isatty(STDOUT_FILENO) == 1;
    if (const auto* list = std::get_if<ListRequest>(&request)) {
        // The host is tested before watch, so a request with both goes to runRemoteList and never
        // reaches runWatch.
        if (list->host) return runRemoteList(*list, std::cout, std::cerr);
        // When standard output is a pipe or a file, runWatch gets -1 in place of a descriptor.
        if (list->watch) return runWatch(*list, std::cout, isTerminal ? STDOUT_FILENO : -1);
        return runList(*list, std::cout, std::cerr);
    }
    if (const auto* stop = std::get_if<StopRequest>(&request))
        return stop->host ? runRemoteStop(*stop, std::cout, std::cerr)
                          : runStop(*stop, std::cout, std::cerr);
    if (const auto* open = std::get_if<OpenRequest>(&request))
        return open->host ? runRemoteOpen(*open, std::cout, std::cerr)
                          : runOpen(*open, std::cout, std::cerr);
    if (const auto* forward = std::get_if<ForwardRequest>(&request))
        return runForward(*forward, std::cout, std::cerr);
    if (const auto* url = std::get_if<UrlRequest>(&request))
        return runUrl(*url, std::cout, std::cerr);
    if (const auto* qr = std::get_if<QrRequest>(&request))
        return runQr(*qr, isTerminal, std::cout, std::cerr);
    if (std::holds_alternative<HelpRequest>(request)) {
        std::cout << usage;
        return 0;
    }
    if (std::holds_alternative<VersionRequest>(request)) {
        std::cout << "tarnwick " << tarnwick::BuildInfo::text() << "\n";
        return 0;
    }
    // std::get throws if another alternative is held, so a new request type needs its own branch
    // above this line.
    std::cerr << "tarnwick: " << std::get<ArgumentError>(request).message
              << "\nTry 'tarnwick --help'.\n";
    // Status 2 keeps a malformed command line apart from the 1 that runStop and runUrl return on
    // failure.
    return 2;
}

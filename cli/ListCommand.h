#pragma once

#include "Arguments.h"
#include "tarnwick/engines/EngineListings.h"
#include "tarnwick/records/Server.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace tarnwick::cli {

// The servers the request asks for: as the panel's settings show them, all of them with --all,
// or, when ports are named, those listening on them whatever the settings hide.
// With listings, the engines that did not answer are left in it.
std::vector<Server> listedServers(const ListRequest& request, EngineListings* listings = nullptr);

// One line for each engine that took a connection but did not answer its listing in time.
void sayWhichEnginesDidNotAnswer(const EngineListings& listings, std::ostream& err);

// The list as the request asks for it: a table (or a line saying there is nothing), or JSON.
std::string listing(const ListRequest& request);

// Prints the servers; returns the exit status: 1, said on err, when nothing listens on any of the
// ports named. The engines that did not answer are named on err; what the others listed is
// printed all the same.
int runList(const ListRequest& request, std::ostream& out, std::ostream& err);

} // namespace tarnwick::cli

#pragma once

#include "Arguments.h"

#include <iosfwd>

// The commands that act on a remote machine (--host) through its own tarnwick, over one shared
// ssh connection. The destination was checked when the arguments were read. Each returns the
// exit status: 1, said in one line on err, when the machine cannot be reached, has no tarnwick
// or does not reply with a list.
namespace tarnwick::cli {

int runRemoteList(const ListRequest& request, std::ostream& out, std::ostream& err);
int runRemoteStop(const StopRequest& request, std::ostream& out, std::ostream& err);
int runForward(const ForwardRequest& request, std::ostream& out, std::ostream& err);
int runRemoteOpen(const OpenRequest& request, std::ostream& out, std::ostream& err);

} // namespace tarnwick::cli

#pragma once

#include "tarnwick/records/Timestamp.h"

#include <optional>
#include <string>

namespace tarnwick::Uptime {

// How long a server has been up, in one short unit: "just now" below a minute, then whole
// minutes below an hour ("5m"), hours below a day ("3h"), else days ("2d"). Absent without a
// start; a start in the future counts as just now.
std::optional<std::string> text(std::optional<Timestamp> since, Timestamp now);

} // namespace tarnwick::Uptime

#pragma once

#include "tarnwick/records/Server.h"

#include <nlohmann/json.hpp>

namespace tarnwick::cli {

// The server as the JSON list writes it: the record's own member names, null for absent values.
nlohmann::ordered_json serverJson(const Server& server);
nlohmann::ordered_json containerJson(const Container& container);

// "2026-12-16T10:25:25Z": ISO 8601 in UTC, whole seconds.
std::string isoDate(Timestamp time);

} // namespace tarnwick::cli

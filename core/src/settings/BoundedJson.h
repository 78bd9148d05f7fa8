#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace tarnwick::BoundedJson {

// A JSON document, or absent when it is malformed or nests deeper than maximumDepth arrays and
// objects. The parse stops at the first level too deep, so no tree deeper than that is ever
// built: copying, printing and comparing values recurse once per level.
std::optional<nlohmann::json> parse(std::string_view text, std::size_t maximumDepth);

} // namespace tarnwick::BoundedJson

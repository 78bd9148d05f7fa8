#pragma once

#include <optional>
#include <string_view>
#include <vector>

// Release versions as dot-separated numbers, compared part by part (1.10 is newer than 1.9,
// 1.2 equals 1.2.0).
namespace tarnwick::UpdateVersion {

// Absent unless the text is one or more decimal numbers joined by single dots.
std::optional<std::vector<unsigned long>> parse(std::string_view text);

// Negative, zero or positive as a is older than, equal to or newer than b; absent when either
// is not a version.
std::optional<int> compare(std::string_view a, std::string_view b);

} // namespace tarnwick::UpdateVersion

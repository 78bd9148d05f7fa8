#pragma once

#include <string_view>
#include <vector>

// Plain text operations on slash-separated paths; nothing here touches the file system.
namespace tarnwick::PathText {

// The non-empty pieces between slashes.
std::vector<std::string_view> components(std::string_view path);

// The text after the last "/", trailing slashes ignored.
std::string_view lastComponent(std::string_view path);

// The path without its last component: the parent of /a is /, the parent of / is /, and a
// relative name without a slash has the empty parent.
std::string_view parent(std::string_view path);

} // namespace tarnwick::PathText

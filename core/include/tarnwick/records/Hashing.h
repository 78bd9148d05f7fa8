#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace tarnwick {

// Boost-style combine; every record hashes its fields through this so equal records hash alike.
inline void hashCombine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

template <typename T> void hashField(std::size_t& seed, const T& value) {
    hashCombine(seed, std::hash<T>{}(value));
}

template <typename T> void hashField(std::size_t& seed, const std::optional<T>& value) {
    hashCombine(seed, value.has_value() ? 1 : 0);
    if (value) hashField(seed, *value);
}

template <typename T> void hashField(std::size_t& seed, const std::vector<T>& values) {
    hashCombine(seed, values.size());
    for (const auto& value : values)
        hashField(seed, value);
}

} // namespace tarnwick

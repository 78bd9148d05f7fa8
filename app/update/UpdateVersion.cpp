/*
 * Splits version text into numbers and orders two versions by their first differing part.
 */
#include "update/UpdateVersion.h"

#include <charconv>

namespace tarnwick::UpdateVersion {

std::optional<std::vector<unsigned long>> parse(std::string_view text) {
    std::vector<unsigned long> parts;
    for (;;) {
        const auto dot = text.find('.');
        const auto part = text.substr(0, dot);
        unsigned long value = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The empty test rejects "", "1." and "1..2", the end test rejects "1a", and a number too
        // large for unsigned long fails through ec.
        if (part.empty() || ec != std::errc{} || end != part.data() + part.size())
            return std::nullopt;
        parts.push_back(value);
        if (dot == std::string_view::npos) return parts;
        text.remove_prefix(dot + 1);
    }
}

std::optional<int> compare(std::string_view a, std::string_view b) {
    const auto x = parse(a), y = parse(b);
    if (!x || !y) return std::nullopt;
    for (std::size_t i = 0; i < std::max(x->size(), y->size()); ++i) {
        // A missing part counts as 0, so 1.2 against 1.2.1 compares 0 with 1 and gives -1.
        const auto p = i < x->size() ? (*x)[i] : 0, q = i < y->size() ? (*y)[i] : 0;
        if (p != q) return p < q ? -1 : 1;
    }
    return 0;
}

} // namespace tarnwick::UpdateVersion

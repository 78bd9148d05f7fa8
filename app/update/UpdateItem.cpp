/*
 * Turns the feed's JSON text into an item by copying five required strings, then checking that the
 * version can be compared.
 */
#include "update/UpdateItem.h"

#include "update/UpdateVersion.h"

#include <nlohmann/json.hpp>

namespace tarnwick {

std::optional<UpdateItem> UpdateItem::parse(std::string_view json) {
    // With exceptions off, malformed text yields a discarded value, which is not an object and so
    // ends at the next test.
    const auto document = nlohmann::json::parse(json, nullptr, false);
    if (!document.is_object()) return std::nullopt;
    UpdateItem item;
    const std::pair<const char*, std::string*> members[] = {{"version", &item.version},
                                                            {"build", &item.build},
                                                            {"notes", &item.notes},
                                                            {"url", &item.url},
                                                            {"signature", &item.signature}};
    for (const auto& [key, field] : members) {
        const auto it = document.find(key);
        if (it == document.end() || !it->is_string()) return std::nullopt;
        *field = it->get<std::string>();
    }
    // "1.2" passes and "1.2-beta" does not.
    if (!UpdateVersion::parse(item.version)) return std::nullopt;
    return item;
}

} // namespace tarnwick

#pragma once

#include <initializer_list>
#include <utility>

namespace tarnwick {

// Made once and never destroyed: for the function-local statics that a thread left running at quit
// may still use. A scan abandoned at quit (stuck on a hung mount, say) ends on its own thread
// while the program exits, and a destroyed table, cache or lock would be used after its end.
template <typename T, typename... Args> T& neverDestroyed(Args&&... args) {
    return *new T(std::forward<Args>(args)...);
}

// The same for a container given its items: neverDestroyed<NameSet>({"a", "b"}).
template <typename T, typename Item> T& neverDestroyed(std::initializer_list<Item> items) {
    return *new T(items.begin(), items.end());
}

} // namespace tarnwick

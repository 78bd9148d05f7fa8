#pragma once

namespace tarnwick {

// What screen readers are told a widget is, where Qt's own answer says nothing: rows are list
// items with actions, and a widget that sets the property `role` (a QAccessible::Role) to
// AccessibleRoles::property is that: the panel's list a list, its popup a window, the settings
// window a dialog.
class AccessibleRoles final {
public:
    static constexpr const char* property = "tarnwickAccessibleRole";
    // Once, before the first window shows.
    static void install();
};

} // namespace tarnwick

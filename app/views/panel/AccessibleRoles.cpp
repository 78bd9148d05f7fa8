#include "views/panel/AccessibleRoles.h"

#include "views/rows/HoverRow.h"
#include "views/rows/RowAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace tarnwick {

namespace {

QAccessibleInterface* roles(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    if (className == QLatin1String("tarnwick::HoverRow"))
        return new RowAccessible(static_cast<HoverRow*>(widget));
    // Asked for the widget's own class first: Qt's answer for the classes above it is plainer.
    if (className == QLatin1String(object->metaObject()->className())) {
        const auto role = widget->property(AccessibleRoles::property);
        if (role.isValid()) return new QAccessibleWidget(widget, role.value<QAccessible::Role>());
    }
    return nullptr;
}

} // namespace

void AccessibleRoles::install() {
    static const bool installed = [] {
        QAccessible::installFactory(roles);
        return true;
    }();
    (void)installed;
}

} // namespace tarnwick

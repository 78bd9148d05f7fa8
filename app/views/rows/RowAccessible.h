#pragma once

#include <QAccessibleWidget>
#include <QCoreApplication>

namespace tarnwick {

class HoverRow;

// A row as screen readers see it: an item of the list, named by what it shows, with the actions
// its keys and menu offer: Open (what a click does), Stop and Force Stop where its menu has them,
// and the menu itself.
class RowAccessible final : public QAccessibleWidget {
public:
    static constexpr const char* openAction = QT_TRANSLATE_NOOP("RowAccessible", "Open");
    static constexpr const char* stopAction = QT_TRANSLATE_NOOP("RowAccessible", "Stop");
    static constexpr const char* forceStopAction = QT_TRANSLATE_NOOP("RowAccessible", "Force Stop");

    explicit RowAccessible(HoverRow* row);

    QAccessible::State state() const override;
    QStringList actionNames() const override;
    QString localizedActionName(const QString& name) const override;
    QString localizedActionDescription(const QString& name) const override;
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString& name) const override;

private:
    HoverRow* row() const;
};

} // namespace tarnwick

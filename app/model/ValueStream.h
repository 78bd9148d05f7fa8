#pragma once

#include <QObject>
#include <QVariant>

namespace tarnwick {

// The signal behind one observable field: every assigned value, once it is stored.
class ValueStream final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void assigned(const QVariant& value);
};

} // namespace tarnwick

#pragma once

#include <QObject>

namespace tarnwick {

// A model object whose observers hear about a change before it happens: willChange fires
// before any of its observable fields is assigned, also when the value stays the same.
class ObservableObject : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void willChange();
};

} // namespace tarnwick

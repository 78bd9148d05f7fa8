#pragma once

#include <QObject>

namespace tarnwick {

template <typename T> class Observed;

// A model object with observable fields. changed() comes once per turn of the event loop in
// which any of them was assigned, after all of that turn's values are stored.
class ObservableObject : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void changed();

protected:
    // Schedules this turn's changed() unless it is scheduled already: for state outside the
    // observable fields that observers read too.
    void noteChange();

private:
    template <typename T> friend class Observed;
    bool isChangePosted_ = false;
};

} // namespace tarnwick

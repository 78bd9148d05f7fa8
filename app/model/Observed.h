#pragma once

#include "ObservableObject.h"
#include "ValueStream.h"

#include <QPointer>
#include <functional>
#include <utility>

namespace tarnwick {

// One observable field of an ObservableObject. Assigning fires the owner's willChange, then
// hands the new value to every subscriber, then stores it; every assignment notifies, also one
// that leaves the value unchanged. A new subscriber gets the current value at once.
template <typename T> class Observed final {
public:
    Observed(ObservableObject* owner, T initial)
        : owner_(owner), stream_(new ValueStream(owner)), value_(std::move(initial)) {}
    Observed(const Observed&) = delete;
    Observed& operator=(const Observed&) = delete;

    const T& get() const { return value_; }
    const T& operator*() const { return value_; }
    const T* operator->() const { return &value_; }

    void set(T value) {
        emit owner_->willChange();
        emit stream_->assigned(QVariant::fromValue(value));
        value_ = std::move(value);
    }

    // Calls receive with the current value now and with each assigned value later, for as long
    // as context lives.
    QMetaObject::Connection subscribe(QObject* context,
                                      std::function<void(const T&)> receive) const {
        receive(value_);
        return QObject::connect(
            stream_, &ValueStream::assigned, context,
            [receive = std::move(receive)](const QVariant& v) { receive(v.value<T>()); });
    }

private:
    ObservableObject* owner_;
    ValueStream* stream_; // owned by owner_
    T value_;
};

} // namespace tarnwick

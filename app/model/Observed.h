#pragma once

#include "model/ObservableObject.h"
#include "model/ValueStream.h"

#include <functional>
#include <utility>

namespace tarnwick {

// One observable field of an ObservableObject. Assigning stores the value, then hands it to
// every subscriber, then schedules the owner's changed(). Every assignment notifies, also one
// that leaves the value unchanged.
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
        value_ = std::move(value);
        emit stream_->assigned(QVariant::fromValue(value_));
        owner_->noteChange();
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

    // Calls react after each later assignment, without the current value now.
    QMetaObject::Connection onAssigned(QObject* context, std::function<void()> react) const {
        return QObject::connect(stream_, &ValueStream::assigned, context,
                                [react = std::move(react)] { react(); });
    }

private:
    ObservableObject* owner_;
    ValueStream* stream_; // owned by owner_
    T value_;
};

} // namespace tarnwick

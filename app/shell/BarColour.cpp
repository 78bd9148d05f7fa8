/*
 * Keeps the last reading with its target and age, and calls the reader when that reading no longer
 * fits.
 */
#include "shell/BarColour.h"

#include "shell/TrayBackground.h"

namespace tarnwick {

namespace {
constexpr qint64 readAgainAfterMs = 60'000;
}

BarColour::BarColour(Reader reader)
    : reader_(reader ? std::move(reader) : Reader(&TrayBackground::find)) {}

std::optional<QColor> BarColour::at(const std::optional<QRect>& target) {
    if (isRead_ && target == target_ && age_.isValid() && age_.elapsed() < readAgainAfterMs)
        return colour_;
    // An empty result is remembered too, so a failed read waits out the same minute.
    colour_ = reader_(target);
    target_ = target;
    isRead_ = true;
    age_.start();
    return colour_;
}

} // namespace tarnwick

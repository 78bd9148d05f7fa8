/*
 * Lets the wrapped style draw the control first, then adds a ring on top of push buttons focused
 * by keyboard. It handles no focus events, so it reads both conditions from the option's state
 * flags.
 */
#include "views/kit/FocusRingStyle.h"

#include "views/kit/Tint.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace tarnwick {

bool FocusRingStyle::showsRing(const QStyleOption& option) {
    return option.state.testFlag(State_HasFocus) &&
           option.state.testFlag(State_KeyboardFocusChange);
}

void FocusRingStyle::drawControl(ControlElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawControl(element, option, painter, widget);
    // The null test on option has to come before showsRing, which takes a reference.
    if (element != CE_PushButton || !option || !painter || !showsRing(*option)) return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    const qreal width = 2;
    painter->setPen(QPen(Tint::focus(option->palette), width));
    painter->drawRoundedRect(
        QRectF(option->rect).adjusted(width / 2, width / 2, -width / 2, -width / 2), 4, 4);
    painter->restore();
}

} // namespace tarnwick

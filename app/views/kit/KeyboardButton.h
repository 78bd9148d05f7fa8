#pragma once

#include "views/kit/FocusRing.h"

#include <QAbstractButton>

namespace tarnwick {

// A drawn button as the keyboard knows it: it shows a focus ring while the keyboard gave it
// focus, and Return presses it as Space does (buttons in the panel have no dialog around
// them to take Return instead).
class KeyboardButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit KeyboardButton(QWidget* parent = nullptr, bool returnClicks = true);

protected:
    const FocusRing& focusRing() const { return ring_; }
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    FocusRing ring_;
    bool returnClicks_;
};

} // namespace tarnwick

#pragma once

#include "views/kit/KeyboardButton.h"

namespace tarnwick {

// An on/off switch: a checkable button drawn as a sliding knob in a pill, the accent colour when
// on. Its accessible name is the setting it controls.
class Switch final : public KeyboardButton {
    Q_OBJECT
    Q_PROPERTY(qreal position READ position WRITE setPosition)
public:
    explicit Switch(const QString& name, QWidget* parent = nullptr);

    // Sets the state without telling anyone, as when showing what the system reports.
    void setCheckedQuietly(bool checked);
    qreal position() const { return position_; }
    void setPosition(qreal position);
    QSize sizeHint() const override { return {38, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    void slide();

    qreal position_ = 0; // 0 off, 1 on
};

} // namespace tarnwick

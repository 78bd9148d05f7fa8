#pragma once

#include "views/kit/KeyboardButton.h"

#include <cstdint>

namespace tarnwick {

// One port of a row as a small capsule, ":8080"; the main port is drawn in the accent colour.
// A click opens that port.
class PortChip final : public KeyboardButton {
    Q_OBJECT
public:
    PortChip(std::uint16_t port, bool isMain, QWidget* parent = nullptr);

    // A chip is given another port rather than replaced: the pointer may be over it. does
    // tells screen readers what a click does.
    void setPort(std::uint16_t port, bool isMain, const QString& does = {});
    std::uint16_t port() const { return port_; }
    bool isMain() const { return isMain_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::uint16_t port_;
    bool isMain_;
};

} // namespace tarnwick

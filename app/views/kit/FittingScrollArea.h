#pragma once

#include <QScrollArea>

namespace tarnwick {

// A frameless scroll area that asks for its content's whole size: a window built around it
// opens at its natural size where the screen has room, and scrolls where it does not.
class FittingScrollArea final : public QScrollArea {
    Q_OBJECT
public:
    explicit FittingScrollArea(QWidget* content, QWidget* parent = nullptr);
    QSize sizeHint() const override;
};

} // namespace tarnwick

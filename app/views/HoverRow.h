#pragma once

#include <QWidget>

namespace tarnwick {

// What the panel's rows share: the pointer over any part of the row, empty space included,
// makes it hovered and tints its rounded background; a click anywhere that no control takes
// activates it; a right click opens its menu.
class HoverRow : public QWidget {
    Q_OBJECT
public:
    bool isHovered() const { return isHovered_; }

protected:
    explicit HoverRow(QWidget* parent);

    virtual void hoverChanged() = 0;
    virtual void activate() = 0;
    virtual void openMenu(const QPoint& globalPosition) = 0;

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setHovered(bool hovered);

    bool isHovered_ = false;
    bool isPressed_ = false;
};

} // namespace tarnwick

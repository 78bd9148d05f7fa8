#pragma once

#include "shell/PopupPlacement.h"

#include <QElapsedTimer>
#include <QRect>
#include <QWidget>

class QScreen;
class QVBoxLayout;

namespace tarnwick {

// The panel's frameless popup under the tray icon. It closes on a click outside, on Escape or when
// asked, and holds the keyboard while open.
class PanelPopup final : public QWidget {
    Q_OBJECT
public:
    explicit PanelPopup(QWidget* parent = nullptr);

    // The panel it shows; the popup does not own it and gives it back with take().
    void setContent(QWidget* panel);
    QWidget* takeContent();
    // Opens hanging from anchor (the tray bar's edge by the icon or the click).
    void showAt(const PopupPlacement::Anchor& anchor);
    // Whether a press outside closed it just now, on the icon where its area is known: the
    // click that closed it must not open it again.
    bool closedJustNow(const QRect& icon) const;

signals:
    void shown();
    void closed();
    // The room the content may take on screen, told before each placement: the panel's list
    // shrinks to fit a small or highly scaled screen.
    void roomKnown(const QSize& room);
    // A right click outside the popup closed it; where it was, so a right click on the tray
    // icon still opens the icon's menu.
    void rightClickedOutside(const QPoint& global);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

    // The screen that holds an anchor, else the primary one.
    static QScreen* screenOf(const QRect& anchor);

private:
    void place();

    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    PopupPlacement::Anchor anchor_;
    QElapsedTimer sincePressOutside_;
    QPoint pressOutside_;
};

} // namespace tarnwick

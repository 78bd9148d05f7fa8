#pragma once

#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>
#include <optional>

class QAbstractScrollArea;

namespace tarnwick {

// A thin scroll indicator drawn over the right edge of a scroll area's content, as desktops do
// for popovers and lists: it shows while the content scrolls and while the pointer is at that
// edge, widens there so it can be dragged, and fades away when left alone. It stays a real
// scroll bar to screen readers while the content scrolls, faded or not.
class OverlayScrollBar final : public QScrollBar {
    Q_OBJECT
public:
    static constexpr int thickness = 8;      // the strip along the edge it takes the pointer in
    static constexpr int idleTime = 900;     // ms it stays after the last scroll
    static constexpr int fadeDuration = 250; // ms
    static constexpr int minimumHandle = 24;

    // Puts one over area's right edge in place of its own vertical scroll bar, which stays
    // hidden and keeps scrolling with the wheel and the keyboard.
    static OverlayScrollBar* attach(QAbstractScrollArea* area);

    qreal opacity() const { return opacity_; }
    // The handle's place in the bar's own coordinates.
    QRect handle() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    explicit OverlayScrollBar(QAbstractScrollArea* area);
    void follow();
    void place();
    void reveal();
    void fadeWhenIdle();
    void setOpacity(qreal opacity);

    QPointer<QAbstractScrollArea> area_;
    QScrollBar* source_;
    QTimer idle_;
    QVariantAnimation fade_;
    qreal opacity_ = 0;
    bool hovered_ = false;
    std::optional<int> dragFrom_; // where in the handle the pointer took it
};

} // namespace tarnwick

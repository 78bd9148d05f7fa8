#include "shell/PanelPopup.h"

#include "shell/PopupPlacement.h"
#include "views/kit/Tint.h"
#include "views/panel/AccessibleRoles.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace tarnwick {

namespace {
constexpr qint64 reopenGuard = 250; // ms
}

PanelPopup::PanelPopup(QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), layout_(new QVBoxLayout(this)) {
    // Before anything that tells screen readers about the window: their view of it is made then.
    setProperty(AccessibleRoles::property, QVariant::fromValue(QAccessible::Window));
    // A click on the tray icon that closes the popup must not reach the icon again and reopen it.
    setAttribute(Qt::WA_NoMouseReplay);
    setWindowTitle(QStringLiteral("Tarnwick"));
    setAccessibleName(QStringLiteral("Tarnwick"));
    layout_->setContentsMargins(1, 1, 1, 1);
    layout_->setSpacing(0);
    // The popup follows the panel's size as rows come and go.
    layout_->setSizeConstraint(QLayout::SetFixedSize);
}

void PanelPopup::setContent(QWidget* panel) {
    content_ = panel;
    layout_->addWidget(panel);
    panel->show();
}

QWidget* PanelPopup::takeContent() {
    auto* content = content_;
    if (content) layout_->removeWidget(content);
    content_ = nullptr;
    return content;
}

void PanelPopup::showAt(const PopupPlacement::Anchor& anchor) {
    anchor_ = anchor;
    if (const auto* screen = screenOf(anchor_.area)) {
        const auto room = PopupPlacement::room(anchor_, screen->availableGeometry());
        emit roomKnown(room.shrunkBy(layout_->contentsMargins()));
    }
    adjustSize();
    place();
    show();
    raise();
    activateWindow();
    if (content_) content_->setFocus(Qt::PopupFocusReason);
}

bool PanelPopup::closedJustNow(const QRect& icon) const {
    return !isVisible() && sincePressOutside_.isValid() &&
           sincePressOutside_.elapsed() < reopenGuard &&
           (icon.isEmpty() || icon.contains(pressOutside_));
}

QScreen* PanelPopup::screenOf(const QRect& anchor) {
    if (auto* screen = QGuiApplication::screenAt(anchor.center())) return screen;
    return QGuiApplication::primaryScreen();
}

void PanelPopup::place() {
    if (const auto* screen = screenOf(anchor_.area))
        move(PopupPlacement::place(anchor_, size(), screen->availableGeometry()));
}

void PanelPopup::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    emit shown();
}

void PanelPopup::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    emit closed();
}

void PanelPopup::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Growing upwards from a panel at the bottom of the screen keeps the popup by the icon.
    if (isVisible()) place();
}

void PanelPopup::mousePressEvent(QMouseEvent* event) {
    const bool outside = !rect().contains(event->position().toPoint());
    // A press outside closes the popup; when it was on the tray icon, the click it starts
    // must not open the popup again. Any other close (Escape, a choice) leaves the icon free.
    if (outside) {
        sincePressOutside_.start();
        pressOutside_ = event->globalPosition().toPoint();
    }
    if (outside && event->button() == Qt::RightButton) {
        const auto global = event->globalPosition().toPoint();
        close();
        emit rightClickedOutside(global);
        return;
    }
    QWidget::mousePressEvent(event);
}

void PanelPopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(Tint::wash(palette(), 0.25));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace tarnwick

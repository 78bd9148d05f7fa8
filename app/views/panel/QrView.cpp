#include "views/panel/QrView.h"

#include <QPainter>
#include <QPainterPath>

namespace tarnwick {

QrView::QrView(QImage image, QWidget* parent) : QWidget(parent), image_(std::move(image)) {
    setFixedSize(codeSide + 2 * padding, codeSide + 2 * padding);
}

void QrView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(card, Qt::white);
    // Nearest neighbour: a module stays a crisp square at any scale.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(padding, padding, codeSide, codeSide), image_);
}

} // namespace tarnwick

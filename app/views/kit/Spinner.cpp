/*
 * Draws a ring of spokes and moves the darkest one on at each timer tick. Hiding stops the timer
 * but keeps step_, so the turn resumes where it stopped.
 */
#include "views/kit/Spinner.h"

#include "views/kit/Tint.h"

#include <QPainter>
#include <QtMath>

namespace tarnwick {

namespace {
constexpr int spokes = 8;
}

Spinner::Spinner(int size, QWidget* parent) : QWidget(parent), size_(size) {
    setFixedSize(size, size);
    // 1000 / 8 is 125 ms a step, one turn a second.
    timer_.setInterval(1000 / spokes);
    connect(&timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % spokes;
        update();
    });
}

void Spinner::showEvent(QShowEvent*) {
    timer_.start();
}

void Spinner::hideEvent(QHideEvent*) {
    timer_.stop();
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    const qreal outer = size_ * 0.42;
    const qreal inner = size_ * 0.22;
    auto color = Tint::primary(palette());
    for (int i = 0; i < spokes; ++i) {
        // The leading spoke is darkest; the ones behind it fade.
        const int age = (step_ - i + spokes) % spokes;
        // With step_ at 2, spoke 2 has age 0 and alpha 1.0, spoke 3 age 7 and alpha 0.3; adding
        // spokes keeps the remainder from going negative.
        color.setAlphaF(static_cast<float>(1.0 - 0.8 * age / spokes));
        painter.setPen(QPen(color, size_ * 0.1, Qt::SolidLine, Qt::RoundCap));
        // Taking off a quarter turn puts spoke 0 at the top; y grows downward, so the next ones
        // follow clockwise.
        const qreal angle = 2 * M_PI * i / spokes - M_PI / 2;
        painter.drawLine(QPointF(inner * qCos(angle), inner * qSin(angle)),
                         QPointF(outer * qCos(angle), outer * qSin(angle)));
    }
}

} // namespace tarnwick
